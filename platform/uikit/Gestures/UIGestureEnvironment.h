#pragma once

// The window's bookkeeping between touches, gesture recognizers and views: which recognizers see a
// touch, which recognizer keeps which other from recognizing or waits for it to fail, and when the
// touched view gets, is denied, or gets later, the touch's events.
#include "platform/uikit/Gestures/UIGestureRecognizer.h"

#include <memory>
#include <vector>

namespace UIKit {

class UIGestureEnvironment : public std::enable_shared_from_this<UIGestureEnvironment> {
public:
    static std::shared_ptr<UIGestureEnvironment> create();

    // `touch` began on its view (the hit view); the recognizers of that view and its ancestors see
    // it first, nearest first.
    void touchBegan(const std::shared_ptr<UITouch>&, const UIEvent&);
    void touchMoved(const std::shared_ptr<UITouch>&, const UIEvent&);
    void touchEnded(const std::shared_ptr<UITouch>&, const UIEvent&);
    void touchCancelled(const std::shared_ptr<UITouch>&, const UIEvent&);
    bool isTracking(const UITouch*) const;

    // From recognizers: whether `recognizer` may leave the possible state now; and what follows
    // once it changed state.
    bool mayBegin(UIGestureRecognizer& recognizer);
    // Whether `recognizer`, about to move to `wanted`, must wait for a recognizer it requires to fail;
    // if so it is held and moves there once those failed (or fails when one recognizes).
    bool holdsUntilFailures(UIGestureRecognizer& recognizer, UIGestureRecognizer::State wanted);
    void stateDidChange(UIGestureRecognizer&, UIGestureRecognizer::State old);

private:
    struct Tracked {
        std::shared_ptr<UITouch> touch;
        std::vector<std::weak_ptr<UIGestureRecognizer>> recognizers;
        bool cancelledForView { false };
        bool beganDelivered { false };
        bool endedPending { false };
    };
    Tracked* find(const UITouch*);
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizersOf(const Tracked&) const;
    // Recognizers that share a touch with `recognizer`.
    std::vector<std::shared_ptr<UIGestureRecognizer>> rivalsOf(const UIGestureRecognizer&) const;
    static bool simultaneous(UIGestureRecognizer&, UIGestureRecognizer&);
    // Whether `waiting` may begin only after `other` failed.
    static bool requiresFailure(UIGestureRecognizer& waiting, UIGestureRecognizer& other);
    bool isHeld(const UIGestureRecognizer&) const;
    void releaseHeld(UIGestureRecognizer& changed);
    bool isDelayed(const Tracked&) const;
    void flushDelayedBegins(const UIEvent* event);
    void finishTouch(const std::shared_ptr<UITouch>&, bool cancelled, const UIEvent&);
    void settle(UIGestureRecognizer&);

    struct Held {
        std::weak_ptr<UIGestureRecognizer> recognizer;
        UIGestureRecognizer::State wanted;
    };
    std::vector<Tracked> m_tracked;
    std::vector<Held> m_held;
    const UIEvent* m_currentEvent { nullptr };
};

} // namespace UIKit
