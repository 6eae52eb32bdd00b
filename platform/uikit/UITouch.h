#pragma once

// One finger on the screen. The screen (or a test) creates a touch on the view it hit, then moves and
// ends it; views read its location in any view's space.
#include "platform/uikit/UIGeometry.h"

#include <memory>

namespace UIKit {

class UIView;

class UITouch {
public:
    enum class Phase {
        began,
        moved,
        stationary,
        ended,
        cancelled,
    };

    // `location` is in the root space of `view`'s tree (the window's space).
    static std::shared_ptr<UITouch> create(
        const std::shared_ptr<UIView>& view, CGPoint location, double timestamp = 0);

    Phase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }
    std::shared_ptr<UIView> view() const { return m_view.lock(); }

    // In `view`'s bounds space; null for the root space.
    CGPoint location(const UIView* view) const;
    CGPoint previousLocation(const UIView* view) const;

    // The screen's side: a new position (root space) and phase.
    void update(CGPoint location, Phase, double timestamp);
    void setTapCount(int count) { m_tapCount = count; }

    UITouch(const std::shared_ptr<UIView>& view, CGPoint location, double timestamp);

private:
    std::weak_ptr<UIView> m_view;
    CGPoint m_location;
    CGPoint m_previousLocation;
    Phase m_phase { Phase::began };
    int m_tapCount { 1 };
    double m_timestamp { 0 };
};

} // namespace UIKit
