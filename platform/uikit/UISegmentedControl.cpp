/*
 * Keeps a list of segments and the index of the selected one, and draws both with cairo. Every
 * method that adds or removes segments also corrects the index, so the selection stays on the same
 * segment or is cleared. Drawing and hit testing both take their geometry from segmentRect, so
 * what is seen is what is touched. A touch goes from endTracking through segmentAt to
 * setSelectedSegmentIndex, and only that path sends an action; calls from code change the state
 * silently.
 */
#include "platform/uikit/UISegmentedControl.h"

#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

std::shared_ptr<UISegmentedControl> UISegmentedControl::create(const std::vector<std::string>& items)
{
    // The constructor is protected, so std::make_shared could not reach it. The size can only be
    // measured once the segments are in, so the frame is set afterwards.
    auto control = std::shared_ptr<UISegmentedControl>(new UISegmentedControl(items));
    CGRect frame = control->frame();
    frame.size = control->intrinsicContentSize();
    control->setFrame(frame);
    return control;
}

UISegmentedControl::UISegmentedControl(const std::vector<std::string>& items)
    : UIControl(CGRect {})
{
    for (const auto& item : items)
        m_segments.push_back({ item, nullptr, true });
}

void UISegmentedControl::setSelectedSegmentIndex(int index)
{
    m_selectedIndex = index >= 0 && static_cast<std::size_t>(index) < m_segments.size() ? index : noSegment;
    setNeedsDisplay();
}

void UISegmentedControl::insertSegment(const std::string& title, std::size_t index, bool)
{
    // An index past the end appends.
    index = std::min(index, m_segments.size());
    m_segments.insert(
        m_segments.begin() + static_cast<std::ptrdiff_t>(index), Segment { title, nullptr, true });
    // Keeps the selection on the same segment: with 1 selected, inserting at 1 moves the selection
    // to 2, while inserting at 2 leaves it at 1.
    if (m_selectedIndex != noSegment && static_cast<std::size_t>(m_selectedIndex) >= index)
        ++m_selectedIndex;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UISegmentedControl::insertSegment(std::shared_ptr<UIImage> image, std::size_t index, bool)
{
    // The title overload does the insertion and the selection shift; the placeholder title is then
    // swapped for the image.
    insertSegment(std::string(), index);
    // The list has grown by one, so size() - 1 is the old size and the clamp finds the same place:
    // with 3 segments and index 9, the insertion went to 3 and min(9, 3) is 3.
    index = std::min(index, m_segments.size() - 1);
    m_segments[index].title.reset();
    m_segments[index].image = std::move(image);
}

void UISegmentedControl::removeSegment(std::size_t index, bool)
{
    if (index >= m_segments.size())
        return;
    m_segments.erase(m_segments.begin() + static_cast<std::ptrdiff_t>(index));
    // With 2 selected, removing 2 clears the selection and removing 0 moves it to 1. noSegment is
    // -1, so it matches neither branch and stays.
    if (m_selectedIndex == static_cast<int>(index))
        m_selectedIndex = noSegment;
    else if (m_selectedIndex > static_cast<int>(index))
        --m_selectedIndex;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UISegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selectedIndex = noSegment;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UISegmentedControl::setTitle(const std::string& title, std::size_t index)
{
    if (index >= m_segments.size())
        return;
    m_segments[index].title = title;
    // A segment shows a title or an image, not both. Since draw and the measuring look at the
    // title first, setImage has to drop the title in the same way.
    m_segments[index].image.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::optional<std::string> UISegmentedControl::titleForSegment(std::size_t index) const
{
    return index < m_segments.size() ? m_segments[index].title : std::nullopt;
}

void UISegmentedControl::setImage(std::shared_ptr<UIImage> image, std::size_t index)
{
    if (index >= m_segments.size())
        return;
    m_segments[index].image = std::move(image);
    m_segments[index].title.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UISegmentedControl::imageForSegment(std::size_t index) const
{
    return index < m_segments.size() ? m_segments[index].image : nullptr;
}

void UISegmentedControl::setEnabled(bool enabled, std::size_t index)
{
    // Disabling does not clear the selection, and setSelectedSegmentIndex can still choose a
    // disabled segment; only touches are refused, in endTracking.
    if (index < m_segments.size())
        m_segments[index].enabled = enabled;
    setNeedsDisplay();
}

bool UISegmentedControl::isEnabledForSegment(std::size_t index) const
{
    return index < m_segments.size() && m_segments[index].enabled;
}

void UISegmentedControl::setTitleTextAttributes(const TextAttributes& attributes, unsigned state)
{
    // Any state with the selected bit goes to the selected pair, and every other state overwrites
    // the normal pair. Font and colour are replaced together, so one left null falls back as
    // titleFont and titleColor decide.
    if (state & State::selected) {
        m_selectedFont = attributes.font;
        m_selectedColor = attributes.foregroundColor;
    } else {
        m_normalFont = attributes.font;
        m_normalColor = attributes.foregroundColor;
    }
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::shared_ptr<UIFont> UISegmentedControl::titleFont(bool selected) const
{
    // A font set for the normal state also serves the selected segment when that has none of its
    // own; the semibold and medium system fonts come in only when neither applies.
    if (selected && m_selectedFont)
        return m_selectedFont;
    if (m_normalFont)
        return m_normalFont;
    return UIFont::systemFont(13, selected ? UIFont::Weight::semibold : UIFont::Weight::medium);
}

std::shared_ptr<UIColor> UISegmentedControl::titleColor(bool selected) const
{
    if (selected && m_selectedColor)
        return m_selectedColor;
    return m_normalColor ? m_normalColor : UIColor::label();
}

CGSize UISegmentedControl::intrinsicContentSize() const
{
    // Segments share the width equally, each as wide as the widest content needs.
    CGFloat widest = 0;
    for (const auto& segment : m_segments) {
        CGFloat width = 0;
        // Every title is measured in the selected font, whichever segment is selected, so that
        // changing the selection does not change the control's size.
        if (segment.title)
            width = TextLayout(NSAttributedString(*segment.title), { .font = titleFont(true) }).size().width;
        else if (segment.image)
            width = segment.image->size().width;
        widest = std::max(widest, std::ceil(width));
    }
    // Each segment gets 28 points on top of the widest content. A widest title of 40.2 rounds up
    // to 41, so three segments take (41 + 28) * 3 = 207. Without segments the width is 0.
    return { (widest + 28) * static_cast<CGFloat>(m_segments.size()), height };
}

CGRect UISegmentedControl::segmentRect(std::size_t index) const
{
    CGRect b = bounds();
    // The check avoids dividing by zero when there are no segments. In bounds 300 wide with three
    // segments, each is 100 wide and index 1 starts at 100.
    CGFloat width = m_segments.empty() ? 0 : b.size.width / static_cast<CGFloat>(m_segments.size());
    return { b.origin.x + width * static_cast<CGFloat>(index), b.origin.y, width, b.size.height };
}

int UISegmentedControl::segmentAt(CGPoint point) const
{
    for (std::size_t index = 0; index < m_segments.size(); ++index) {
        if (segmentRect(index).contains(point))
            return static_cast<int>(index);
    }
    return noSegment;
}

void UISegmentedControl::endTracking(UITouch* touch, const UIEvent*)
{
    if (!touch)
        return;
    // The segment under the finger when it lifts counts, not the one where the touch began.
    // Outside the segments, on a disabled one or on the one already selected, nothing changes and
    // nothing is sent.
    int index = segmentAt(touch->location(this));
    if (index == noSegment || !m_segments[static_cast<std::size_t>(index)].enabled
        || index == m_selectedIndex)
        return;
    // The index is set before the actions go out, so a handler reading selectedSegmentIndex sees
    // the new one.
    setSelectedSegmentIndex(index);
    sendActions(Event::valueChanged);
}

void UISegmentedControl::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    CGRect b = bounds();
    // The default grey track is drawn only when no background colour has been set.
    if (!backgroundColor()) {
        cairo_new_path(cr);
        appendRoundedRect(cr, b, 9);
        setSourceColor(cr, CoreGraphics::CGColor { 0.463, 0.463, 0.502, 0.12 });
        cairo_fill(cr);
    }
    for (std::size_t index = 0; index < m_segments.size(); ++index) {
        CGRect rect = segmentRect(index);
        bool selected = static_cast<int>(index) == m_selectedIndex;
        if (selected) {
            CGRect pill = rect.insetBy(2, 2);
            cairo_new_path(cr);
            // The shadow is the same pill one point lower, painted first so that the pill covers
            // all but its lower rim.
            appendRoundedRect(cr, pill.offsetBy(0, 1), 7);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
            cairo_fill(cr);
            cairo_new_path(cr);
            appendRoundedRect(cr, pill, 7);
            setSourceColor(
                cr, (selectedSegmentTintColor ? selectedSegmentTintColor : UIColor::white())->cgColor());
            cairo_fill(cr);
        } else if (index > 0 && static_cast<int>(index) - 1 != m_selectedIndex) {
            cairo_new_path(cr);
            cairo_rectangle(cr, rect.origin.x - 0.5, rect.origin.y + 8, 1, rect.size.height - 16);
            cairo_set_source_rgba(cr, 0.24, 0.24, 0.26, 0.3);
            cairo_fill(cr);
        }
        const auto& segment = m_segments[index];
        // A disabled control dims every segment, and a disabled segment dims itself.
        CGFloat alpha = segment.enabled && isEnabled() ? 1 : 0.35;
        if (segment.title) {
            // The 8 points are a margin of 4 on each side, matching the offset of 4 where the
            // layout is drawn.
            TextLayoutOptions options { .width = rect.size.width - 8,
                .numberOfLines = 1,
                .lineBreakMode = NSLineBreakMode::byTruncatingTail,
                .alignment = NSTextAlignment::center,
                .font = titleFont(selected) };
            auto color = titleColor(selected);
            // Multiplied, so a translucent colour keeps its own alpha: 0.5 on a disabled segment
            // becomes 0.175.
            options.textColor = color->withAlphaComponent(color->alpha() * alpha);
            TextLayout layout(NSAttributedString(*segment.title), options);
            layout.draw(
                cr, { rect.origin.x + 4, rect.origin.y + (rect.size.height - layout.size().height) / 2 });
        } else if (segment.image) {
            CGSize size = segment.image->size();
            // The image is centred at its own size, not scaled to the segment.
            CGRect imageRect { rect.midX() - size.width / 2, rect.midY() - size.height / 2, size.width,
                size.height };
            bool tinted = segment.image->renderingMode() != UIImage::RenderingMode::alwaysOriginal;
            segment.image->draw(cr, imageRect, tinted ? titleColor(selected) : nullptr, alpha);
        }
    }
}

} // namespace UIKit
