/*
 * Runs the handed-in actions in a fixed order, skipping an empty one; the badge comes first
 * because it is reset even when onboarding or a deletion ends the call early.
 */
#include "core/Startup/BecomeActive.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"

namespace Kasels {

void handleDidBecomeActive(const BecomeActiveActions& actions)
{
    if (actions.resetBadgeCallback)
        actions.resetBadgeCallback();
    auto& defaults = Foundation::UserDefaults::standard();
    if (!defaults.boolForKey("INTRO") || defaults.boolForKey("DELETING"))
        return;
    if (actions.ensureSystemAssetManagerCallback)
        actions.ensureSystemAssetManagerCallback();
    Foundation::print("#checkForDeletedKasels");
}

} // namespace Kasels
