#pragma once

// A rectangle on screen with a place in the view tree: geometry (kept in its layer), appearance,
// subviews, coordinate conversion through transforms, hit testing, layout and drawing. Views are
// created with `create` (or a subclass's own factory) and always live in a std::shared_ptr.
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIResponder.h"
#include "platform/uikit/UIViewContentMode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

// Auto layout and animation (platform/uikit/AutoLayout, platform/uikit/Animation).
class LayoutRules;
class NSLayoutAnchor;
class NSLayoutConstraint;
class UILayoutGuide;
struct ViewLayoutState;
enum class UILayoutConstraintAxis : int;

class UIGestureRecognizer;
class UIWindow;

// What a view asks of the view controller whose root view it is (UIViewController implements it):
// the controller is the view's next responder and hears of each layout pass of the view.
class UIViewDelegate {
public:
    virtual ~UIViewDelegate() = default;
    virtual UIResponder* viewDelegateResponder() = 0;
    virtual void rootViewWillLayoutSubviews() { }
    // The root view's constraints were updated: the controller updates its own.
    virtual void rootViewDidUpdateConstraints() { }
    virtual void rootViewDidLayoutSubviews() { }
};

// Which parts of a view stretch when its superview's size changes (springs and struts).
struct UIViewAutoresizing {
    static constexpr unsigned none = 0;
    static constexpr unsigned flexibleLeftMargin = 1 << 0;
    static constexpr unsigned flexibleWidth = 1 << 1;
    static constexpr unsigned flexibleRightMargin = 1 << 2;
    static constexpr unsigned flexibleTopMargin = 1 << 3;
    static constexpr unsigned flexibleHeight = 1 << 4;
    static constexpr unsigned flexibleBottomMargin = 1 << 5;
};

class UIView : public UIResponder, public CALayerDelegate {
public:
    static std::shared_ptr<UIView> create(const CGRect& frame = {});
    ~UIView() override;

    std::shared_ptr<UIView> sharedView() { return std::static_pointer_cast<UIView>(shared_from_this()); }
    const std::shared_ptr<CALayer>& layer() const { return m_layer; }

    // Fields without side effects.
    int tag { 0 };
    bool isUserInteractionEnabled { true };
    UIViewContentMode contentMode { UIViewContentMode::scaleToFill };
    std::string accessibilityIdentifier;
    unsigned autoresizingMask { UIViewAutoresizing::none };
    bool autoresizesSubviews { true };
    bool translatesAutoresizingMaskIntoConstraints { true };

    // Geometry, in the superview's space (frame, center) or the view's own (bounds).
    CGRect frame() const { return m_layer->frame(); }
    void setFrame(const CGRect&);
    CGRect bounds() const { return m_layer->bounds(); }
    // Virtual so that a scroll view can route a new bounds origin through its content offset.
    virtual void setBounds(const CGRect&);
    CGPoint center() const { return m_layer->position(); }
    void setCenter(CGPoint);
    // About the layer's anchor point (the centre unless changed).
    CGAffineTransform transform() const { return m_layer->affineTransform(); }
    void setTransform(const CGAffineTransform&);

    CGFloat alpha() const { return m_layer->opacity(); }
    void setAlpha(CGFloat);
    bool isHidden() const { return m_layer->isHidden(); }
    void setHidden(bool);
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    const std::shared_ptr<UIColor>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::shared_ptr<UIColor>);
    // The view's own tint, else its superview's, else the system blue.
    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(std::shared_ptr<UIColor>);
    // A view whose alpha masks this view (its frame is in this view's bounds space).
    const std::shared_ptr<UIView>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<UIView>);

    // The tree. Subviews are back to front; adding a view takes it from its old superview.
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    std::shared_ptr<UIView> superview() const;
    void addSubview(const std::shared_ptr<UIView>&);
    void insertSubview(const std::shared_ptr<UIView>&, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>&, const UIView* sibling);
    void insertSubviewAbove(const std::shared_ptr<UIView>&, const UIView* sibling);
    void bringSubviewToFront(const UIView*);
    void sendSubviewToBack(const UIView*);
    void removeFromSuperview();
    bool isDescendant(const UIView* view) const;
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<UIView> viewWithTag(int);
    UIResponder* next() const override;
    // The window at the root of this view's tree, if any.
    std::shared_ptr<UIWindow> window() const;
    // The controller whose root view this is, set by the controller.
    UIViewDelegate* viewDelegate() const { return m_viewDelegate; }
    void setViewDelegate(UIViewDelegate* controller) { m_viewDelegate = controller; }

    // Points and rectangles between views, through transforms and bounds origins (scroll offsets).
    // A null view means the root space of this view's tree (the window's space).
    CGPoint convertTo(CGPoint, const UIView* view) const;
    CGPoint convertFrom(CGPoint, const UIView* view) const;
    CGRect convertTo(const CGRect&, const UIView* view) const;
    CGRect convertFrom(const CGRect&, const UIView* view) const;

    // The deepest visible, interactive, not nearly transparent view that contains the point (in
    // this view's space), front to back; null when there is none.
    virtual std::shared_ptr<UIView> hitTest(CGPoint, const UIEvent*);
    virtual bool pointInside(CGPoint, const UIEvent*) const;

    // Layout: a pass runs `layoutSubviews` on views marked as needing it, top down.
    virtual void layoutSubviews();
    void setNeedsLayout() { m_needsLayout = true; }
    bool needsLayout() const { return m_needsLayout; }
    // Lays out, now, the subtree below the highest ancestor that needs layout.
    void layoutIfNeeded();
    virtual CGSize sizeThatFits(CGSize) const;
    // Resizes the view to `sizeThatFits(bounds size)`, keeping its frame's origin.
    void sizeToFit();
    static constexpr CGFloat noIntrinsicMetric = -1;
    // The size the content wants, or noIntrinsicMetric in a dimension without one.
    virtual CGSize intrinsicContentSize() const;
    void invalidateIntrinsicContentSize();

    // Recognizers attached here see the touches of this view and its subviews before the view does.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const
    {
        return m_gestureRecognizers;
    }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>&);
    void removeGestureRecognizer(const UIGestureRecognizer*);
    // Asked, before its delegate, when a recognizer attached here would begin; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }

    // Makes the first responder in this subtree resign; with `force` it resigns even when it would
    // refuse. Returns whether no first responder is left in the subtree.
    bool endEditing(bool force);

    // Drawing: the view's own content, in its bounds space, clipped to its bounds, into
    // `UIGraphicsGetCurrentContext()`. The renderer calls it each time the view is drawn.
    virtual void draw(CGRect rect);
    void setNeedsDisplay() { m_layer->setNeedsDisplay(); }

    // Called when the effective tint of the view changes.
    virtual void tintColorDidChange() { }
    // Called once on each top-level view a nib made, after the nib has connected its outlets.
    virtual void awakeFromNib() { }
    virtual void willMoveToSuperview(UIView*) { }
    virtual void didMoveToSuperview() { }
    virtual void didAddSubview(UIView*) { }
    virtual void willRemoveSubview(UIView*) { }

    void drawLayer(CALayer&, cairo_t*) final;
    // Whether this kind of view replaces draw.
    bool drawsLayer(const CALayer&) const final;

    // Auto layout (AutoLayout/UIView+AutoLayout.cpp). Constraints are installed on a view (usually
    // the nearest common ancestor of their items) and solved for the whole tree by layoutIfNeeded,
    // before any layoutSubviews runs.
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints() const;
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>&);
    void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>&);
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>&);
    void removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>&);
    float contentHuggingPriority(UILayoutConstraintAxis) const;
    void setContentHuggingPriority(float, UILayoutConstraintAxis);
    float contentCompressionResistancePriority(UILayoutConstraintAxis) const;
    void setContentCompressionResistancePriority(float, UILayoutConstraintAxis);
    // updateConstraints runs, subviews first, on views marked as needing it (every view at first).
    virtual void updateConstraints() { }
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const;
    void updateConstraintsIfNeeded();
    // The smallest size the view's constraints allow near `target`, each dimension held to the target
    // at its priority (UILayoutPriority::fittingSizeLevel lets it shrink to fit, required fixes it).
    CGSize systemLayoutSizeFitting(CGSize target, float horizontalPriority, float verticalPriority);
    // The part of the view not covered by the screen's bars and rounded corners: the root (the
    // window) takes the screen's insets with setSafeAreaInsets; other views derive theirs from where
    // they lie in it.
    virtual UIEdgeInsets safeAreaInsets() const;
    void setSafeAreaInsets(const UIEdgeInsets&);
    const std::shared_ptr<UILayoutGuide>& safeAreaLayoutGuide();
    NSLayoutAnchor leftAnchor();
    NSLayoutAnchor rightAnchor();
    NSLayoutAnchor topAnchor();
    NSLayoutAnchor bottomAnchor();
    NSLayoutAnchor leadingAnchor();
    NSLayoutAnchor trailingAnchor();
    NSLayoutAnchor widthAnchor();
    NSLayoutAnchor heightAnchor();
    NSLayoutAnchor centerXAnchor();
    NSLayoutAnchor centerYAnchor();
    // The constraint builder: view->layoutRules().make([&](LayoutRuleMaker& rule) { ... }).
    LayoutRules layoutRules();
    // The auto-layout state of the view, made on first use; for the layout engine.
    ViewLayoutState& layoutState() const;

    // Animation (Animation/UIView+Animation.cpp; options are UIViewAnimationOptions). Model values
    // change at once; what is drawn moves to them on the main run loop's clock. The completion runs
    // on the main queue with whether the animations ran to their end.
    static void animate(double duration, const std::function<void()>& animations,
        std::function<void(bool finished)> completion = nullptr);
    static void animate(double duration, double delay, unsigned options,
        const std::function<void()>& animations, std::function<void(bool finished)> completion = nullptr);
    static void animate(double duration, double delay, double usingSpringWithDamping,
        double initialSpringVelocity, unsigned options, const std::function<void()>& animations,
        std::function<void(bool finished)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>&);

protected:
    explicit UIView(const CGRect& frame, std::shared_ptr<CALayer> layer = nullptr);
    // Whether `draw(rect)` is clipped to the bounds; image views let aspect-filled pictures overflow
    // unless they clip to their bounds, as their layer's contents would.
    virtual bool clipsDrawingToBounds() const { return true; }
    // Told when a subview is hidden or shown (stack views give hidden views no room).
    virtual void subviewVisibilityDidChange(UIView&) { }

    // Applies appearance values without marking them as set by the view's owner.
    friend class UIAppearance;
    void applyAppearanceBackgroundColor(std::shared_ptr<UIColor>);
    void applyAppearanceTintColor(std::shared_ptr<UIColor>);

private:
    friend class LayoutEngine;
    void boundsSizeChanged(CGSize oldSize);
    void autoresizeSubview(UIView&, CGSize oldSize, CGSize newSize);
    void layoutSubtree();
    void notifyTintChanged();
    void attach(const std::shared_ptr<UIView>&, std::size_t index);

    std::shared_ptr<CALayer> m_layer;
    std::vector<std::shared_ptr<UIView>> m_subviews;
    UIView* m_superview { nullptr };
    std::shared_ptr<UIColor> m_backgroundColor;
    std::shared_ptr<UIColor> m_tintColor;
    std::shared_ptr<UIView> m_mask;
    bool m_needsLayout { true };
    UIViewDelegate* m_viewDelegate { nullptr };
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    bool m_backgroundColorSet { false };
    bool m_tintColorSet { false };
    bool m_appearanceApplied { false };
    mutable std::shared_ptr<ViewLayoutState> m_layoutState;
};

} // namespace UIKit
