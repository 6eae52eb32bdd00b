#pragma once

// The scene "EditViewController" of the storyboard "Main".
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/Controllers/UIViewController.h"

#include <memory>

namespace Kasels {

std::shared_ptr<UIKit::UIViewController> makeEditViewControllerScene(UIKit::UIStoryboard&);

} // namespace Kasels
