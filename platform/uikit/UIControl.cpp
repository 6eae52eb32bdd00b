/*
 * Turns touches into control events and keeps the enabled, selected and highlighted flags that
 * make up the state. One touch is followed from start to end; its position drives the highlight
 * and decides which events go to the registered actions. Flag changes reach subclasses through
 * stateDidChange, which UIButton uses to refresh its content.
 */
#include "platform/uikit/UIControl.h"

#include <algorithm>

namespace UIKit {

std::shared_ptr<UIControl> UIControl::create(const CGRect& frame)
{
    return std::shared_ptr<UIControl>(new UIControl(frame));
}

void UIControl::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Disabling during tracking drops the touch without sending an event. The highlight is written
    // directly so that stateDidChange runs once, below, with both flags settled.
    if (!enabled && m_tracking) {
        m_tracking = false;
        m_trackedTouch.reset();
        m_highlighted = false;
    }
    setNeedsDisplay();
    stateDidChange();
}

void UIControl::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

unsigned UIControl::state() const
{
    unsigned value = State::normal;
    if (m_highlighted)
        value |= State::highlighted;
    if (!m_enabled)
        value |= State::disabled;
    if (m_selected)
        value |= State::selected;
    return value;
}

void UIControl::addEntry(
    const void* target, bool hasTarget, std::function<void(UIControl&)> action, unsigned events)
{
    if (events == 0 || !action)
        return;
    // An entry added without a target can be removed only by passing a null target to
    // removeTarget.
    m_entries.push_back({ target, hasTarget, std::move(action), events });
}

void UIControl::addAction(std::function<void(UIControl& sender)> action, unsigned events)
{
    addEntry(nullptr, false, std::move(action), events);
}

void UIControl::removeTarget(const void* target, unsigned events)
{
    // Only the given event bits are cleared: an entry for touchDown and touchUpInside keeps
    // touchUpInside when touchDown is removed. Entries left with no bits are erased afterwards.
    for (auto& entry : m_entries) {
        if (!target || (entry.hasTarget && entry.target == target))
            entry.events &= ~events;
    }
    std::erase_if(m_entries, [](const Entry& entry) { return entry.events == 0; });
}

unsigned UIControl::allControlEvents() const
{
    unsigned events = 0;
    for (const auto& entry : m_entries)
        events |= entry.events;
    return events;
}

void UIControl::sendActions(unsigned events)
{
    // Actions may add or remove targets, or release this control's last owner.
    auto keep = weak_from_this().lock();
    // Iterating over a copy means an action added during the round waits for the next one, and one
    // removed still runs.
    auto entries = m_entries;
    for (auto& entry : entries) {
        // An entry runs once per call, even if several of its events match.
        if (entry.events & events)
            entry.action(*this);
    }
}

bool UIControl::touchIsNear(const UITouch& touch) const
{
    // Negative insets enlarge the bounds, so a finger slightly outside still counts as inside.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(touch.location(this));
}

void UIControl::touchesBegan(const UITouches& touches, const UIEvent* event)
{
    if (!m_enabled || touches.empty() || m_tracking) {
        if (!m_enabled)
            UIResponder::touchesBegan(touches, event);
        return;
    }
    m_trackedTouch = touches.front();
    m_touchInside = true;
    // If beginTracking declines, the touch is still followed for highlight and events; only the
    // later tracking callbacks are skipped.
    m_tracking = beginTracking(*m_trackedTouch, event);
    setHighlighted(true);
    sendActions(Event::touchDown | (m_trackedTouch->tapCount() > 1 ? Event::touchDownRepeat : 0));
}

void UIControl::touchesMoved(const UITouches& touches, const UIEvent* event)
{
    if (!m_trackedTouch || std::find(touches.begin(), touches.end(), m_trackedTouch) == touches.end()) {
        if (!m_enabled)
            UIResponder::touchesMoved(touches, event);
        return;
    }
    // The previous value is needed to detect a crossing: moving from inside to outside sends
    // touchDragOutside and touchDragExit together.
    bool wasInside = m_touchInside;
    m_touchInside = touchIsNear(*m_trackedTouch);
    setHighlighted(m_touchInside);
    if (m_tracking)
        m_tracking = continueTracking(*m_trackedTouch, event);
    unsigned events = m_touchInside ? Event::touchDragInside : Event::touchDragOutside;
    if (wasInside != m_touchInside)
        events |= m_touchInside ? Event::touchDragEnter : Event::touchDragExit;
    sendActions(events);
}

void UIControl::touchesEnded(const UITouches& touches, const UIEvent* event)
{
    if (!m_trackedTouch || std::find(touches.begin(), touches.end(), m_trackedTouch) == touches.end()) {
        if (!m_enabled)
            UIResponder::touchesEnded(touches, event);
        return;
    }
    // Moving the touch out clears the member before any callback runs, while the local keeps it
    // alive for endTracking.
    auto touch = std::move(m_trackedTouch);
    m_touchInside = touchIsNear(*touch);
    if (m_tracking)
        endTracking(touch.get(), event);
    m_tracking = false;
    // The highlight goes first, so actions see the control already released.
    setHighlighted(false);
    sendActions(m_touchInside ? Event::touchUpInside : Event::touchUpOutside);
}

void UIControl::touchesCancelled(const UITouches& touches, const UIEvent* event)
{
    if (!m_trackedTouch) {
        if (!m_enabled)
            UIResponder::touchesCancelled(touches, event);
        return;
    }
    m_trackedTouch.reset();
    if (m_tracking)
        cancelTracking(event);
    m_tracking = false;
    setHighlighted(false);
    sendActions(Event::touchCancel);
}

} // namespace UIKit
