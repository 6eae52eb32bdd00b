#pragma once

// The rotation panel: a ruler of degree ticks that scrolls under a fixed centre line, and a reset
// button. The whole degree under the centre, limited to -45...45, is reported to the delegate at every
// change.
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/UIButton.h"

#include <memory>

namespace Kasels {

class EditRotationViewControllerDelegate {
public:
    virtual ~EditRotationViewControllerDelegate() = default;
    virtual void rotationChanged(double degrees) = 0;
};

class EditRotationViewController : public UIKit::UIViewController,
                                   public UIKit::UICollectionViewDataSource,
                                   public UIKit::UICollectionViewDelegateFlowLayout {
public:
    // A panel without its scene has no ruler; the scene "EditRotationViewController" of "Main" makes one.
    static std::shared_ptr<EditRotationViewController> create();

    // The height of the panel area while this panel is open.
    static constexpr UIKit::CGFloat panelHeight = 160;
    // Item i of the ruler is degree i - 90; one degree is this wide.
    static constexpr int itemCount = 181;
    static constexpr UIKit::CGFloat degreeWidth = 4;

    std::weak_ptr<EditRotationViewControllerDelegate> delegate;
    // The photo's angle when the panel was last opened, written by its host.
    double rotation { 0 };
    // The last degree reported to the delegate.
    double previousRotation { 0 };
    // Made at the first appearance and kept prepared.
    std::shared_ptr<UIKit::UISelectionFeedbackGenerator> feedbackGenerator;
    // Whether a degree reached by scrolling plays the haptic; off while a tap or reset scrolls.
    bool shouldUseFeedback { false };
    // Outlets.
    std::shared_ptr<UIKit::UIButton> resetButton;
    std::shared_ptr<UIKit::UICollectionView> collectionView;

    // Puts `rotation` (whole degrees, truncated toward zero) under the centre without animation.
    void selectCurrentRotation();
    void reset(UIKit::UIControl&) { resetRotation(); }
    void resetRotation();
    // The degree under the centre, reported when it changed.
    void updateRotationFromScroll();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfItemsInSection(UIKit::UICollectionView&, int) override { return itemCount; }
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(
        UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    UIKit::CGSize sizeForItemAt(
        UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, const UIKit::IndexPath&) override;
    bool shouldSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void scrollViewDidScroll(UIKit::UIScrollView&) override { updateRotationFromScroll(); }
    void scrollViewDidEndScrollingAnimation(UIKit::UIScrollView&) override { shouldUseFeedback = true; }

protected:
    EditRotationViewController() = default;

private:
    void playSelectionHaptic();
    void fadeResetButton(double degrees);
};

} // namespace Kasels
