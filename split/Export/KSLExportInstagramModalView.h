#pragma once

// The white card that slides up once a tile is picked: a title, two example pictures and a short text
// on posting the tiles to Instagram, a button that hands the tile over and a small close button. It
// only builds itself, logs each tap and calls its owner back; the owner places and moves it (355
// points high; 414 wide on a pad).
#include "core/Controls/KSLGradientView.h"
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
