/*
 * Pairs the names of the split and edit screens in the storyboard "Main" with the functions that
 * make them, after registering the edit panel's own scenes.
 */
#include "split/MainStoryboard.h"

#include "platform/uikit/Controllers/UIStoryboard.h"
#include "split/screens/EditViewController/EditViewControllerScene.h"
#include "split/screens/SplitViewController/SplitViewControllerScene.h"
#include "split/edit/EditPanelScenes.h"

namespace Kasels {

void registerSplitScenes()
{
    registerEditPanelScenes();
    UIKit::UIStoryboard::registerScene("Main", "SplitViewController", makeSplitViewControllerScene);
    UIKit::UIStoryboard::registerScene("Main", "EditViewController", makeEditViewControllerScene);
}

} // namespace Kasels
