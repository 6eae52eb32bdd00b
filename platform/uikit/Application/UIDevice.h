#pragma once

// The device the application runs on: always a phone here, unless a test says otherwise.
#include <string>

namespace UIKit {

enum class UIUserInterfaceIdiom {
    unspecified = -1,
    phone = 0,
    pad = 1,
};

class UIDevice {
public:
    static UIDevice& current();

    UIUserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    std::string systemName() const { return "Linux"; }

    // For tests of tablet layouts.
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { m_idiom = idiom; }

private:
    UIUserInterfaceIdiom m_idiom { UIUserInterfaceIdiom::phone };
};

} // namespace UIKit
