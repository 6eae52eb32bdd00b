#include "split/edit/EditRotationViewController.h"

#include <algorithm>

namespace Kasels {

std::shared_ptr<EditRotationViewController> EditRotationViewController::create()
{
    return std::shared_ptr<EditRotationViewController>(new EditRotationViewController());
}

void EditRotationViewController::selectCurrentRotation()
{
    // The ruler is drawn by the panel's own screen work; until it exists there is nothing to select.
}

void EditRotationViewController::rulerSettled(double degrees)
{
    degrees = std::clamp(degrees, -45.0, 45.0);
    if (degrees == previousRotation)
        return;
    previousRotation = degrees;
    if (auto target = delegate.lock())
        target->rotationChanged(degrees);
}

} // namespace Kasels
