/*
 * Measures and draws text through a TextLayout built anew for each call, with plain strings first
 * wrapped as attributed ones. Drawing goes to the current graphics context and does nothing when
 * there is none.
 */
#include "platform/uikit/NSStringDrawing.h"

#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIGraphicsContext.h"

namespace UIKit {

CGSize NSStringDrawing::size(const std::string& text, const TextAttributes& attributes)
{
    return size(NSAttributedString(text, attributes));
}

CGSize NSStringDrawing::size(const NSAttributedString& text)
{
    // Default options set no wrapping width.
    return TextLayout(text, {}).size();
}

CGRect NSStringDrawing::boundingRect(const NSAttributedString& text, CGSize size)
{
    TextLayoutOptions options;
    options.width = size.width;
    options.maximumHeight = size.height;
    return { { 0, 0 }, TextLayout(text, options).size() };
}

void NSStringDrawing::draw(const std::string& text, const CGRect& rect, const TextAttributes& attributes)
{
    draw(NSAttributedString(text, attributes), rect);
}

void NSStringDrawing::draw(const NSAttributedString& text, const CGRect& rect)
{
    auto* context = UIGraphicsGetCurrentContext();
    // Negative sizes are turned into positive ones first, so only a rectangle without area is
    // skipped.
    CGRect r = rect.standardized();
    if (!context || r.isEmpty())
        return;
    TextLayoutOptions options;
    options.width = r.size.width;
    options.maximumHeight = r.size.height;
    TextLayout layout(text, options);
    cairo_t* cr = context->cairo();
    cairo_save(cr);
    // Cairo's save and restore do not cover the path, so one left by earlier drawing would
    // otherwise become part of the clip. Any such path is lost to the caller.
    cairo_new_path(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(cr);
    layout.draw(cr, r.origin);
    cairo_restore(cr);
}

void NSStringDrawing::draw(const std::string& text, CGPoint point, const TextAttributes& attributes)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    // Unlike the rectangle version, this one adds no clip.
    TextLayout(NSAttributedString(text, attributes), {}).draw(context->cairo(), point);
}

} // namespace UIKit
