#pragma once

// Recognizes a drag: it begins once the touches have moved far enough, changes with every move, and
// ends when they lift. The translation is measured from where the touches went down; the velocity
// comes from the samples of the last tenth of a second, reaching back to the sample before them when
// they all carry one time (moves read together after a long frame). A wheel or trackpad scroll
// drives it too when its allowed scroll types say so.
#include "platform/uikit/Gestures/UIGestureRecognizer.h"

#include <deque>

namespace UIKit {

struct UIScrollTypeMask {
    static constexpr unsigned none = 0;
    static constexpr unsigned discrete = 1 << 0; // a mouse wheel
    static constexpr unsigned continuous = 1 << 1; // a trackpad
    static constexpr unsigned all = discrete | continuous;
};

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UIPanGestureRecognizer> create();

    static constexpr CGFloat hysteresis = 10;
    static constexpr double velocitySampleSeconds = 0.1;

    std::size_t minimumNumberOfTouches { 1 };
    std::size_t maximumNumberOfTouches { static_cast<std::size_t>(-1) };
    unsigned allowedScrollTypesMask { UIScrollTypeMask::none };

    // Both as a vector in `view`'s space (its transform applies; its position does not).
    CGPoint translation(const UIView* view) const;
    void setTranslation(CGPoint, const UIView* view);
    CGPoint velocity(const UIView* view) const;

    CGPoint location(const UIView* view) const override;

    void touchesBegan(const UITouches&, const UIEvent*) override;
    void touchesMoved(const UITouches&, const UIEvent*) override;
    void touchesEnded(const UITouches&, const UIEvent*) override;

    // The window's side of scrolling: a scroll step of `delta` points (as a finger would move) at
    // `location` (window space), and the end of the scroll.
    bool acceptsScroll() const;
    void scrollBy(CGPoint delta, CGPoint location, double timestamp);
    void scrollEnded(double timestamp);
    bool isScrolling() const { return m_scrolling; }
    bool waitsAfterTouchesEnd() const override { return m_scrolling; }

protected:
    UIPanGestureRecognizer() = default;
    void reset() override;

private:
    struct Sample {
        double time { 0 };
        CGPoint point;
    };
    CGPoint currentPoint() const;
    void addSample(double time);
    double latestTime(const UITouches&) const;
    void followFingerCount();

    CGPoint m_start;
    std::deque<Sample> m_samples;
    bool m_scrolling { false };
    CGPoint m_scrollPoint;
    CGPoint m_scrollLocation;
    std::size_t m_lastTouchCount { 0 };
    CGPoint m_lastCentroid;
};

} // namespace UIKit
