/*
 * Holds a switch's state and paints it from that state. A touch that ends close enough to the
 * control flips the state and then sends the action, while setOn changes it silently. Every setter
 * only marks the view for display; draw later builds the picture back to front as track, thumb
 * shadow, thumb and disabled veil.
 */
#include "platform/uikit/UISwitch.h"

#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/UIGraphicsContext.h"

namespace UIKit {

std::shared_ptr<UISwitch> UISwitch::create(CGPoint origin)
{
    return std::shared_ptr<UISwitch>(new UISwitch(origin));
}

UISwitch::UISwitch(CGPoint origin)
    : UIControl(CGRect { origin, size })
{ }

void UISwitch::setOn(bool on, bool)
{
    m_on = on;
    setNeedsDisplay();
}

void UISwitch::setOnTintColor(std::shared_ptr<UIColor> color)
{
    m_onTintColor = std::move(color);
    setNeedsDisplay();
}

void UISwitch::setThumbTintColor(std::shared_ptr<UIColor> color)
{
    m_thumbTintColor = std::move(color);
    setNeedsDisplay();
}

void UISwitch::endTracking(UITouch* touch, const UIEvent*)
{
    // A negative inset grows the bounds by touchSlop on each side, so a finger lifted slightly
    // outside still counts. A null touch or one farther away leaves the state alone.
    if (touch && bounds().insetBy(-touchSlop, -touchSlop).contains(touch->location(this))) {
        // Flipped before the actions go out, so handlers that read isOn() get the new value.
        m_on = !m_on;
        setNeedsDisplay();
        sendActions(Event::valueChanged);
    }
}

void UISwitch::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    // The platform's proportions, whatever the bounds: a 51 × 31 capsule at the top left.
    CGRect track { 0, 0, size.width, size.height };
    auto trackColor = m_on ? (m_onTintColor ? m_onTintColor : UIColor::systemGreen())
                           : UIColor::create(0.47, 0.47, 0.5, 0.16);
    cairo_new_path(cr);
    appendRoundedRect(cr, track, size.height / 2);
    setSourceColor(cr, trackColor->cgColor());
    cairo_fill(cr);

    const CGFloat diameter = 27;
    // The thumb keeps a 2-point margin: x is 51 - 27 - 2 = 22 when on and 2 when off, and 2 + 27 +
    // 2 fills the height of 31.
    CGRect thumb { m_on ? size.width - diameter - 2 : 2, 2, diameter, diameter };
    cairo_save(cr);
    cairo_new_path(cr);
    appendRoundedRect(cr, thumb.offsetBy(0, 1.5), diameter / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    appendRoundedRect(cr, thumb, diameter / 2);
    setSourceColor(cr, (m_thumbTintColor ? m_thumbTintColor : UIColor::white())->cgColor());
    cairo_fill(cr);
    // Painted last, so the half-opaque white pales track and thumb alike.
    if (!isEnabled()) {
        cairo_new_path(cr);
        appendRoundedRect(cr, track, size.height / 2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_fill(cr);
    }
}

} // namespace UIKit
