#pragma once

// Stand-ins for the storyboards "Main" and "Intro" while their screens are not written: each shows
// the application's name and the storyboard's name. Registered only where no real storyboard of that
// name is.
#include "platform/uikit/Controllers/UIViewController.h"

#include <memory>
#include <string>

namespace Kasels {

void registerPlaceholderScenes();
// The stand-in initial scene of a storyboard: a navigation controller over the name screen.
std::shared_ptr<UIKit::UIViewController> makePlaceholderInitialScene(const std::string& storyboardName);

} // namespace Kasels
