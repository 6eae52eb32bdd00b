#pragma once

// Recognizes a quick straight stroke in one of the allowed directions.
#include "platform/uikit/Gestures/UIGestureRecognizer.h"

namespace UIKit {

struct UISwipeGestureRecognizerDirection {
    static constexpr unsigned right = 1 << 0;
    static constexpr unsigned left = 1 << 1;
    static constexpr unsigned up = 1 << 2;
    static constexpr unsigned down = 1 << 3;
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UISwipeGestureRecognizer> create();

    unsigned direction { UISwipeGestureRecognizerDirection::right };
    int numberOfTouchesRequired { 1 };
    // The stroke must cover this distance within the time, mostly along one axis.
    static constexpr CGFloat minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;

    void touchesBegan(const UITouches&, const UIEvent*) override;
    void touchesMoved(const UITouches&, const UIEvent*) override;

protected:
    UISwipeGestureRecognizer() = default;

private:
    CGPoint m_start;
    double m_startTime { 0 };
};

} // namespace UIKit
