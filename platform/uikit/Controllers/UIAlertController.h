#pragma once

// A system-style alert (a card in the middle of the screen) or action sheet (cards at the bottom):
// a title, a message and actions. Tapping an action dismisses the alert and then runs the action's
// handler, so the handler may present something from the same presenter.
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Text/UIKeyInput.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <functional>
#include <optional>

namespace UIKit {

class UIAlertAction : public std::enable_shared_from_this<UIAlertAction> {
public:
    enum class Style {
        defaultStyle,
        cancel,
        destructive,
    };

    static std::shared_ptr<UIAlertAction> create(
        std::optional<std::string> title, Style style, std::function<void(UIAlertAction&)> handler = {});

    const std::optional<std::string>& title() const { return m_title; }
    Style style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    const std::function<void(UIAlertAction&)>& handler() const { return m_handler; }

    UIAlertAction() = default;

private:
    std::optional<std::string> m_title;
    Style m_style { Style::defaultStyle };
    bool m_enabled { true };
    std::function<void(UIAlertAction&)> m_handler;
};

class UIAlertController : public UIViewController {
public:
    enum class Style {
        actionSheet,
        alert,
    };

    static std::shared_ptr<UIAlertController> create(
        std::optional<std::string> title, std::optional<std::string> message, Style preferredStyle);

    const std::optional<std::string>& message() const { return m_message; }
    void setMessage(std::optional<std::string>);
    Style preferredStyle() const { return m_preferredStyle; }
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return m_actions; }
    // A second cancel action is refused with a console line, as the platform refuses it.
    void addAction(const std::shared_ptr<UIAlertAction>&);
    const std::shared_ptr<UIAlertAction>& preferredAction() const { return m_preferredAction; }
    void setPreferredAction(std::shared_ptr<UIAlertAction>);

    // What a tap on the action's button does.
    void performAction(const std::shared_ptr<UIAlertAction>&);
    // A hardware keyboard's return takes the preferred action (or the only one that is not cancel),
    // escape the cancel action; whether the key did something.
    bool handleKey(UIKeyboardKey);
    // The button showing an action, once the view is loaded.
    std::shared_ptr<UIButton> buttonFor(const UIAlertAction&) const;

    void loadView() override;
    void viewWillLayoutSubviews() override;
    // A tap beside an action sheet's cards cancels it.
    void touchesEnded(const UITouches&, const UIEvent*) override;

protected:
    UIAlertController() = default;

private:
    void buildButtons();
    std::vector<std::shared_ptr<UIAlertAction>> orderedActions() const;
    void layoutAlert();
    void layoutActionSheet();

    std::optional<std::string> m_message;
    Style m_preferredStyle { Style::alert };
    std::vector<std::shared_ptr<UIAlertAction>> m_actions;
    std::shared_ptr<UIAlertAction> m_preferredAction;
    bool m_acting { false };

    std::shared_ptr<UIView> m_card;
    std::shared_ptr<UIView> m_cancelCard;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_messageLabel;
    std::vector<std::pair<std::shared_ptr<UIAlertAction>, std::shared_ptr<UIButton>>> m_buttons;
    std::vector<std::shared_ptr<UIView>> m_separators;
};

} // namespace UIKit
