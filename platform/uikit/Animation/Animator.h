#pragma once

// The animations of UIView's animate calls, run on the main run loop's clock. An animation block's
// changes to layers go to their models at once; the animator records what each layer showed before
// and moves the presentation (what is drawn) from there to the new values over the duration, along
// the curve or spring. A new animation of a property replaces the one under way, starting from the
// value on screen; the replaced block's completion is told it did not finish. Completions run on the
// main queue.
//
// The window calls tick() before it draws a frame; while animations run the animator also ticks
// itself about 60 times a second on the main queue, so tests only move the virtual clock. Main
// thread only.
#include "platform/uikit/Animation/CAMediaTimingFunction.h"
#include "platform/uikit/Animation/UISpringTimingParameters.h"
#include "platform/uikit/CALayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace UIKit {

class Animator {
public:
    static Animator& shared();

    struct Timing {
        double duration { 0 };
        double delay { 0 };
        unsigned options { 0 };
        // Present for spring animations: damping ratio and initial velocity.
        std::optional<double> springDamping;
        double springVelocity { 0 };
    };

    void animate(
        const Timing&, const std::function<void()>& changes, std::function<void(bool finished)> completion);
    // Runs `changes` without animating them, also inside an animation block.
    void performWithoutAnimation(const std::function<void()>& changes);

    // Shows the values of every running animation at the run loop's current time.
    void tick();
    bool hasRunningAnimations() const;
    bool isAnimating(const CALayer&) const;
    // Whether the layer's view should ignore touches: it is being animated without
    // UIViewAnimationOptions::allowUserInteraction.
    bool blocksTouches(const CALayer&) const;
    // Stops the layer's animations where they are meant to end; their completions hear false.
    void removeAllAnimations(CALayer&);

    // Told after presentation values changed, so a window can draw again.
    std::function<void()> presentationDidChangeCallback;

private:
    enum class Property {
        bounds,
        position,
        anchorPoint,
        transform,
        opacity,
        backgroundColor,
        cornerRadius,
        borderWidth,
        borderColor,
        shadowColor,
        shadowOpacity,
        shadowOffset,
        shadowRadius,
        // A layer the block touched without changing: it holds the completion for the duration.
        none,
    };
    static constexpr int propertyCount = static_cast<int>(Property::none);

    struct Group {
        std::function<void(bool)> completion;
        int pending { 0 };
        bool finished { true };
        bool done { false };
        bool blocksTouches { true };
    };
    struct Animation {
        Property property { Property::none };
        CALayerProperties from;
        CALayerProperties to;
        double begin { 0 };
        double duration { 0 };
        CAMediaTimingFunction curve { CAMediaTimingFunction::easeInEaseOut() };
        std::optional<UISpringTimingParameters> spring;
        std::shared_ptr<Group> group;
    };
    struct LayerAnimations {
        std::weak_ptr<CALayer> layer;
        std::vector<Animation> animations;
    };
    struct Capture {
        bool records { true };
        std::vector<std::pair<std::weak_ptr<CALayer>, CALayerProperties>> touched;
        std::vector<const CALayer*> seen;
    };

    Animator() = default;
    void runCapturing(Capture&, const std::function<void()>& changes);
    void layerWillChange(CALayer&, const CALayerProperties& before);
    void finish(const std::shared_ptr<Group>&);
    void release(Group&, bool finished);
    void updatePresentation(LayerAnimations&, double now);
    void scheduleTick();
    double progress(const Animation&, double now) const;
    static bool differs(Property, const CALayerProperties&, const CALayerProperties&);
    static void interpolate(Property, const CALayerProperties& from, const CALayerProperties& to,
        double progress, CALayerProperties& into);

    std::unordered_map<const CALayer*, LayerAnimations> m_layers;
    std::vector<Capture*> m_captures;
    std::function<void(CALayer&, const CALayerProperties&)> m_previousCallback;
    bool m_tickScheduled { false };
};

} // namespace UIKit
