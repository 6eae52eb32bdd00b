#pragma once

// The window's bookkeeping between touches, gesture recognizers and views: which recognizers see a
// touch, which recognizer keeps which other from recognizing, and when the touched view gets, is
// denied, or gets later, the touch's events.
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
    bool isDelayed(const Tracked&) const;
    void flushDelayedBegins(const UIEvent* event);
    void finishTouch(const std::shared_ptr<UITouch>&, bool cancelled, const UIEvent&);
    void settle(UIGestureRecognizer&);

    std::vector<Tracked> m_tracked;
    const UIEvent* m_currentEvent { nullptr };
};

} // namespace UIKit
