#pragma once

// The white card that slides up once a tile is picked: a title, two example pictures and a short text
// on posting the tiles to Instagram, a button that hands the tile over and a small close button. It
// only builds itself, logs each tap and calls its owner back; the owner places and moves it (355
// points high; 414 wide on a pad).
#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>

namespace Kasels {

class KSLExportInstagramModalView : public UIKit::UIView {
public:
    // Built in code only, complete.
    static std::shared_ptr<KSLExportInstagramModalView> create();

    // The owners' placement: the card added to `root` just below its bottom edge, 414 points wide and
    // centred on a pad, 10 points from each side otherwise. Returns the constraint that ties the
    // card's top to the root's bottom; its constant is how far the card has risen.
    std::shared_ptr<UIKit::NSLayoutConstraint> placeBelow(const std::shared_ptr<UIKit::UIView>& root);
    // Moves the card to `rise` (0 out of sight; the card's height plus the root's bottom safe-area
    // inset to rest on the safe area) with the owners' spring, running `alongside` in the same animation.
    static void slide(const std::shared_ptr<UIKit::UIView>& root,
        const std::shared_ptr<UIKit::NSLayoutConstraint>& topConstraint, UIKit::CGFloat rise,
        std::function<void()> alongside = {});

    std::function<void()> closeCallback;
    std::function<void()> copyToInstagramCallback;

    std::shared_ptr<UIKit::UIView> modalView;
    std::shared_ptr<UIKit::UIButton> dismissButton;
    std::shared_ptr<UIKit::UIView> exampleImageView;
    std::shared_ptr<UIKit::UIImageView> exportLeftImageView;
    std::shared_ptr<UIKit::UIImageView> exportRightImageView;
    std::shared_ptr<UIKit::UILabel> descriptionLabel;
    std::shared_ptr<UIKit::UIButton> postToInstagramButton;
    std::shared_ptr<UIKit::UILabel> titleLabel;

    virtual void setupTitleLabel();
    virtual void setupDismissButton();
    // Each tap logs "export_ig_copy" before the owner hears of it.
    virtual void dismissViewAction();
    virtual void setupExampleImages();
    virtual void setupDescriptionLabel();
    virtual void setupPostToInstagramButton();
    virtual void copyToInstagramAction();

    static constexpr UIKit::CGFloat cardHeight = 355;
    static constexpr UIKit::CGFloat padCardWidth = 414;

protected:
    KSLExportInstagramModalView();

private:
    void setupCard();
};

} // namespace Kasels
