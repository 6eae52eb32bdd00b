#pragma once

// Recognizes a touch held still for a while: it begins after the minimum duration, changes as the
// touch then moves, and ends when it lifts.
#include "platform/uikit/Gestures/UIGestureRecognizer.h"

namespace UIKit {

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UILongPressGestureRecognizer> create();

    double minimumPressDuration { 0.5 };
    CGFloat allowableMovement { 10 };
    int numberOfTouchesRequired { 1 };

    void touchesBegan(const UITouches&, const UIEvent*) override;
    void touchesMoved(const UITouches&, const UIEvent*) override;
    void touchesEnded(const UITouches&, const UIEvent*) override;

protected:
    UILongPressGestureRecognizer() = default;
    void reset() override { ++m_generation; }

private:
    CGPoint m_start;
    unsigned m_generation { 0 };
};

} // namespace UIKit
