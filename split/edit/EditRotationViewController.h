#pragma once

// The rotation panel: a ruler of degrees below the photo. It reports each whole degree its ruler
// settles on to its delegate.
#include "platform/uikit/Controllers/UIViewController.h"

#include <memory>

namespace Kasels {

class EditRotationViewControllerDelegate {
public:
    virtual ~EditRotationViewControllerDelegate() = default;
    virtual void rotationChanged(double degrees) = 0;
};

class EditRotationViewController : public UIKit::UIViewController {
public:
    static std::shared_ptr<EditRotationViewController> create();

    // The height of the panel area while this panel is open.
    static constexpr UIKit::CGFloat panelHeight = 160;

    std::weak_ptr<EditRotationViewControllerDelegate> delegate;
    // The photo's angle when the panel was last opened, written by its host.
    double rotation { 0 };
    // The last angle reported to the delegate.
    double previousRotation { 0 };

    // Shows `rotation` under the ruler's centre, without reporting it.
    void selectCurrentRotation();
    // The ruler settled on a degree: reports it when it differs from the last one.
    void rulerSettled(double degrees);

protected:
    EditRotationViewController() = default;
};

} // namespace Kasels
