#include "split/MainStoryboard.h"

#include "core/Startup/PlaceholderScenes.h"
#include "split/View Controllers/SplitViewController/SplitViewControllerScene.h"

namespace Kasels {

void registerMainStoryboard()
{
    UIKit::UIStoryboardDefinition definition;
    definition.initialSceneIdentifier = "Initial";
    definition.scenes["Initial"] = [](UIKit::UIStoryboard&) { return makePlaceholderInitialScene("Main"); };
    definition.scenes["SplitViewController"] = makeSplitViewControllerScene;
    UIKit::UIStoryboard::registerStoryboard("Main", std::move(definition));
}

} // namespace Kasels
