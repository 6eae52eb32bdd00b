#pragma once

// Recognizes a number of taps (touch down and up without straying), each following the last within
// a short interval.
#include "platform/uikit/Gestures/UIGestureRecognizer.h"

namespace UIKit {

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UITapGestureRecognizer> create();

    int numberOfTapsRequired { 1 };
    int numberOfTouchesRequired { 1 };
    // How far a touch may move and still tap, and how long the next tap may take to begin.
    static constexpr CGFloat allowableMovement = 10;
    static constexpr double maximumIntervalBetweenTaps = 0.35;

    void touchesBegan(const UITouches&, const UIEvent*) override;
    void touchesMoved(const UITouches&, const UIEvent*) override;
    void touchesEnded(const UITouches&, const UIEvent*) override;
    bool waitsAfterTouchesEnd() const override { return m_taps > 0; }

protected:
    UITapGestureRecognizer() = default;
    void reset() override;

private:
    int m_taps { 0 };
    int m_maximumTouches { 0 };
    CGPoint m_start;
    unsigned m_generation { 0 };
};

} // namespace UIKit
