#pragma once

// A node of the tree that is drawn: geometry in its superlayer's space, a background, rounded
// corners, a border, a shadow, clipping, a mask, and sublayers. A view owns one layer and is its
// delegate; layers can also be made and added on their own.
#include "platform/uikit/CALayerProperties.h"

#include <cairo.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class CALayer;

// What a layer asks of the view that owns it.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;
    // Draws the owner's own content into `cr`, whose user space is the layer's bounds space.
    virtual void drawLayer(CALayer&, cairo_t* cr) = 0;
    // False when drawLayer is known to paint nothing, so the renderer can spare what only drawing
    // needs (an offscreen group for a translucent layer).
    virtual bool drawsLayer(const CALayer&) const { return true; }
};

class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    static std::shared_ptr<CALayer> create();
    virtual ~CALayer();
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    std::string name;

    CGRect bounds() const { return m_model.bounds; }
    void setBounds(const CGRect&);
    CGPoint position() const { return m_model.position; }
    void setPosition(CGPoint);
    CGPoint anchorPoint() const { return m_model.anchorPoint; }
    void setAnchorPoint(CGPoint);
    // The bounding box of the bounds in the superlayer's space; setting it ignores the transform.
    CGRect frame() const;
    void setFrame(const CGRect&);
    CGAffineTransform affineTransform() const { return m_model.transform; }
    void setAffineTransform(const CGAffineTransform&);

    CGFloat opacity() const { return m_model.opacity; }
    void setOpacity(CGFloat);
    bool isHidden() const { return m_model.isHidden; }
    void setHidden(bool);
    std::optional<CoreGraphics::CGColor> backgroundColor() const { return m_model.backgroundColor; }
    void setBackgroundColor(std::optional<CoreGraphics::CGColor>);

    CGFloat cornerRadius() const { return m_model.cornerRadius; }
    void setCornerRadius(CGFloat);
    unsigned maskedCorners() const { return m_model.maskedCorners; }
    void setMaskedCorners(unsigned);
    CGFloat borderWidth() const { return m_model.borderWidth; }
    void setBorderWidth(CGFloat);
    CoreGraphics::CGColor borderColor() const { return m_model.borderColor; }
    void setBorderColor(const CoreGraphics::CGColor&);

    std::optional<CoreGraphics::CGColor> shadowColor() const { return m_model.shadowColor; }
    void setShadowColor(std::optional<CoreGraphics::CGColor>);
    CGFloat shadowOpacity() const { return m_model.shadowOpacity; }
    void setShadowOpacity(CGFloat);
    CGSize shadowOffset() const { return m_model.shadowOffset; }
    void setShadowOffset(CGSize);
    CGFloat shadowRadius() const { return m_model.shadowRadius; }
    void setShadowRadius(CGFloat);
    const std::optional<CoreGraphics::CGPath>& shadowPath() const { return m_model.shadowPath; }
    void setShadowPath(std::optional<CoreGraphics::CGPath>);

    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool value) { m_masksToBounds = value; }
    // A layer whose alpha, in this layer's bounds space, masks this layer and its sublayers.
    const std::shared_ptr<CALayer>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<CALayer>);

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return m_sublayers; }
    // Null for a root layer (and for a mask).
    CALayer* superlayer() const { return m_superlayer; }
    void addSublayer(const std::shared_ptr<CALayer>&);
    void insertSublayer(const std::shared_ptr<CALayer>&, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<CALayer>&, const CALayer* sibling);
    void insertSublayerAbove(const std::shared_ptr<CALayer>&, const CALayer* sibling);
    void removeFromSuperlayer();
    bool isDescendant(const CALayer* ancestor) const;

    // Maps a point of this layer's bounds space into the superlayer's.
    CGAffineTransform transformToSuperlayer() const { return transformToSuperlayer(m_model); }
    static CGAffineTransform transformToSuperlayer(const CALayerProperties&);
    // Into `layer`'s space (null: the root of this layer's tree). Layers of different trees meet at
    // their roots, as windows meet in screen space.
    CGPoint convertTo(CGPoint, const CALayer* layer) const;
    CGPoint convertFrom(CGPoint, const CALayer* layer) const;
    CGRect convertTo(const CGRect&, const CALayer* layer) const;
    CGRect convertFrom(const CGRect&, const CALayer* layer) const;

    // What code set, and what is drawn.
    const CALayerProperties& model() const { return m_model; }
    const CALayerProperties& presentation() const { return m_presentation ? *m_presentation : m_model; }
    // Animators set the values being shown; nullopt shows the model again.
    void setPresentation(std::optional<CALayerProperties>);
    bool hasPresentation() const { return m_presentation.has_value(); }
    // Called before any model value changes, with the layer and its values until then, so an
    // animator can find what a block of changes touched. Main thread only.
    static inline std::function<void(CALayer&, const CALayerProperties& before)> modelWillChangeCallback;

    CALayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(CALayerDelegate* delegate) { m_delegate = delegate; }
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    void displayIfNeeded() { m_needsDisplay = false; }

    // Draws what this kind of layer shows above its background (gradients, shapes) and then the
    // delegate's content; `cr`'s user space is the bounds space. The renderer calls it.
    virtual void drawContents(cairo_t* cr);
    // False when drawContents is known to paint nothing: neither this kind of layer nor its delegate
    // draws.
    bool drawsContents() const;

protected:
    CALayer() = default;
    template <class Change> void change(Change&& apply)
    {
        if (modelWillChangeCallback)
            modelWillChangeCallback(*this, m_model);
        apply(m_model);
    }

private:
    CGAffineTransform transformToAncestor(const CALayer* ancestor) const;
    const CALayer* root() const;

    CALayerProperties m_model;
    std::optional<CALayerProperties> m_presentation;
    bool m_masksToBounds { false };
    std::shared_ptr<CALayer> m_mask;
    std::vector<std::shared_ptr<CALayer>> m_sublayers;
    CALayer* m_superlayer { nullptr };
    CALayerDelegate* m_delegate { nullptr };
    bool m_needsDisplay { false };
};

} // namespace UIKit
