/*
 * Registers the home screen and the initial scene of "Main" by name with their maker functions,
 * then has the intro register its own scenes.
 */
#include "home/MainStoryboard.h"

#include "home/HomeViewControllerScene.h"
#include "home/Intro/IntroStoryboard.h"
#include "platform/uikit/Controllers/UIStoryboard.h"

namespace Kasels {

void registerHomeScenes()
{
    UIKit::UIStoryboard::registerScene("Main", "HomeViewController", makeHomeViewControllerScene);
    UIKit::UIStoryboard::registerScene("Main", "Initial", makeMainInitialScene, true);
    registerIntroScenes();
}

} // namespace Kasels
