// Kasels: hands control to the platform's application main with the application delegate.
#include "core/Startup/AppDelegate.h"
#include "platform/shell/UIApplicationMain.h"

int main(int argc, char** argv)
{
    return Shell::UIApplicationMain(argc, argv, [] { return Kasels::AppDelegate::create(); });
}
