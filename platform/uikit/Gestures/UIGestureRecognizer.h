#pragma once

// Turns the touches of a view (and of its subviews) into a gesture with states, and calls its targets
// at each change. The window shows every touch to the recognizers of the touched view and its
// ancestors before the view itself; a recognizer that recognizes keeps other recognizers of the same
// touches from recognizing (unless a delegate allows both) and, with `cancelsTouchesInView`, cancels
// the touches in the view.
#include "platform/uikit/Gestures/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UIResponder.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace UIKit {

class UIGestureEnvironment;
class UIView;

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    enum class State {
        possible,
        began,
        changed,
        ended,
        cancelled,
        failed,
    };
    // What discrete recognizers (taps, swipes) reach.
    static constexpr State recognized = State::ended;

    virtual ~UIGestureRecognizer();

    // Target-action: `(target.*action)(sender)` at each change of state; the target is held weakly.
    template <class Target, class Owner, class Sender>
    void addTarget(const std::shared_ptr<Target>& target, void (Owner::*action)(Sender&))
    {
        static_assert(std::is_base_of_v<Owner, Target> && std::is_base_of_v<UIGestureRecognizer, Sender>);
        std::weak_ptr<Target> weak = target;
        addEntry(target.get(), [weak, action](UIGestureRecognizer& sender) {
            auto strong = weak.lock();
            auto* typed = dynamic_cast<Sender*>(&sender);
            if (strong && typed)
                (strong.get()->*action)(*typed);
        });
    }
    template <class Target, class Owner>
    void addTarget(const std::shared_ptr<Target>& target, void (Owner::*action)())
    {
        static_assert(std::is_base_of_v<Owner, Target>);
        std::weak_ptr<Target> weak = target;
        addEntry(target.get(), [weak, action](UIGestureRecognizer&) {
            if (auto strong = weak.lock())
                (strong.get()->*action)();
        });
    }
    void addAction(std::function<void(UIGestureRecognizer&)> action);
    // Every action of the target (every action when null).
    void removeTarget(const void* target);

    State state() const { return m_state; }
    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    bool isEnabled() const { return m_enabled; }
    // Disabling cancels a gesture under way.
    void setEnabled(bool);

    std::weak_ptr<UIGestureRecognizerDelegate> delegate;
    // Whether the view's touches are cancelled once the gesture is recognized.
    bool cancelsTouchesInView { true };
    // Whether the view gets a touch's beginning only after this recognizer failed.
    bool delaysTouchesBegan { false };
    // This recognizer begins only once `other` failed, and fails when `other` recognizes, whenever
    // the two see the same touches.
    void requireToFail(const std::shared_ptr<UIGestureRecognizer>& other);
    bool requiresToFail(const UIGestureRecognizer& other) const;

    // The centroid of the recognizer's touches in `view`'s space (the window's when null).
    virtual CGPoint location(const UIView* view) const;
    std::size_t numberOfTouches() const { return m_touches.size(); }
    const std::vector<std::shared_ptr<UITouch>>& touches() const { return m_touches; }

    // What the window shows the recognizer; subclasses follow the touches and set their state.
    virtual void touchesBegan(const UITouches&, const UIEvent*) { }
    virtual void touchesMoved(const UITouches&, const UIEvent*) { }
    virtual void touchesEnded(const UITouches&, const UIEvent*) { }
    virtual void touchesCancelled(const UITouches&, const UIEvent*);

    // Whether the recognizer still waits after its touches ended (for a second tap).
    virtual bool waitsAfterTouchesEnd() const { return false; }

protected:
    UIGestureRecognizer() = default;

    // Moves to a new state, telling the window (which may refuse the beginning) and the targets.
    void setState(State);
    // Back to the possible state once a gesture is over; subclasses clear what they tracked.
    virtual void reset() { }

private:
    friend class UIGestureEnvironment;
    friend class UIView;
    struct Entry {
        const void* target { nullptr };
        std::function<void(UIGestureRecognizer&)> action;
    };
    void addEntry(const void* target, std::function<void(UIGestureRecognizer&)>);
    void sendActions();
    void resetToPossible();

    std::vector<Entry> m_entries;
    std::vector<std::weak_ptr<UIGestureRecognizer>> m_failureRequirements;
    std::weak_ptr<UIView> m_view;
    std::weak_ptr<UIGestureEnvironment> m_environment;
    std::vector<std::shared_ptr<UITouch>> m_touches;
    State m_state { State::possible };
    bool m_enabled { true };
};

} // namespace UIKit
