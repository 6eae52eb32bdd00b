/*
 * Keeps a touch's current and previous positions in root space and converts them only when a view
 * asks, so the same touch can be read from different views.
 */
#include "platform/uikit/UITouch.h"

#include "platform/uikit/UIView.h"

namespace UIKit {

std::shared_ptr<UITouch> UITouch::create(
    const std::shared_ptr<UIView>& view, CGPoint location, double timestamp)
{
    return std::make_shared<UITouch>(view, location, timestamp);
}

UITouch::UITouch(const std::shared_ptr<UIView>& view, CGPoint location, double timestamp)
    : m_view(view)
    , m_location(location)
    , m_previousLocation(location)
    , m_timestamp(timestamp)
{ }

CGPoint UITouch::location(const UIView* view) const
{
    return view ? view->convertFrom(m_location, nullptr) : m_location;
}

CGPoint UITouch::previousLocation(const UIView* view) const
{
    return view ? view->convertFrom(m_previousLocation, nullptr) : m_previousLocation;
}

void UITouch::update(CGPoint location, Phase phase, double timestamp)
{
    // Saved before m_location is overwritten, or the previous position would be lost.
    m_previousLocation = m_location;
    m_location = location;
    m_phase = phase;
    m_timestamp = timestamp;
}

} // namespace UIKit
