#pragma once

// The display the windows are shown on: a portrait phone screen of 390 × 844 points, with the
// status bar and the home indicator as its unsafe edges. The screen backend (platform/shell) sets the
// scale it draws at.
#include "platform/uikit/UIGeometry.h"

#include <memory>

namespace UIKit {

class UIScreen {
public:
    static std::shared_ptr<UIScreen> main();

    static constexpr CGSize phoneSize { 390, 844 };
    static constexpr CGFloat statusBarHeight = 47;
    static constexpr CGFloat homeIndicatorHeight = 34;

    CGRect bounds() const { return { { 0, 0 }, m_size }; }
    // Pixels per point of what the screen shows.
    CGFloat scale() const { return m_scale; }
    // The edges bars and the home indicator cover.
    UIEdgeInsets safeAreaInsets() const { return m_safeAreaInsets; }

    // The backend's side.
    void setScale(CGFloat scale) { m_scale = scale > 0 ? scale : 1; }
    void setSize(CGSize size) { m_size = size; }
    void setSafeAreaInsets(UIEdgeInsets insets) { m_safeAreaInsets = insets; }

    UIScreen() = default;

private:
    CGSize m_size { phoneSize };
    CGFloat m_scale { 2 };
    UIEdgeInsets m_safeAreaInsets { statusBarHeight, 0, homeIndicatorHeight, 0 };
};

} // namespace UIKit
