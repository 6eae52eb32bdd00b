/*
 * Builds the one shared device on first use and returns it by reference.
 */
#include "platform/uikit/Application/UIDevice.h"

namespace UIKit {

UIDevice& UIDevice::current()
{
    static UIDevice device;
    return device;
}

} // namespace UIKit
