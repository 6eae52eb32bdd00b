/*
 * Keeps the layer tree and the geometry that links its coordinate spaces. Property setters put
 * their value into the model through change(), limiting it first where a range applies. Parents
 * own their sublayers by shared pointer and children point back with a raw m_superlayer, so each
 * insertion, removal and destruction has to keep both sides in step. Conversions climb these back
 * pointers to the root and come down again through an inverted transform.
 */
#include "platform/uikit/CALayer.h"

#include <algorithm>

namespace UIKit {

std::shared_ptr<CALayer> CALayer::create()
{
    return std::shared_ptr<CALayer>(new CALayer());
}

// Sublayers may live on through other owners, so their raw back pointers are cleared before they
// would dangle.
CALayer::~CALayer()
{
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void CALayer::setBounds(const CGRect& bounds)
{
    change([&](auto& model) { model.bounds = bounds; });
}

void CALayer::setPosition(CGPoint position)
{
    change([&](auto& model) { model.position = position; });
}

// The position stays as it is, so the frame moves: a layer 100 wide at position x 60 has its left
// edge at 10 with anchor 0.5 and at 60 with anchor 0.
void CALayer::setAnchorPoint(CGPoint anchorPoint)
{
    change([&](auto& model) { model.anchorPoint = anchorPoint; });
}

CGRect CALayer::frame() const
{
    return m_model.bounds.applying(transformToSuperlayer());
}

// Sets size and position only; the bounds origin and the transform stay, so frame() returns the
// same rectangle only while the transform is the identity. With anchor (0.5, 0.5), a frame at (10,
// 20) of 100 by 50 gives position (60, 45).
void CALayer::setFrame(const CGRect& frame)
{
    CGRect rect = frame.standardized();
    change([&](auto& model) {
        model.bounds.size = rect.size;
        model.position = { rect.origin.x + model.anchorPoint.x * rect.size.width,
            rect.origin.y + model.anchorPoint.y * rect.size.height };
    });
}

void CALayer::setAffineTransform(const CGAffineTransform& transform)
{
    change([&](auto& model) { model.transform = transform; });
}

void CALayer::setOpacity(CGFloat opacity)
{
    change([&](auto& model) { model.opacity = std::clamp(opacity, 0.0, 1.0); });
}

void CALayer::setHidden(bool hidden)
{
    change([&](auto& model) { model.isHidden = hidden; });
}

void CALayer::setBackgroundColor(std::optional<CoreGraphics::CGColor> color)
{
    change([&](auto& model) { model.backgroundColor = color; });
}

void CALayer::setCornerRadius(CGFloat radius)
{
    change([&](auto& model) { model.cornerRadius = std::max(radius, 0.0); });
}

void CALayer::setMaskedCorners(unsigned corners)
{
    // Bits outside the four-corner mask are dropped.
    change([&](auto& model) { model.maskedCorners = corners & CACornerMask::all; });
}

void CALayer::setBorderWidth(CGFloat width)
{
    change([&](auto& model) { model.borderWidth = std::max(width, 0.0); });
}

void CALayer::setBorderColor(const CoreGraphics::CGColor& color)
{
    change([&](auto& model) { model.borderColor = color; });
}

void CALayer::setShadowColor(std::optional<CoreGraphics::CGColor> color)
{
    change([&](auto& model) { model.shadowColor = color; });
}

void CALayer::setShadowOpacity(CGFloat opacity)
{
    change([&](auto& model) { model.shadowOpacity = std::clamp(opacity, 0.0, 1.0); });
}

void CALayer::setShadowOffset(CGSize offset)
{
    change([&](auto& model) { model.shadowOffset = offset; });
}

void CALayer::setShadowRadius(CGFloat radius)
{
    change([&](auto& model) { model.shadowRadius = std::max(radius, 0.0); });
}

void CALayer::setShadowPath(std::optional<CoreGraphics::CGPath> path)
{
    change([&](auto& model) { model.shadowPath = std::move(path); });
}

// A mask is owned apart from the sublayers: it leaves its old superlayer and gets no new one, so
// conversions treat it as the root of its own tree. Null removes the mask.
void CALayer::setMask(std::shared_ptr<CALayer> mask)
{
    if (mask)
        mask->removeFromSuperlayer();
    m_mask = std::move(mask);
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer)
{
    insertSublayer(layer, m_sublayers.size());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index)
{
    // Refuses a layer that is this one or one of its ancestors, since either would close a loop
    // that the upward walks could never leave.
    if (!layer || layer.get() == this || isDescendant(layer.get()))
        return;
    // Keep the layer alive while it moves, in case its old superlayer held the last reference.
    auto keep = layer;
    // The index refers to the list before the move. Moving A to 2 in A, B, C first takes A out, so
    // the index drops to 1 and the result is B, A, C, with A still just before C.
    if (layer->m_superlayer == this) {
        auto current = std::find(m_sublayers.begin(), m_sublayers.end(), layer) - m_sublayers.begin();
        if (static_cast<std::size_t>(current) < index)
            --index;
    }
    layer->removeFromSuperlayer();
    // Indexes past the end append.
    index = std::min(index, m_sublayers.size());
    // From here only `keep` is used, because `layer` may refer to the very list element that the
    // removal erased.
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->m_superlayer = this;
}

// An unknown sibling puts the layer on top. A layer named as its own sibling keeps its place,
// thanks to the index correction in insertSublayer().
void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    auto found
        = std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](auto& s) { return s.get() == sibling; });
    if (found == m_sublayers.end())
        addSublayer(layer);
    else
        insertSublayer(layer, static_cast<std::size_t>(found - m_sublayers.begin()));
}

void CALayer::insertSublayerAbove(const std::shared_ptr<CALayer>& layer, const CALayer* sibling)
{
    auto found
        = std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](auto& s) { return s.get() == sibling; });
    if (found == m_sublayers.end())
        addSublayer(layer);
    else
        insertSublayer(layer, static_cast<std::size_t>(found - m_sublayers.begin()) + 1);
}

void CALayer::removeFromSuperlayer()
{
    CALayer* superlayer = m_superlayer;
    if (!superlayer)
        return;
    // The back pointer is cleared first and the erase comes last, because the list may hold the
    // final reference and erasing it then destroys this layer.
    m_superlayer = nullptr;
    auto& siblings = superlayer->m_sublayers;
    auto found = std::find_if(siblings.begin(), siblings.end(), [&](auto& s) { return s.get() == this; });
    if (found != siblings.end())
        siblings.erase(found);
}

// Walks upwards from this layer and counts the layer itself as its own descendant; a null ancestor
// gives false.
bool CALayer::isDescendant(const CALayer* ancestor) const
{
    for (const CALayer* layer = this; layer; layer = layer->m_superlayer) {
        if (layer == ancestor)
            return true;
    }
    return false;
}

// Moves the anchor to the origin, applies the transform there, then moves the origin to the
// position, so rotation and scaling turn about the anchor. With bounds of 100 by 50, a centred
// anchor, position (60, 45) and no transform, (0, 0) goes to (-50, -25) and ends at (10, 20).
CGAffineTransform CALayer::transformToSuperlayer(const CALayerProperties& properties)
{
    const CGRect& bounds = properties.bounds;
    CGFloat anchorX = bounds.origin.x + properties.anchorPoint.x * bounds.size.width;
    CGFloat anchorY = bounds.origin.y + properties.anchorPoint.y * bounds.size.height;
    return CGAffineTransform::translation(-anchorX, -anchorY)
        .concatenating(properties.transform)
        .concatenating(CGAffineTransform::translation(properties.position.x, properties.position.y));
}

CGAffineTransform CALayer::transformToAncestor(const CALayer* ancestor) const
{
    CGAffineTransform transform;
    for (const CALayer* layer = this; layer && layer != ancestor; layer = layer->m_superlayer) {
        // With a null ancestor the climb ends in the root's own bounds space, leaving out the
        // root's position and transform.
        if (!layer->m_superlayer && ancestor == nullptr)
            break;
        transform = transform.concatenating(layer->transformToSuperlayer());
    }
    return transform;
}

const CALayer* CALayer::root() const
{
    const CALayer* layer = this;
    while (layer->m_superlayer)
        layer = layer->m_superlayer;
    return layer;
}

// Goes by way of the root's space, so both layers must be in the same tree for the result to mean
// anything. A null layer stands for the root's space.
CGPoint CALayer::convertTo(CGPoint point, const CALayer* layer) const
{
    CGPoint inRoot = point.applying(transformToAncestor(nullptr));
    if (!layer)
        return inRoot;
    return inRoot.applying(layer->transformToAncestor(nullptr).inverted());
}

CGPoint CALayer::convertFrom(CGPoint point, const CALayer* layer) const
{
    CGPoint inRoot = layer ? point.applying(layer->transformToAncestor(nullptr)) : point;
    return inRoot.applying(transformToAncestor(nullptr).inverted());
}

// Both steps are joined into one transform before the rectangle is mapped. A rectangle cannot hold
// a rotation, so mapping it twice could enlarge it to a bounding box twice.
CGRect CALayer::convertTo(const CGRect& rect, const CALayer* layer) const
{
    CGAffineTransform transform = transformToAncestor(nullptr);
    if (layer)
        transform = transform.concatenating(layer->transformToAncestor(nullptr).inverted());
    return rect.applying(transform);
}

CGRect CALayer::convertFrom(const CGRect& rect, const CALayer* layer) const
{
    CGAffineTransform transform = layer ? layer->transformToAncestor(nullptr) : CGAffineTransform {};
    return rect.applying(transform.concatenating(transformToAncestor(nullptr).inverted()));
}

void CALayer::setPresentation(std::optional<CALayerProperties> presentation)
{
    m_presentation = std::move(presentation);
}

// The base class only forwards to the delegate, so an override has to call it for the delegate's
// drawing to appear.
void CALayer::drawContents(cairo_t* cr)
{
    if (m_delegate)
        m_delegate->drawLayer(*this, cr);
}

// True means the layer may draw, not that it will: any override counts, even a gradient without
// colours. False means that drawContents() is not overridden and that no delegate reports drawing.
bool CALayer::drawsContents() const
{
    // g++ tells which function a virtual call would reach; other compilers count every layer as
    // drawing, which only costs time.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Function = void (*)(CALayer*, cairo_t*);
    auto& layer = const_cast<CALayer&>(*this);
    // Converting a bound member pointer to a plain function pointer is a g++ extension that
    // resolves the virtual call without making it. The const_cast is there only because
    // drawContents() is not const.
    if ((Function)(layer.*(&CALayer::drawContents)) != (Function)(&CALayer::drawContents))
        return true;
#pragma GCC diagnostic pop
    return m_delegate && m_delegate->drawsLayer(*this);
#else
    return true;
#endif
}

} // namespace UIKit
