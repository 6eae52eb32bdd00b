/*
 * Draws each accessory mark as filled shapes in a view whose frame gets the mark's own size at
 * construction. One table gives that size and another the wider strip to set aside for it, so a
 * new type needs an entry in both and a case in the drawing switch. Chevrons take the tertiary
 * label colour, while the check mark and info circle follow the view's tint.
 */
#include "platform/uikit/Lists/UITableViewCellAccessory.h"

#include "platform/uikit/UIBezierPath.h"

#include <cmath>

namespace UIKit {

using AccessoryType = UITableViewCell::AccessoryType;

namespace {

CGSize markSize(AccessoryType type)
{
    switch (type) {
    case AccessoryType::disclosureIndicator:
        return { 8, 13 };
    case AccessoryType::checkmark:
        return { 14, 12 };
    case AccessoryType::detailButton:
        return { 22, 22 };
    case AccessoryType::detailDisclosureButton:
        return { 42, 22 };
    case AccessoryType::none:
        break;
    }
    // No accessory gives an empty size, so such a view has no area.
    return {};
}

// A stroke of `width` from a to b as a filled quadrilateral, so no line-width state is needed.
UIBezierPath segment(CGPoint a, CGPoint b, CGFloat width)
{
    // The offset is the line's normal scaled to half the width. From (0, 0) to (3, 4) with width
    // 2, the length is 5 and the offset (-0.8, 0.6), so the corners lie 1 point to either side. A
    // line of no length gets a zero offset instead of a division by zero.
    CGFloat dx = b.x - a.x;
    CGFloat dy = b.y - a.y;
    CGFloat length = std::hypot(dx, dy);
    CGFloat nx = length > 0 ? -dy / length * width / 2 : 0;
    CGFloat ny = length > 0 ? dx / length * width / 2 : 0;
    UIBezierPath path;
    path.move({ a.x + nx, a.y + ny });
    path.addLine({ b.x + nx, b.y + ny });
    path.addLine({ b.x - nx, b.y - ny });
    path.addLine({ a.x - nx, a.y - ny });
    path.close();
    return path;
}

void drawInfoCircle(const CGRect& rect, const UIColor& tint)
{
    tint.setFill();
    UIBezierPath ring = UIBezierPath::ovalIn(rect);
    ring.fill();
    // The ring is a tinted disc with a white one, 1.5 points smaller on each side, painted over
    // it. The order matters, and the inside is opaque white whatever lies behind.
    UIColor::white()->setFill();
    UIBezierPath::ovalIn(rect.insetBy(1.5, 1.5)).fill();
    tint.setFill();
    // The dot and stem sit at fixed distances from the top, which suit a circle 22 points high:
    // the dot covers 5 to 7.5 and the stem 9 to 17.
    UIBezierPath::ovalIn({ rect.midX() - 1.25, rect.minY() + 5, 2.5, 2.5 }).fill();
    UIBezierPath::rect({ rect.midX() - 1, rect.minY() + 9, 2, 8 }).fill();
}

} // namespace

std::shared_ptr<UITableViewCellAccessory> UITableViewCellAccessory::create(AccessoryType type)
{
    return std::shared_ptr<UITableViewCellAccessory>(new UITableViewCellAccessory(type));
}

UITableViewCellAccessory::UITableViewCellAccessory(AccessoryType type)
    : UIView({ { 0, 0 }, markSize(type) })
    , m_type(type)
{
    // The mark is only a picture and takes no touches itself.
    isUserInteractionEnabled = false;
}

// Each area is the mark's width plus 26 points of margin, such as 8 + 26 = 34 for the chevron.
// Change it together with markSize.
CGFloat UITableViewCellAccessory::areaWidth(AccessoryType type)
{
    switch (type) {
    case AccessoryType::none:
        return 0;
    case AccessoryType::disclosureIndicator:
        return 34;
    case AccessoryType::checkmark:
        return 40;
    case AccessoryType::detailButton:
        return 48;
    case AccessoryType::detailDisclosureButton:
        return 68;
    }
    return 0;
}

void UITableViewCellAccessory::draw(CGRect)
{
    CGRect rect = bounds();
    switch (m_type) {
    case AccessoryType::none:
        return;
    case AccessoryType::disclosureIndicator:
        UIColor::tertiaryLabel()->setFill();
        // In the 8 by 13 bounds the strokes run (1.5, 1.5) to (6.5, 6.5) to (1.5, 11.5). The inset
        // keeps the 2-point strokes from being cut at the edges.
        segment({ rect.minX() + 1.5, rect.minY() + 1.5 }, { rect.maxX() - 1.5, rect.midY() }, 2).fill();
        segment({ rect.maxX() - 1.5, rect.midY() }, { rect.minX() + 1.5, rect.maxY() - 1.5 }, 2).fill();
        return;
    case AccessoryType::checkmark:
        tintColor()->setFill();
        segment({ rect.minX() + 1, rect.midY() }, { rect.minX() + 5, rect.maxY() - 1.5 }, 2).fill();
        segment({ rect.minX() + 5, rect.maxY() - 1.5 }, { rect.maxX() - 1, rect.minY() + 1 }, 2).fill();
        return;
    case AccessoryType::detailButton:
        drawInfoCircle(rect, *tintColor());
        return;
    case AccessoryType::detailDisclosureButton:
        // The circle takes the first 22 of the 42 points, and the chevron spans 34.5 to 40.5.
        drawInfoCircle({ rect.minX(), rect.minY(), 22, 22 }, *tintColor());
        UIColor::tertiaryLabel()->setFill();
        segment({ rect.maxX() - 7.5, rect.midY() - 5 }, { rect.maxX() - 1.5, rect.midY() }, 2).fill();
        segment({ rect.maxX() - 1.5, rect.midY() }, { rect.maxX() - 7.5, rect.midY() + 5 }, 2).fill();
        return;
    }
}

} // namespace UIKit
