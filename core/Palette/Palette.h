#pragma once

// The application's named colours and fonts, defined once for every screen. Each entry is made on
// its first read, exactly once per process (also when several threads read it first at once), and
// the same object is returned to every reader afterwards.
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

#include <memory>

namespace Kasels {

class Palette {
public:
    using Color = std::shared_ptr<UIKit::UIColor>;
    using Font = std::shared_ptr<UIKit::UIFont>;

    static const Color& purpleColor();
    static const Color& orangeColor();
    static const Color& purpleFadedColor();
    static const Color& nearBlackTranslucentColor();
    static const Color& paleLavenderTranslucentColor();
    static const Color& mediumGreyColor();
    static const Color& charcoalColor();
    static const Color& separatorTranslucentColor();
    static const Color& silverGreyColor();
    static const Color& blackishTranslucentColor();
    static const Color& paleGreyColor();
    static const Color& cloudWhiteColor();
    static const Color& mistWhiteColor();

    // The "Averta-Regular" face by name; null when the face is not available.
    static const Font& regularFont15();
    static const Font& regularFontAlt13();
    static const Font& boldSystemFont16();
    static const Font& semiboldSystemFont20();
    static const Font& systemFont15();
};

} // namespace Kasels
