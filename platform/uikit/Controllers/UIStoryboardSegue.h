#pragma once

// One transition a storyboard scene declares, as its source sees it before it runs.
#include <memory>
#include <string>

namespace UIKit {

class UIViewController;

class UIStoryboardSegue {
public:
    UIStoryboardSegue(std::string identifier, std::shared_ptr<UIViewController> source,
        std::shared_ptr<UIViewController> destination)
        : m_identifier(std::move(identifier))
        , m_source(std::move(source))
        , m_destination(std::move(destination))
    { }

    const std::string& identifier() const { return m_identifier; }
    const std::shared_ptr<UIViewController>& source() const { return m_source; }
    const std::shared_ptr<UIViewController>& destination() const { return m_destination; }

private:
    std::string m_identifier;
    std::shared_ptr<UIViewController> m_source;
    std::shared_ptr<UIViewController> m_destination;
};

} // namespace UIKit
