#pragma once

// A view that turns touches into control events (touch down, touch up inside, value changed...)
// and sends them to its targets, each action getting the control as its sender. Its state
// (highlighted, disabled, selected) decides its look.
#include "platform/uikit/UIView.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace UIKit {

class UIControl : public UIView {
public:
    struct State {
        static constexpr unsigned normal = 0;
        static constexpr unsigned highlighted = 1 << 0;
        static constexpr unsigned disabled = 1 << 1;
        static constexpr unsigned selected = 1 << 2;
    };
    struct Event {
        static constexpr unsigned touchDown = 1 << 0;
        static constexpr unsigned touchDownRepeat = 1 << 1;
        static constexpr unsigned touchDragInside = 1 << 2;
        static constexpr unsigned touchDragOutside = 1 << 3;
        static constexpr unsigned touchDragEnter = 1 << 4;
        static constexpr unsigned touchDragExit = 1 << 5;
        static constexpr unsigned touchUpInside = 1 << 6;
        static constexpr unsigned touchUpOutside = 1 << 7;
        static constexpr unsigned touchCancel = 1 << 8;
        static constexpr unsigned valueChanged = 1 << 12;
        static constexpr unsigned primaryActionTriggered = 1 << 13;
        static constexpr unsigned editingDidBegin = 1 << 16;
        static constexpr unsigned editingChanged = 1 << 17;
        static constexpr unsigned editingDidEnd = 1 << 18;
        static constexpr unsigned editingDidEndOnExit = 1 << 19;
        static constexpr unsigned allTouchEvents = 0x0FFF;
        static constexpr unsigned allEditingEvents = 0x000F0000;
        static constexpr unsigned allEvents = 0xFFFFFFFF;
    };
    // How far (points) a tracked touch may stray outside the bounds and still count as inside.
    static constexpr CGFloat touchSlop = 70;

    static std::shared_ptr<UIControl> create(const CGRect& frame = {});

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool);
    bool isSelected() const { return m_selected; }
    void setSelected(bool);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool);
    unsigned state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // Target-action: `(target.*action)(sender)` for each of the events; the target is held weakly
    // and its actions stop when it is gone.
    template <class Target, class Owner, class Sender>
    void addTarget(const std::shared_ptr<Target>& target, void (Owner::*action)(Sender&), unsigned events)
    {
        static_assert(std::is_base_of_v<Owner, Target> && std::is_base_of_v<UIControl, Sender>);
        std::weak_ptr<Target> weak = target;
        addEntry(
            target.get(), true,
            [weak, action](UIControl& sender) {
                auto strong = weak.lock();
                auto* typed = dynamic_cast<Sender*>(&sender);
                if (strong && typed)
                    (strong.get()->*action)(*typed);
            },
            events);
    }
    template <class Target, class Owner>
    void addTarget(const std::shared_ptr<Target>& target, void (Owner::*action)(), unsigned events)
    {
        static_assert(std::is_base_of_v<Owner, Target>);
        std::weak_ptr<Target> weak = target;
        addEntry(
            target.get(), true,
            [weak, action](UIControl&) {
                if (auto strong = weak.lock())
                    (strong.get()->*action)();
            },
            events);
    }
    // An action without a target object.
    void addAction(std::function<void(UIControl& sender)> action, unsigned events);
    // Removes the target's actions for the events (every target's when `target` is null).
    void removeTarget(const void* target, unsigned events);
    unsigned allControlEvents() const;

    // Runs the actions registered for any of the events, in the order they were added.
    void sendActions(unsigned events);

    void touchesBegan(const UITouches&, const UIEvent*) override;
    void touchesMoved(const UITouches&, const UIEvent*) override;
    void touchesEnded(const UITouches&, const UIEvent*) override;
    void touchesCancelled(const UITouches&, const UIEvent*) override;

protected:
    using UIView::UIView;

    // Tracking hooks of subclasses; returning false from begin or continue stops tracking.
    virtual bool beginTracking(UITouch&, const UIEvent*) { return true; }
    virtual bool continueTracking(UITouch&, const UIEvent*) { return true; }
    virtual void endTracking(UITouch*, const UIEvent*) { }
    virtual void cancelTracking(const UIEvent*) { }
    // Called after the enabled, selected or highlighted state changes.
    virtual void stateDidChange() { }

private:
    struct Entry {
        const void* target { nullptr };
        bool hasTarget { false };
        std::function<void(UIControl&)> action;
        unsigned events { 0 };
    };
    void addEntry(const void* target, bool hasTarget, std::function<void(UIControl&)>, unsigned events);
    bool touchIsNear(const UITouch&) const;

    std::vector<Entry> m_entries;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
    std::shared_ptr<UITouch> m_trackedTouch;
};

} // namespace UIKit
