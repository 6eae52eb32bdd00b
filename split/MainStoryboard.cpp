#include "split/MainStoryboard.h"

#include "platform/uikit/Controllers/UIStoryboard.h"
#include "split/View Controllers/SplitViewController/SplitViewControllerScene.h"

namespace Kasels {

void registerSplitScenes()
{
    UIKit::UIStoryboard::registerScene("Main", "SplitViewController", makeSplitViewControllerScene);
}

} // namespace Kasels
