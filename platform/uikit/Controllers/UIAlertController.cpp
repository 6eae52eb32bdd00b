/*
 * Shows a title, a message and a list of actions as a centred alert card or as a sheet at the
 * bottom of the screen. The action list is the source of truth: once the view is loaded, changing
 * it or the preferred action rebuilds the buttons, and the next layout pass places them. Button
 * taps, touches outside a sheet and keys all end in performAction, which dismisses the controller
 * if it is presented and runs the chosen handler.
 */
#include "platform/uikit/Controllers/UIAlertController.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Application/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// The alert has a fixed width, so its text column is 270 - 2 * 16 = 238; a sheet takes its width
// from the view instead.
constexpr CGFloat alertWidth = 270;
constexpr CGFloat alertButtonHeight = 44;
constexpr CGFloat sheetButtonHeight = 57;
constexpr CGFloat contentInset = 16;

std::shared_ptr<UIColor> cardColor()
{
    return UIColor::create(0.97, 0.97, 0.97, 1);
}

std::shared_ptr<UIColor> separatorColor()
{
    return UIColor::create(0.24, 0.24, 0.26, 0.29);
}

} // namespace

std::shared_ptr<UIAlertAction> UIAlertAction::create(
    std::optional<std::string> title, Style style, std::function<void(UIAlertAction&)> handler)
{
    auto action = std::make_shared<UIAlertAction>();
    action->m_title = std::move(title);
    action->m_style = style;
    action->m_handler = std::move(handler);
    return action;
}

// Builds no views: title, message and style are just stored, and loadView reads them later. The
// style must be set by then, since fonts, colours and corner radii are chosen there.
std::shared_ptr<UIAlertController> UIAlertController::create(
    std::optional<std::string> title, std::optional<std::string> message, Style preferredStyle)
{
    auto alert = std::shared_ptr<UIAlertController>(new UIAlertController());
    if (title)
        alert->setTitle(*title);
    alert->m_message = std::move(message);
    alert->m_preferredStyle = preferredStyle;
    alert->modalPresentationStyle = UIModalPresentationStyle::custom;
    return alert;
}

void UIAlertController::setMessage(std::optional<std::string> message)
{
    m_message = std::move(message);
    // Before loadView there is no label to update, and loadView picks up the stored message.
    // Afterwards the text can change the card's height, so a new layout is needed.
    if (m_messageLabel) {
        m_messageLabel->setText(m_message.value_or(""));
        if (auto view = viewIfLoaded())
            view->setNeedsLayout();
    }
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action)
{
    if (!action)
        return;
    // One cancel action at most is kept, because orderedActions tracks a single one and a sheet
    // has a single card for it. A second is reported and dropped, leaving the first in place.
    if (action->style() == UIAlertAction::Style::cancel) {
        bool hasCancel = std::any_of(m_actions.begin(), m_actions.end(),
            [](auto& a) { return a->style() == UIAlertAction::Style::cancel; });
        if (hasCancel) {
            Foundation::print("UIAlertController can only have one action with a style of cancel");
            return;
        }
    }
    m_actions.push_back(action);
    if (isViewLoaded())
        buildButtons();
}

void UIAlertController::setPreferredAction(std::shared_ptr<UIAlertAction> action)
{
    // The action must already have been added, matched by identity; otherwise the call changes
    // nothing. Null is accepted and clears the preference.
    if (action && std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end())
        return;
    m_preferredAction = std::move(action);
    if (isViewLoaded())
        buildButtons();
}

// Derives display order and leaves m_actions in the order of adding. For an alert, OK then Cancel
// becomes Cancel, OK, while A, Cancel, B becomes A, B, Cancel.
std::vector<std::shared_ptr<UIAlertAction>> UIAlertController::orderedActions() const
{
    std::vector<std::shared_ptr<UIAlertAction>> ordered;
    std::shared_ptr<UIAlertAction> cancel;
    for (auto& action : m_actions) {
        if (action->style() == UIAlertAction::Style::cancel)
            cancel = action;
        else
            ordered.push_back(action);
    }
    if (cancel) {
        // Side by side, cancel takes the left; in a column (and in a sheet), the bottom.
        bool sideBySide = m_preferredStyle == Style::alert && m_actions.size() == 2;
        if (sideBySide)
            ordered.insert(ordered.begin(), cancel);
        else
            ordered.push_back(cancel);
    }
    return ordered;
}

void UIAlertController::loadView()
{
    // The root view covers the screen and dims what lies behind; for a sheet it is also the area
    // whose touches cancel. It is set before buildButtons runs, which returns early when no view
    // is loaded.
    auto view = UIView::create(UIScreen::main()->bounds());
    view->setBackgroundColor(UIColor::create(0, 0, 0, m_preferredStyle == Style::alert ? 0.2 : 0.4));
    setView(view);

    m_card = UIView::create();
    m_card->setBackgroundColor(cardColor());
    m_card->layer()->setCornerRadius(m_preferredStyle == Style::alert ? 14 : 13);
    // Clipping makes the square-cornered buttons and separators follow the card's rounded corners.
    m_card->setClipsToBounds(true);
    view->addSubview(m_card);

    m_titleLabel = UILabel::create();
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(NSTextAlignment::center);
    m_titleLabel->setText(title());
    m_messageLabel = UILabel::create();
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setTextAlignment(NSTextAlignment::center);
    m_messageLabel->setText(m_message.value_or(""));
    if (m_preferredStyle == Style::alert) {
        m_titleLabel->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
        m_messageLabel->setFont(UIFont::systemFont(13));
    } else {
        m_titleLabel->setFont(UIFont::systemFont(13, UIFont::Weight::semibold));
        m_titleLabel->setTextColor(UIColor::secondaryLabel());
        m_messageLabel->setFont(UIFont::systemFont(13));
        m_messageLabel->setTextColor(UIColor::secondaryLabel());
    }
    m_card->addSubview(m_titleLabel);
    m_card->addSubview(m_messageLabel);
    buildButtons();
}

// Discards the old buttons, separators and cancel card, then makes new ones from orderedActions.
// Old views must leave their superviews before the lists are cleared, or they would stay on the
// card with nothing here left to remove them.
void UIAlertController::buildButtons()
{
    for (auto& [action, button] : m_buttons)
        button->removeFromSuperview();
    for (auto& separator : m_separators)
        separator->removeFromSuperview();
    m_buttons.clear();
    m_separators.clear();
    if (m_cancelCard) {
        m_cancelCard->removeFromSuperview();
        m_cancelCard.reset();
    }
    auto view = viewIfLoaded();
    if (!view)
        return;
    for (auto& action : orderedActions()) {
        auto button = UIButton::create(UIButton::ButtonType::custom);
        button->setTitle(action->title().value_or(""), UIControl::State::normal);
        // The preferred action is emphasised; cancel takes that role when no action is preferred,
        // so a preferred action makes cancel regular.
        bool bold = action == m_preferredAction
            || (!m_preferredAction && action->style() == UIAlertAction::Style::cancel);
        button->titleLabel()->setFont(UIFont::systemFont(m_preferredStyle == Style::alert ? 17 : 20,
            bold ? UIFont::Weight::semibold : UIFont::Weight::regular));
        auto colour = action->style() == UIAlertAction::Style::destructive ? UIColor::systemRed()
                                                                           : UIColor::systemBlue();
        button->setTitleColor(colour, UIControl::State::normal);
        button->setTitleColor(UIColor::create(0.6, 0.6, 0.6, 1), UIControl::State::disabled);
        button->setBackgroundImage(nullptr, UIControl::State::normal);
        button->setEnabled(action->isEnabled());
        button->accessibilityIdentifier = action->title().value_or("");
        // The controller holds the button and the button holds this closure, so a strong capture
        // would be a cycle that keeps all of them alive. Locking both pointers at the tap keeps
        // them valid during the call.
        std::weak_ptr<UIViewController> weakSelf = sharedController();
        std::weak_ptr<UIAlertAction> weakAction = action;
        button->addAction(
            [weakSelf, weakAction](UIControl&) {
                auto alert = std::static_pointer_cast<UIAlertController>(weakSelf.lock());
                if (auto action = weakAction.lock(); alert && action)
                    alert->performAction(action);
            },
            UIControl::Event::touchUpInside);
        bool inCancelCard
            = m_preferredStyle == Style::actionSheet && action->style() == UIAlertAction::Style::cancel;
        // In a sheet, cancel sits on its own card and gets no separator, so three actions
        // including cancel give three buttons but two separators. In an alert the two lists match
        // in length and order, and layoutAlert indexes them together.
        if (inCancelCard) {
            m_cancelCard = UIView::create();
            m_cancelCard->setBackgroundColor(UIColor::white());
            m_cancelCard->layer()->setCornerRadius(13);
            m_cancelCard->setClipsToBounds(true);
            m_cancelCard->addSubview(button);
            view->addSubview(m_cancelCard);
        } else {
            auto separator = UIView::create();
            separator->setBackgroundColor(separatorColor());
            m_card->addSubview(separator);
            m_separators.push_back(separator);
            m_card->addSubview(button);
        }
        m_buttons.emplace_back(action, button);
    }
    view->setNeedsLayout();
}

// Matches by address, not by title, so actions with equal titles stay distinct. Null comes back
// for an unknown action, or while no buttons have been built.
std::shared_ptr<UIButton> UIAlertController::buttonFor(const UIAlertAction& action) const
{
    for (auto& [candidate, button] : m_buttons) {
        if (candidate.get() == &action)
            return button;
    }
    return nullptr;
}

void UIAlertController::viewWillLayoutSubviews()
{
    // Copies the enabled state again at layout time, so a change made to an action after its
    // button was built shows at the next pass.
    for (auto& [action, button] : m_buttons)
        button->setEnabled(action->isEnabled());
    if (m_preferredStyle == Style::alert)
        layoutAlert();
    else
        layoutActionSheet();
}

// Works down the card with y as the running height. A title 21 high and a message 16 high give 19
// + 21 + 2 + 16 + 19 = 77, and a pair of buttons brings the card to 121.
void UIAlertController::layoutAlert()
{
    auto view = viewIfLoaded();
    CGRect bounds = view->bounds();
    CGFloat textWidth = alertWidth - 2 * contentInset;
    CGFloat y = 19;
    bool hasTitle = !title().empty();
    bool hasMessage = m_message && !m_message->empty();
    if (hasTitle) {
        CGSize size = m_titleLabel->sizeThatFits({ textWidth, 0 });
        // Rounding the height up keeps the last line of text from being cut and the rows below on
        // whole points.
        m_titleLabel->setFrame({ contentInset, y, textWidth, std::ceil(size.height) });
        y += std::ceil(size.height);
    }
    if (hasMessage) {
        if (hasTitle)
            y += 2;
        CGSize size = m_messageLabel->sizeThatFits({ textWidth, 0 });
        m_messageLabel->setFrame({ contentInset, y, textWidth, std::ceil(size.height) });
        y += std::ceil(size.height);
    }
    // A label without text was given no frame in this pass, so it is hidden rather than left
    // showing at an earlier place.
    m_titleLabel->setHidden(!hasTitle);
    m_messageLabel->setHidden(!hasMessage);
    y += (hasTitle || hasMessage) ? 19 : 0;

    // Depends on the count alone, so two ordinary actions also share a row. orderedActions uses
    // the same count to put cancel on the left.
    bool sideBySide = m_buttons.size() == 2;
    if (sideBySide) {
        for (std::size_t i = 0; i < 2; ++i) {
            CGFloat x = i * alertWidth / 2;
            // The first separator runs across the card above both buttons; the second is the
            // upright line between them, at x = 135.
            m_separators[i]->setFrame(
                i == 0 ? CGRect { 0, y, alertWidth, 0.5 } : CGRect { x, y, 0.5, alertButtonHeight });
            m_buttons[i].second->setFrame({ x, y, alertWidth / 2, alertButtonHeight });
        }
        y += alertButtonHeight;
    } else {
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            m_separators[i]->setFrame({ 0, y, alertWidth, 0.5 });
            m_buttons[i].second->setFrame({ 0, y, alertWidth, alertButtonHeight });
            y += alertButtonHeight;
        }
    }
    // The cap leaves 20 points above and below a tall card. In a 390 by 844 view, a card 121 high
    // lands at x = 60 and y = 362, rounded from 361.5.
    CGFloat height = std::min(y, bounds.height() - 40);
    m_card->setFrame({ std::round((bounds.width() - alertWidth) / 2),
        std::round((bounds.height() - height) / 2), alertWidth, height });
}

// Measures the main card from its top as y, then stacks the cards upward from the bottom edge. The
// main card can be placed only after the cancel card has taken its space.
void UIAlertController::layoutActionSheet()
{
    auto view = viewIfLoaded();
    CGRect bounds = view->bounds();
    CGFloat width = bounds.width() - 16;
    CGFloat textWidth = width - 2 * contentInset;
    CGFloat y = 0;
    bool hasTitle = !title().empty();
    bool hasMessage = m_message && !m_message->empty();
    if (hasTitle || hasMessage)
        y = 14;
    if (hasTitle) {
        CGSize size = m_titleLabel->sizeThatFits({ textWidth, 0 });
        m_titleLabel->setFrame({ contentInset, y, textWidth, std::ceil(size.height) });
        y += std::ceil(size.height);
    }
    if (hasMessage) {
        if (hasTitle)
            y += 12;
        CGSize size = m_messageLabel->sizeThatFits({ textWidth, 0 });
        m_messageLabel->setFrame({ contentInset, y, textWidth, std::ceil(size.height) });
        y += std::ceil(size.height);
    }
    m_titleLabel->setHidden(!hasTitle);
    m_messageLabel->setHidden(!hasMessage);
    if (hasTitle || hasMessage)
        y += 14;
    std::size_t separator = 0;
    for (auto& [action, button] : m_buttons) {
        // The cancel button lives on the other card and is placed below. Skipping it also keeps
        // the separator index in step, which is why that index is counted apart from the buttons.
        if (button->superview() != m_card)
            continue;
        // The top row of a card without text has nothing above it to be divided from, so its
        // separator gets zero height.
        bool first = separator == 0 && !(hasTitle || hasMessage);
        m_separators[separator++]->setFrame({ 0, y, width, first ? 0 : 0.5 });
        button->setFrame({ 0, y, width, sheetButtonHeight });
        y += sheetButtonHeight;
    }
    // Stays clear of the bottom safe area, or 8 points from the edge if that is larger. With
    // height 844 and an inset of 34, bottom is 810; the cancel card spans 753 to 810, and the main
    // card then ends at 745, leaving a gap of 8.
    CGFloat bottom = bounds.height() - std::max(view->safeAreaInsets().bottom, 8.0);
    if (m_cancelCard) {
        m_cancelCard->setFrame({ 8, bottom - sheetButtonHeight, width, sheetButtonHeight });
        for (auto& subview : m_cancelCard->subviews())
            subview->setFrame({ 0, 0, width, sheetButtonHeight });
        bottom -= sheetButtonHeight + 8;
    }
    // Zero height means no text and no action besides cancel. Hiding the card also takes it out of
    // the hit test in touchesEnded.
    m_card->setHidden(y == 0);
    m_card->setFrame({ 8, bottom - y, width, y });
}

// A touch ending outside both cards of a sheet counts as choosing cancel. Without a cancel action
// nothing happens, and an alert ignores such touches altogether.
void UIAlertController::touchesEnded(const UITouches& touches, const UIEvent*)
{
    if (m_preferredStyle != Style::actionSheet || touches.empty() || !isViewLoaded())
        return;
    // The cards are direct subviews of this view, so the point and their frames share one
    // coordinate space.
    CGPoint point = touches.front()->location(viewIfLoaded().get());
    bool onCard = (m_card && !m_card->isHidden() && m_card->frame().contains(point))
        || (m_cancelCard && m_cancelCard->frame().contains(point));
    if (onCard)
        return;
    for (auto& action : m_actions) {
        if (action->style() == UIAlertAction::Style::cancel) {
            performAction(action);
            return;
        }
    }
}

// Escape picks cancel. Return picks the preferred action, or failing that the sole action that
// isn't cancel: with Cancel and Delete it picks Delete, while with Cancel, Save and Delete it
// picks none.
bool UIAlertController::handleKey(UIKeyboardKey key)
{
    std::shared_ptr<UIAlertAction> chosen;
    if (key == UIKeyboardKey::escape) {
        for (auto& action : m_actions) {
            if (action->style() == UIAlertAction::Style::cancel)
                chosen = action;
        }
    } else if (key == UIKeyboardKey::returnKey) {
        chosen = m_preferredAction;
        if (!chosen) {
            std::vector<std::shared_ptr<UIAlertAction>> others;
            for (auto& action : m_actions) {
                if (action->style() != UIAlertAction::Style::cancel)
                    others.push_back(action);
            }
            if (others.size() == 1)
                chosen = others.front();
        }
    }
    // False tells the caller the key was not used, which covers a disabled choice as well as no
    // choice.
    if (!chosen || !chosen->isEnabled())
        return false;
    performAction(chosen);
    return true;
}

void UIAlertController::performAction(const std::shared_ptr<UIAlertAction>& action)
{
    // While m_acting is set, further taps or keys are ignored, so a second action cannot start
    // during the dismissal.
    if (!action || !action->isEnabled() || m_acting)
        return;
    m_acting = true;
    // Holds the action by value, so the handler can still run if the controller is gone by then.
    auto run = [action] {
        if (action->handler())
            action->handler()(*action);
    };
    // Without a presenter there is nothing to dismiss, so the handler runs at once, with the flag
    // still set around it.
    if (!presentingViewController()) {
        run();
        m_acting = false;
        return;
    }
    // The completion holds the controller weakly and so doesn't prolong its life. The handler runs
    // either way; the lock guards just the reset of the flag, which comes after the handler
    // returns.
    std::weak_ptr<UIViewController> weak = sharedController();
    dismiss(true, [run, weak] {
        run();
        if (auto alert = std::static_pointer_cast<UIAlertController>(weak.lock()))
            alert->m_acting = false;
    });
}

} // namespace UIKit
