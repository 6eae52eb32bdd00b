/*
 * Holds the state machine that gesture recognizers share. Requests for a new state go through
 * setState, which checks whether the gesture may begin, stores the state, runs the actions and
 * then informs the environment. The environment settles conflicts with other recognizers and
 * resets this one once its touches are gone.
 */
#include "platform/uikit/Gestures/UIGestureRecognizer.h"

#include "platform/uikit/Gestures/UIGestureEnvironment.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

namespace UIKit {

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addEntry(const void* target, std::function<void(UIGestureRecognizer&)> action)
{
    if (action)
        m_entries.push_back({ target, std::move(action) });
}

void UIGestureRecognizer::addAction(std::function<void(UIGestureRecognizer&)> action)
{
    addEntry(nullptr, std::move(action));
}

// A null target removes everything. Actions added through addAction carry a null target, so this
// is the only call that removes them.
void UIGestureRecognizer::removeTarget(const void* target)
{
    std::erase_if(m_entries, [&](const Entry& entry) { return !target || entry.target == target; });
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled && (m_state == State::began || m_state == State::changed))
        setState(State::cancelled);
}

void UIGestureRecognizer::requireToFail(const std::shared_ptr<UIGestureRecognizer>& other)
{
    if (other && other.get() != this && !requiresToFail(*other))
        m_failureRequirements.push_back(other);
}

// Requirements are weak references; one whose recognizer has been destroyed matches nothing.
bool UIGestureRecognizer::requiresToFail(const UIGestureRecognizer& other) const
{
    return std::any_of(m_failureRequirements.begin(), m_failureRequirements.end(),
        [&](const auto& required) { return required.lock().get() == &other; });
}

// The average of the touches: (10, 20) and (30, 40) give (20, 30).
CGPoint UIGestureRecognizer::location(const UIView* view) const
{
    if (m_touches.empty())
        return {};
    CGPoint sum;
    for (auto& touch : m_touches) {
        CGPoint point = touch->location(view);
        sum.x += point.x;
        sum.y += point.y;
    }
    auto count = static_cast<CGFloat>(m_touches.size());
    return { sum.x / count, sum.y / count };
}

void UIGestureRecognizer::touchesCancelled(const UITouches&, const UIEvent*)
{
    // A gesture already reported ends as cancelled, which runs the actions; an undecided one fails
    // silently.
    if (m_state == State::began || m_state == State::changed)
        setState(State::cancelled);
    else if (m_state == State::possible)
        setState(State::failed);
}

void UIGestureRecognizer::setState(State newState)
{
    // An action may release the last owner, so the recognizer keeps itself alive until the end.
    auto keep = weak_from_this().lock();
    auto environment = m_environment.lock();
    State old = m_state;
    bool beginning = old == State::possible && (newState == State::began || newState == State::ended);
    if (beginning) {
        // Held in the possible state while a recognizer it must see fail has not yet.
        if (environment && environment->holdsUntilFailures(*this, newState))
            return;
        // Asked after the hold, so a waiting recognizer consults the view and delegate only when
        // it can really begin. One refusal turns the request into a failure.
        auto view = this->view();
        auto delegate = this->delegate.lock();
        if ((view && !view->gestureRecognizerShouldBegin(*this))
            || (delegate && !delegate->gestureRecognizerShouldBegin(*this))
            || (environment && !environment->mayBegin(*this)))
            newState = State::failed;
    }
    // Changed may repeat, so that each movement runs the actions.
    if (old == newState && newState != State::changed)
        return;
    // Stored before the actions run, so they read the new state; the reset comes after them.
    m_state = newState;
    if (newState != State::failed && newState != State::possible)
        sendActions();
    // Without an environment nobody else would reset a finished recognizer.
    if (environment)
        environment->stateDidChange(*this, old);
    else if (m_touches.empty()
        && (newState == State::ended || newState == State::cancelled || newState == State::failed))
        resetToPossible();
}

void UIGestureRecognizer::sendActions()
{
    // The copy lets an action add or remove targets; one removed during the round still runs in
    // it.
    auto entries = m_entries;
    for (auto& entry : entries)
        entry.action(*this);
}

void UIGestureRecognizer::resetToPossible()
{
    // Assigned directly, so a reset runs no actions and does not notify the environment.
    m_state = State::possible;
    m_touches.clear();
    reset();
}

} // namespace UIKit
