#pragma once

// The home screen's scene, the root of the storyboard "Main"'s initial navigation controller.
#include "platform/uikit/Controllers/UIStoryboard.h"

namespace Kasels {

// The home screen with its header, list and the list's two prototype rows, "Kasel" and "Empty".
std::shared_ptr<UIKit::UIViewController> makeHomeViewControllerScene(UIKit::UIStoryboard&);
// A navigation controller, its bar hidden, whose first child is the home screen.
std::shared_ptr<UIKit::UIViewController> makeMainInitialScene(UIKit::UIStoryboard&);

} // namespace Kasels
