#pragma once

// A modal notice built in code: a dimming layer over its container and a white card in the middle
// with a title, a message, a thin line and an "ok" button that takes the notice away.
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <optional>
#include <string>

namespace Kasels {

class KSLModalView : public UIKit::UIView {
public:
    // Zero frame: the owner adds it to a container (the window), gives it the container's bounds and
    // calls showModal.
    static std::shared_ptr<KSLModalView> create(
        std::optional<std::string> title, std::optional<std::string> message);

    std::shared_ptr<UIKit::UIView> backgroundView;
    std::shared_ptr<UIKit::UIView> modalView;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UILabel> messageLabel;
    std::shared_ptr<UIKit::UIView> bottomLineView;
    std::shared_ptr<UIKit::UIButton> dismissButton;
    std::optional<std::string> title;
    std::optional<std::string> message;

    virtual void setupBackgroundView();
    virtual void setupModalView();
    virtual void setupTitleLabel();
    virtual void setupMessageLabel();
    virtual void setupBottomLineView();
    virtual void setupDismissButton();
    // Dims the container over a quarter second, then fades the card in over half a second.
    virtual void showModal();
    // Waits half a second (the card stays) and takes the notice off its container.
    virtual void hideModal();

    void dismissAction(UIKit::UIControl& sender);

protected:
    KSLModalView();
};

} // namespace Kasels
