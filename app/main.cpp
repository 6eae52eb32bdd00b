// Kasels: registers the storyboards and hands control to the platform's application main with the
// application delegate.
#include "core/Startup/AppDelegate.h"
#include "platform/shell/UIApplicationMain.h"
#include "split/MainStoryboard.h"

int main(int argc, char** argv)
{
    Kasels::registerMainStoryboard();
    return Shell::UIApplicationMain(argc, argv, [] { return Kasels::AppDelegate::create(); });
}
