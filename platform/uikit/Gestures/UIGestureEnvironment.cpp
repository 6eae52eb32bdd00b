/*
 * Routes touches to gesture recognizers first and to the touched view second, and arbitrates
 * between recognizers that share a touch. A touch is recorded in m_tracked when it begins, with
 * the recognizers of its view and ancestors, and stays there until its end has been handled.
 * Recognizers call back through holdsUntilFailures, mayBegin and stateDidChange, often in the
 * middle of a touch call, so these methods re-enter one another. That is why they copy lists, hold
 * strong references and look entries up again after a callback.
 */
#include "platform/uikit/Gestures/UIGestureEnvironment.h"

#include "platform/uikit/UIView.h"

#include <algorithm>

namespace UIKit {

namespace {

using State = UIGestureRecognizer::State;

bool isActive(State state)
{
    return state == State::began || state == State::changed;
}

bool isTerminal(State state)
{
    return state == State::ended || state == State::cancelled || state == State::failed;
}

} // namespace

// The touch methods and stateDidChange call shared_from_this, which throws unless a shared_ptr
// owns the object.
std::shared_ptr<UIGestureEnvironment> UIGestureEnvironment::create()
{
    return std::make_shared<UIGestureEnvironment>();
}

// The pointer refers into m_tracked and is good only until an entry is added or erased, so callers
// search again after running callbacks.
UIGestureEnvironment::Tracked* UIGestureEnvironment::find(const UITouch* touch)
{
    auto found = std::find_if(
        m_tracked.begin(), m_tracked.end(), [&](const Tracked& t) { return t.touch.get() == touch; });
    return found == m_tracked.end() ? nullptr : &*found;
}

bool UIGestureEnvironment::isTracking(const UITouch* touch) const
{
    return std::any_of(
        m_tracked.begin(), m_tracked.end(), [&](const Tracked& t) { return t.touch.get() == touch; });
}

// Returns strong references, so the recognizers outlive the callbacks made while looping over
// them; those already destroyed drop out.
std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureEnvironment::recognizersOf(
    const Tracked& tracked) const
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (auto& weak : tracked.recognizers) {
        if (auto recognizer = weak.lock())
            result.push_back(std::move(recognizer));
    }
    return result;
}

// A recognizer that shares two touches with this one is listed once. The result depends on
// m_tracked, so a touch must stay recorded while its recognizers are still deciding.
std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureEnvironment::rivalsOf(
    const UIGestureRecognizer& recognizer) const
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (auto& tracked : m_tracked) {
        auto recognizers = recognizersOf(tracked);
        bool shares = std::any_of(
            recognizers.begin(), recognizers.end(), [&](auto& r) { return r.get() == &recognizer; });
        if (!shares)
            continue;
        for (auto& other : recognizers) {
            if (other.get() != &recognizer && std::find(result.begin(), result.end(), other) == result.end())
                result.push_back(other);
        }
    }
    return result;
}

// One delegate's consent is enough. The arguments are swapped for the second, so each delegate
// gets its own recognizer first.
bool UIGestureEnvironment::simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b)
{
    auto delegateA = a.delegate.lock();
    auto delegateB = b.delegate.lock();
    return (delegateA && delegateA->shouldRecognizeSimultaneouslyWith(a, b))
        || (delegateB && delegateB->shouldRecognizeSimultaneouslyWith(b, a));
}

bool UIGestureEnvironment::requiresFailure(UIGestureRecognizer& waiting, UIGestureRecognizer& other)
{
    if (waiting.requiresToFail(other))
        return true;
    auto waitingDelegate = waiting.delegate.lock();
    auto otherDelegate = other.delegate.lock();
    return (waitingDelegate && waitingDelegate->shouldRequireFailureOf(waiting, other))
        || (otherDelegate && otherDelegate->shouldBeRequiredToFailBy(other, waiting));
}

bool UIGestureEnvironment::isHeld(const UIGestureRecognizer& recognizer) const
{
    return std::any_of(m_held.begin(), m_held.end(),
        [&](const Held& held) { return held.recognizer.lock().get() == &recognizer; });
}

bool UIGestureEnvironment::holdsUntilFailures(UIGestureRecognizer& recognizer, State wanted)
{
    // Dropping the earlier entry keeps at most one per recognizer, carrying the state it asked for
    // last.
    std::erase_if(m_held, [&](const Held& held) {
        auto waiting = held.recognizer.lock();
        return !waiting || waiting.get() == &recognizer;
    });
    for (auto& rival : rivalsOf(recognizer)) {
        // Only an undecided rival holds the recognizer back. One that has already failed no longer
        // counts, and one already under way is left to mayBegin.
        if (requiresFailure(recognizer, *rival) && rival->state() == State::possible) {
            m_held.push_back({ recognizer.weak_from_this(), wanted });
            return true;
        }
    }
    return false;
}

// Settles those waiting for `changed`. Say a single tap waits to end until a double tap fails: if
// the double tap fails, the single tap is sent to ended; if it recognizes, the single tap fails.
// The changed and cancelled states release nobody.
void UIGestureEnvironment::releaseHeld(UIGestureRecognizer& changed)
{
    State state = changed.state();
    bool recognized = state == State::began || state == State::ended;
    if (!recognized && state != State::failed)
        return;
    // Loops over a copy because setState below can add to or erase from m_held; the isHeld test
    // skips entries that an earlier pass has already dealt with.
    auto held = m_held;
    for (auto& entry : held) {
        auto waiting = entry.recognizer.lock();
        if (!waiting || waiting.get() == &changed || !isHeld(*waiting)
            || !requiresFailure(*waiting, changed))
            continue;
        std::erase_if(m_held, [&](const Held& h) { return h.recognizer.lock() == waiting; });
        // Asking again holds it anew while another recognizer it waits for is still undecided.
        waiting->setState(recognized ? State::failed : entry.wanted);
    }
}

// One undecided recognizer with delaysTouchesBegan is enough to keep the beginning from the view.
bool UIGestureEnvironment::isDelayed(const Tracked& tracked) const
{
    auto recognizers = recognizersOf(tracked);
    return std::any_of(recognizers.begin(), recognizers.end(),
        [](auto& r) { return r->delaysTouchesBegan && r->state() == State::possible; });
}

void UIGestureEnvironment::touchBegan(const std::shared_ptr<UITouch>& touch, const UIEvent& event)
{
    // Callbacks may drop the last outside reference to this environment; `keep` holds it until the
    // method returns.
    auto keep = shared_from_this();
    auto view = touch->view();
    Tracked tracked { touch, {}, false, false, false };
    for (auto ancestor = view; ancestor; ancestor = ancestor->superview()) {
        for (auto& recognizer : ancestor->gestureRecognizers()) {
            // A recognizer that has finished but still has fingers down takes no new touch until
            // it is reset.
            if (!recognizer->isEnabled() || isTerminal(recognizer->state()))
                continue;
            auto delegate = recognizer->delegate.lock();
            if (delegate && !delegate->shouldReceiveTouch(*recognizer, *touch))
                continue;
            tracked.recognizers.push_back(recognizer);
        }
    }
    auto recognizers = recognizersOf(tracked);
    // Recorded before any recognizer hears of the touch, so one that recognizes at once already
    // finds its rivals.
    m_tracked.push_back(std::move(tracked));
    m_currentEvent = &event;
    for (auto& recognizer : recognizers) {
        recognizer->m_environment = weak_from_this();
        recognizer->m_touches.push_back(touch);
        recognizer->touchesBegan({ touch }, &event);
    }
    auto* current = find(touch.get());
    // A recognizer may have claimed the touch, or a flush may have delivered it, during the loop
    // above. The flag is set before the call so that a nested flush cannot send the beginning
    // twice.
    if (current && !current->cancelledForView && !current->beganDelivered && !isDelayed(*current)) {
        current->beganDelivered = true;
        if (view)
            view->touchesBegan({ touch }, &event);
    }
    // The event is borrowed for this call. A state change outside touch handling, such as from a
    // timer, therefore passes a null event to the view.
    m_currentEvent = nullptr;
}

void UIGestureEnvironment::touchMoved(const std::shared_ptr<UITouch>& touch, const UIEvent& event)
{
    auto keep = shared_from_this();
    auto* tracked = find(touch.get());
    if (!tracked)
        return;
    m_currentEvent = &event;
    for (auto& recognizer : recognizersOf(*tracked)) {
        if (!isTerminal(recognizer->state()))
            recognizer->touchesMoved({ touch }, &event);
    }
    // The recognizers may have changed m_tracked, so the earlier pointer cannot be reused. A view
    // that was not given the beginning gets no moves either.
    tracked = find(touch.get());
    if (tracked && tracked->beganDelivered && !tracked->cancelledForView) {
        if (auto view = touch->view())
            view->touchesMoved({ touch }, &event);
    }
    m_currentEvent = nullptr;
}

void UIGestureEnvironment::touchEnded(const std::shared_ptr<UITouch>& touch, const UIEvent& event)
{
    finishTouch(touch, false, event);
}

void UIGestureEnvironment::touchCancelled(const std::shared_ptr<UITouch>& touch, const UIEvent& event)
{
    finishTouch(touch, true, event);
}

void UIGestureEnvironment::finishTouch(
    const std::shared_ptr<UITouch>& touch, bool cancelled, const UIEvent& event)
{
    auto keep = shared_from_this();
    auto* tracked = find(touch.get());
    if (!tracked)
        return;
    tracked->endedPending = true;
    m_currentEvent = &event;
    auto recognizers = recognizersOf(*tracked);
    for (auto& recognizer : recognizers) {
        if (isTerminal(recognizer->state()))
            continue;
        if (cancelled)
            recognizer->touchesCancelled({ touch }, &event);
        else
            recognizer->touchesEnded({ touch }, &event);
    }
    // A recognizer left without touches that still waits for nothing has failed; that may release
    // the beginning of a touch it delayed.
    for (auto& recognizer : recognizers) {
        // Until now the touch was still in m_touches, so a recognizer that ended in the loop above
        // kept its final state; settle resets it further down.
        std::erase(recognizer->m_touches, touch);
        if (recognizer->m_touches.empty() && recognizer->state() == State::possible
            && !recognizer->waitsAfterTouchesEnd() && !isHeld(*recognizer))
            recognizer->setState(State::failed);
    }
    // Comes before the view's ending, so a beginning released here still precedes its touchesEnded
    // or touchesCancelled.
    flushDelayedBegins(&event);
    tracked = find(touch.get());
    if (tracked && tracked->beganDelivered && !tracked->cancelledForView) {
        if (auto view = touch->view()) {
            if (cancelled)
                view->touchesCancelled({ touch }, &event);
            else
                view->touchesEnded({ touch }, &event);
        }
    }
    // Erased only now because rivalsOf reads m_tracked, and the recognizers above needed it to
    // find whom to wait for or fail.
    std::erase_if(m_tracked, [&](const Tracked& t) { return t.touch == touch; });
    for (auto& recognizer : recognizers)
        settle(*recognizer);
    m_currentEvent = nullptr;
}

void UIGestureEnvironment::flushDelayedBegins(const UIEvent* event)
{
    // Uses an index because the view's callback may add entries and move the storage; `tracked` is
    // not used after that call.
    for (std::size_t i = 0; i < m_tracked.size(); ++i) {
        auto& tracked = m_tracked[i];
        if (tracked.beganDelivered || tracked.cancelledForView || isDelayed(tracked))
            continue;
        tracked.beganDelivered = true;
        auto touch = tracked.touch;
        if (auto view = touch->view())
            view->touchesBegan({ touch }, event);
    }
}

// Brings a recognizer without touches back to possible. Setting cancelled or failed here leads
// through stateDidChange into settle again, and that inner call does the reset. A recognizer that
// is held, or waits for more touches, is left alone.
void UIGestureEnvironment::settle(UIGestureRecognizer& recognizer)
{
    if (!recognizer.m_touches.empty())
        return;
    State state = recognizer.state();
    if (isTerminal(state))
        recognizer.resetToPossible();
    else if (recognizer.waitsAfterTouchesEnd() || isHeld(recognizer))
        return;
    else if (isActive(state))
        recognizer.setState(State::cancelled);
    else
        recognizer.setState(State::failed);
}

// Only a rival in began or changed blocks; one allowed to run alongside does not.
bool UIGestureEnvironment::mayBegin(UIGestureRecognizer& recognizer)
{
    for (auto& rival : rivalsOf(recognizer)) {
        if (isActive(rival->state()) && !simultaneous(recognizer, *rival))
            return false;
    }
    return true;
}

void UIGestureEnvironment::stateDidChange(UIGestureRecognizer& recognizer, State old)
{
    auto keep = shared_from_this();
    State state = recognizer.state();
    if (old == State::possible && (state == State::began || state == State::ended)) {
        // Rivals fail before the view's touches are cancelled. A beginning that a rival delayed
        // can thus reach the view here and be cancelled just below.
        for (auto& rival : rivalsOf(recognizer)) {
            if (rival->state() == State::possible && !simultaneous(recognizer, *rival))
                rival->setState(State::failed);
        }
        if (recognizer.cancelsTouchesInView) {
            for (std::size_t i = 0; i < m_tracked.size(); ++i) {
                auto& tracked = m_tracked[i];
                auto recognizers = recognizersOf(tracked);
                bool mine = std::any_of(
                    recognizers.begin(), recognizers.end(), [&](auto& r) { return r.get() == &recognizer; });
                if (!mine || tracked.cancelledForView)
                    continue;
                // Set even if the beginning was not delivered: the delayed touch is then withheld
                // from the view altogether.
                tracked.cancelledForView = true;
                if (tracked.beganDelivered) {
                    auto touch = tracked.touch;
                    if (auto view = touch->view())
                        view->touchesCancelled({ touch }, m_currentEvent);
                }
            }
        }
    }
    if (state != State::possible)
        std::erase_if(m_held, [&](const Held& held) { return held.recognizer.lock().get() == &recognizer; });
    // Must run before settle: once reset to possible, a recognizer that delays touches would count
    // as undecided again and keep the beginning back.
    if (state == State::failed || state == State::cancelled)
        flushDelayedBegins(m_currentEvent);
    // Also needs the new state, which settle may replace with possible.
    releaseHeld(recognizer);
    settle(recognizer);
}

} // namespace UIKit
