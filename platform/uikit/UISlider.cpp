/*
 * Holds a value within a range and turns it into a thumb position and back. thumbRect and valueAt
 * are inverses, and both must use the same travel, the width less one thumb diameter, or the thumb
 * would drift from the finger. While a touch is tracked, track converts its position and stores
 * the value through setValue, which clamps it and asks for a redraw. Actions are sent only from
 * tracking, either at each change or once at the end.
 */
#include "platform/uikit/UISlider.h"

#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>

namespace UIKit {

std::shared_ptr<UISlider> UISlider::create(const CGRect& frame)
{
    return std::shared_ptr<UISlider>(new UISlider(frame));
}

UISlider::UISlider(const CGRect& frame)
    : UIControl(frame)
{ }

void UISlider::setValue(float value, bool)
{
    // std::clamp needs its bounds in order, which the inner max guarantees.
    m_value = std::clamp(value, m_minimumValue, std::max(m_minimumValue, m_maximumValue));
    setNeedsDisplay();
}

void UISlider::setMinimumValue(float value)
{
    m_minimumValue = value;
    // Pushes the maximum along when the minimum passes it: from 0...1, a minimum of 5 gives 5...5,
    // and setValue then brings the value to 5.
    m_maximumValue = std::max(m_maximumValue, value);
    setValue(m_value);
}

void UISlider::setMaximumValue(float value)
{
    m_maximumValue = value;
    m_minimumValue = std::min(m_minimumValue, value);
    setValue(m_value);
}

CGRect UISlider::thumbRect(float value) const
{
    CGRect b = bounds();
    float range = m_maximumValue - m_minimumValue;
    // An empty range puts the thumb at the left end instead of dividing by zero. In bounds 228
    // wide the travel is 200, so 0.25 in 0...1 puts the thumb's left edge at 50 and its centre at
    // 64.
    double fraction = range > 0 ? (value - m_minimumValue) / range : 0;
    CGFloat travel = std::max(b.size.width - thumbDiameter, 0.0);
    return { b.origin.x + travel * fraction, b.origin.y + (b.size.height - thumbDiameter) / 2, thumbDiameter,
        thumbDiameter };
}

float UISlider::valueAt(CGFloat x) const
{
    CGRect b = bounds();
    // The tiny minimum avoids a division by zero when the slider is no wider than its thumb. At
    // 228 wide, x = 64 gives (64 - 14) / 200 = 0.25.
    CGFloat travel = std::max(b.size.width - thumbDiameter, 1e-9);
    double fraction = std::clamp((x - b.origin.x - thumbDiameter / 2) / travel, 0.0, 1.0);
    return static_cast<float>(m_minimumValue + fraction * (m_maximumValue - m_minimumValue));
}

bool UISlider::beginTracking(UITouch& touch, const UIEvent*)
{
    CGPoint point = touch.location(this);
    CGRect thumb = thumbRect(m_value);
    // Only the thumb (with a little room around it) can be taken.
    if (!thumb.insetBy(-10, -10).contains(point))
        return false;
    // Taken at 70 with the thumb's centre at 64, the offset is 6; track subtracts it, so the value
    // holds until the finger moves.
    m_grabOffset = point.x - (thumb.origin.x + thumbDiameter / 2);
    m_changedWhileTracking = false;
    return true;
}

void UISlider::track(UITouch& touch)
{
    float value = valueAt(touch.location(this).x - m_grabOffset);
    if (value == m_value)
        return;
    setValue(value);
    m_changedWhileTracking = true;
    if (isContinuous)
        sendActions(Event::valueChanged);
}

bool UISlider::continueTracking(UITouch& touch, const UIEvent*)
{
    track(touch);
    return true;
}

void UISlider::endTracking(UITouch* touch, const UIEvent*)
{
    if (touch)
        track(*touch);
    // Runs for a null touch too, so changes made earlier in the drag are still reported. A
    // continuous slider has already sent its own from track.
    if (!isContinuous && m_changedWhileTracking)
        sendActions(Event::valueChanged);
}

void UISlider::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    CGRect b = bounds();
    CGRect thumb = thumbRect(m_value);
    CGFloat trackY = b.origin.y + b.size.height / 2 - 2;
    CGFloat split = thumb.midX();
    auto minimum = minimumTrackTintColor ? minimumTrackTintColor : tintColor();
    auto maximum = maximumTrackTintColor ? maximumTrackTintColor : UIColor::create(0.47, 0.47, 0.5, 0.2);
    cairo_new_path(cr);
    appendRoundedRect(cr, { b.origin.x, trackY, b.size.width, 4 }, 2);
    setSourceColor(cr, maximum->cgColor());
    cairo_fill(cr);
    // The filled part is the whole rounded track again, clipped at the thumb's centre: its left
    // end stays round and the straight cut lies under the thumb. The restore lifts the clip,
    // without which the thumb would be cut in half.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, b.origin.x, trackY, split - b.origin.x, 4);
    cairo_clip(cr);
    cairo_new_path(cr);
    appendRoundedRect(cr, { b.origin.x, trackY, b.size.width, 4 }, 2);
    setSourceColor(cr, minimum->cgColor());
    cairo_fill(cr);
    cairo_restore(cr);

    cairo_new_path(cr);
    appendRoundedRect(cr, thumb.offsetBy(0, 1.5), thumbDiameter / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_fill(cr);
    cairo_new_path(cr);
    appendRoundedRect(cr, thumb, thumbDiameter / 2);
    setSourceColor(cr, (thumbTintColor ? thumbTintColor : UIColor::white())->cgColor());
    cairo_fill(cr);
}

} // namespace UIKit
