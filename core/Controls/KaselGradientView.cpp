/*
 * Keeps a gradient layer in step with two colours and two positions. Each setter stores its value
 * and then calls updateGradient, which rewrites the layer's points and colours from the stored
 * state and asks for a redraw.
 */
#include "core/Controls/KaselGradientView.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KaselGradientView> KaselGradientView::createFromNib(const CGRect& frame)
{
    auto view = std::shared_ptr<KaselGradientView>(new KaselGradientView(frame));
    // The constructor does not pass the colours and positions to the layer, so this first call
    // does.
    view->updateGradient();
    return view;
}

KaselGradientView::KaselGradientView(const CGRect& frame)
    : UIView(frame, CAGradientLayer::create())
    , m_startColor(UIColor::create(0.11, 0.059, 0.843, 1))
    , m_endColor(UIColor::create(0.612, 0.035, 0.859, 1))
{ }

CAGradientLayer& KaselGradientView::gradientLayer() const
{
    // The cast holds because the constructor hands the base class a CAGradientLayer; another layer
    // type there would make it undefined.
    return static_cast<CAGradientLayer&>(*layer());
}

void KaselGradientView::setStartColor(std::shared_ptr<UIColor> color)
{
    m_startColor = std::move(color);
    updateGradient();
}

void KaselGradientView::setEndColor(std::shared_ptr<UIColor> color)
{
    m_endColor = std::move(color);
    updateGradient();
}

void KaselGradientView::setStartPosition(CGPoint position)
{
    m_startPosition = position;
    updateGradient();
}

void KaselGradientView::setEndPosition(CGPoint position)
{
    m_endPosition = position;
    updateGradient();
}

void KaselGradientView::updateGradient()
{
    auto& gradient = gradientLayer();
    gradient.startPoint = m_startPosition;
    gradient.endPoint = m_endPosition;
    auto colorOf = [](const std::shared_ptr<UIColor>& color) {
        return color ? color->cgColor() : CoreGraphics::CGColor::clear();
    };
    if (isGradientEnabled) {
        gradient.colors = { colorOf(m_startColor), colorOf(m_endColor) };
    } else {
        // The same colour at both stops gives a flat fill; a view without a background colour gets
        // clear.
        auto flat = colorOf(backgroundColor());
        gradient.colors = { flat, flat };
    }
    setNeedsDisplay();
}

} // namespace Kasels
