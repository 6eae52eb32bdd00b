#pragma once

// An X server of the test's own (Xvfb) on a display number it picks itself, so runs side by side
// never meet; it goes when the object goes.
#include "tests/window/ChildProcess.h"

#include <memory>
#include <optional>
#include <string>

namespace WindowTest {

class VirtualDisplay {
public:
    // Whether Xvfb is installed at all.
    static bool isAvailable();
    // Nil, with the reason in `error`, when the server does not come up.
    static std::unique_ptr<VirtualDisplay> start(
        int width, int height, const std::string& logFile, std::string& error);

    // ":N", for DISPLAY.
    const std::string& name() const { return m_name; }

private:
    VirtualDisplay(ChildProcess server, std::string name)
        : m_server(std::move(server))
        , m_name(std::move(name))
    { }

    ChildProcess m_server;
    std::string m_name;
};

} // namespace WindowTest
