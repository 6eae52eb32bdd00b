#pragma once

// The scene "SplitViewController" of the storyboard "Main".
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/Controllers/UIViewController.h"

#include <memory>

namespace Kasels {

std::shared_ptr<UIKit::UIViewController> makeSplitViewControllerScene(UIKit::UIStoryboard&);

} // namespace Kasels
