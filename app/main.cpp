// Kasels: registers the scenes of the subsystems, then hands control to the platform's application
// main with the application delegate.
#include "core/Startup/AppDelegate.h"
#include "home/MainStoryboard.h"
#include "platform/shell/UIApplicationMain.h"
#include "settings/MainStoryboard.h"
#include "split/MainStoryboard.h"

int main(int argc, char** argv)
{
    Kasels::registerSplitScenes();
    Kasels::registerHomeScenes();
    Kasels::registerSettingsScenes();
    return Shell::UIApplicationMain(argc, argv, [] { return Kasels::AppDelegate::create(); });
}
