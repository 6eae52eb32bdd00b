/*
 * Creates the one main screen on first use and shares it.
 */
#include "platform/uikit/Application/UIScreen.h"

namespace UIKit {

std::shared_ptr<UIScreen> UIScreen::main()
{
    static auto screen = std::make_shared<UIScreen>();
    return screen;
}

} // namespace UIKit
