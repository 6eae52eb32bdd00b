/*
 * Animates layers by comparing their models before and after a block of changes and showing values
 * in between as presentations. animate runs the block under a capture that hooks the layers'
 * change callback, then files one Animation for each changed property in m_layers. The animations
 * of one call share a Group that counts them and carries the completion. A tick every 1/60 s
 * refreshes the presentations, and a timer at the group's end calls finish. Models hold their end
 * values from the start. m_layers and the captures have no lock, and the timers run on the main
 * queue, so calls belong on the main thread.
 */
#include "platform/uikit/Animation/Animator.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Animation/UIViewAnimationOptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace UIKit {

namespace {

constexpr double frameInterval = 1.0 / 60;

double now()
{
    // Time comes from the main run loop, so animations follow its virtual clock when tests turn
    // that on.
    return Foundation::RunLoop::main().now();
}

// `p` is not limited to 0..1: a spring that overshoots to 1.1 takes 10 to 20 as far as 21.
double mix(double a, double b, double p)
{
    return a + (b - a) * p;
}

CGPoint mix(CGPoint a, CGPoint b, double p)
{
    return { mix(a.x, b.x, p), mix(a.y, b.y, p) };
}

CGSize mix(CGSize a, CGSize b, double p)
{
    return { mix(a.width, b.width, p), mix(a.height, b.height, p) };
}

CGRect mix(const CGRect& a, const CGRect& b, double p)
{
    return { mix(a.origin, b.origin, p), mix(a.size, b.size, p) };
}

// Fading from no colour to opaque red gives red at alpha 0.5 halfway, not a darker red. Only when
// both are absent is the result absent.
std::optional<CoreGraphics::CGColor> mix(
    const std::optional<CoreGraphics::CGColor>& a, const std::optional<CoreGraphics::CGColor>& b, double p)
{
    if (!a && !b)
        return std::nullopt;
    // No colour fades as a clear version of the other one.
    CoreGraphics::CGColor from = a ? *a : b->copy(0);
    CoreGraphics::CGColor to = b ? *b : a->copy(0);
    return CoreGraphics::CGColor { mix(from.red, to.red, p), mix(from.green, to.green, p),
        mix(from.blue, to.blue, p), mix(from.alpha, to.alpha, p) };
}

// An affine transform as translation, rotation, scale and shear, so that a turn animates as a turn.
struct Decomposed {
    double tx, ty, angle, scaleX, scaleY, shear;
};

// The first basis vector (a, b) gives the angle and scaleX; turning (c, d) back by that angle
// leaves the shear along it and scaleY across it. A quarter turn at double size, (0, 2, -2, 0),
// gives angle pi/2, both scales 2 and shear 0. None when (a, b) has almost no length, as it then
// has no direction.
std::optional<Decomposed> decompose(const CGAffineTransform& m)
{
    double scaleX = std::hypot(m.a, m.b);
    if (scaleX < 1e-12)
        return std::nullopt;
    double angle = std::atan2(m.b, m.a);
    double cosine = std::cos(angle);
    double sine = std::sin(angle);
    return Decomposed { m.tx, m.ty, angle, scaleX, -m.c * sine + m.d * cosine, m.c * cosine + m.d * sine };
}

// The inverse of decompose: (scaleX, 0) and (shear, scaleY) are each turned forward by the angle.
CGAffineTransform compose(const Decomposed& d)
{
    double cosine = std::cos(d.angle);
    double sine = std::sin(d.angle);
    return { d.scaleX * cosine, d.scaleX * sine, d.shear * cosine - d.scaleY * sine,
        d.shear * sine + d.scaleY * cosine, d.tx, d.ty };
}

CGAffineTransform mix(const CGAffineTransform& a, const CGAffineTransform& b, double p)
{
    auto from = decompose(a);
    auto to = decompose(b);
    // A transform collapsed to nothing, such as a scale of 0, has no angle to turn through, so the
    // matrix entries are mixed directly.
    if (!from || !to) {
        return { mix(a.a, b.a, p), mix(a.b, b.b, p), mix(a.c, b.c, p), mix(a.d, b.d, p), mix(a.tx, b.tx, p),
            mix(a.ty, b.ty, p) };
    }
    // The turn goes the short way round: from 170 to -170 degrees the difference of -340 becomes
    // +20. A full turn has the same matrix as none and so shows no rotation, and an exact half
    // turn keeps its sign.
    double turn = to->angle - from->angle;
    while (turn > std::numbers::pi)
        turn -= 2 * std::numbers::pi;
    while (turn < -std::numbers::pi)
        turn += 2 * std::numbers::pi;
    return compose({ mix(from->tx, to->tx, p), mix(from->ty, to->ty, p), from->angle + turn * p,
        mix(from->scaleX, to->scaleX, p), mix(from->scaleY, to->scaleY, p), mix(from->shear, to->shear, p) });
}

} // namespace

Animator& Animator::shared()
{
    // Never deleted, so blocks still queued and layers still alive while the program exits do not
    // meet a destroyed animator.
    static Animator* animator = new Animator();
    return *animator;
}

bool Animator::differs(Property property, const CALayerProperties& a, const CALayerProperties& b)
{
    switch (property) {
    case Property::bounds:
        return a.bounds != b.bounds;
    case Property::position:
        return a.position != b.position;
    case Property::anchorPoint:
        return a.anchorPoint != b.anchorPoint;
    case Property::transform:
        return a.transform != b.transform;
    case Property::opacity:
        return a.opacity != b.opacity;
    case Property::backgroundColor:
        return a.backgroundColor != b.backgroundColor;
    case Property::cornerRadius:
        return a.cornerRadius != b.cornerRadius;
    case Property::borderWidth:
        return a.borderWidth != b.borderWidth;
    case Property::borderColor:
        return a.borderColor != b.borderColor;
    case Property::shadowColor:
        return a.shadowColor != b.shadowColor;
    case Property::shadowOpacity:
        return a.shadowOpacity != b.shadowOpacity;
    case Property::shadowOffset:
        return a.shadowOffset != b.shadowOffset;
    case Property::shadowRadius:
        return a.shadowRadius != b.shadowRadius;
    case Property::none:
        return false;
    }
    return false;
}

// Writes only the one property into `into`, so several animations can be laid over the same set of
// values. Opacities are held to 0..1 and radii and widths to at least 0, because an overshooting
// spring would otherwise carry them outside their range.
void Animator::interpolate(Property property, const CALayerProperties& from, const CALayerProperties& to,
    double p, CALayerProperties& into)
{
    switch (property) {
    case Property::bounds:
        into.bounds = mix(from.bounds, to.bounds, p);
        break;
    case Property::position:
        into.position = mix(from.position, to.position, p);
        break;
    case Property::anchorPoint:
        into.anchorPoint = mix(from.anchorPoint, to.anchorPoint, p);
        break;
    case Property::transform:
        into.transform = mix(from.transform, to.transform, p);
        break;
    case Property::opacity:
        into.opacity = std::clamp(mix(from.opacity, to.opacity, p), 0.0, 1.0);
        break;
    case Property::backgroundColor:
        into.backgroundColor = mix(from.backgroundColor, to.backgroundColor, p);
        break;
    case Property::cornerRadius:
        into.cornerRadius = std::max(0.0, mix(from.cornerRadius, to.cornerRadius, p));
        break;
    case Property::borderWidth:
        into.borderWidth = std::max(0.0, mix(from.borderWidth, to.borderWidth, p));
        break;
    case Property::borderColor:
        // Both sides are present here, so mix cannot return an empty optional.
        into.borderColor = *mix(std::optional(from.borderColor), std::optional(to.borderColor), p);
        break;
    case Property::shadowColor:
        into.shadowColor = mix(from.shadowColor, to.shadowColor, p);
        break;
    case Property::shadowOpacity:
        into.shadowOpacity = std::clamp(mix(from.shadowOpacity, to.shadowOpacity, p), 0.0, 1.0);
        break;
    case Property::shadowOffset:
        into.shadowOffset = mix(from.shadowOffset, to.shadowOffset, p);
        break;
    case Property::shadowRadius:
        into.shadowRadius = std::max(0.0, mix(from.shadowRadius, to.shadowRadius, p));
        break;
    case Property::none:
        break;
    }
}

void Animator::animate(
    const Timing& timing, const std::function<void()>& changes, std::function<void(bool)> completion)
{
    // Written as a negation so that NaN is caught along with zero and negative durations. The
    // completion is still queued, so it never runs before animate returns, just as with a real
    // duration.
    if (!(timing.duration > 0) || !std::isfinite(timing.duration)) {
        performWithoutAnimation(changes);
        if (completion)
            Foundation::DispatchQueue::main().async(
                [completion = std::move(completion)] { completion(true); });
        return;
    }
    Capture capture;
    // The block runs right here: afterwards the models hold their end values and the capture holds
    // the values from before.
    runCapturing(capture, changes);

    double start = now();
    double delay = std::isfinite(timing.delay) ? std::max(timing.delay, 0.0) : 0;
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    group->blocksTouches = !(timing.options & UIViewAnimationOptions::allowUserInteraction);
    std::optional<UISpringTimingParameters> spring;
    if (timing.springDamping)
        spring.emplace(*timing.springDamping, timing.springVelocity, timing.duration);
    // The curve is chosen even when there is a spring, but progress then uses the spring and
    // ignores it.
    CAMediaTimingFunction curve = CAMediaTimingFunction::easeInEaseOut();
    switch (timing.options & UIViewAnimationOptions::curveMask) {
    case UIViewAnimationOptions::curveEaseIn:
        curve = CAMediaTimingFunction::easeIn();
        break;
    case UIViewAnimationOptions::curveEaseOut:
        curve = CAMediaTimingFunction::easeOut();
        break;
    case UIViewAnimationOptions::curveLinear:
        curve = CAMediaTimingFunction::linear();
        break;
    default:
        break;
    }

    std::vector<LayerAnimations*> touched;
    for (auto& [weak, before] : capture.touched) {
        auto layer = weak.lock();
        if (!layer)
            continue;
        auto& record = m_layers[layer.get()];
        // The key is a bare address, which a new layer can get after an old one is freed. The weak
        // pointer tells them apart, and the old layer's animations are dropped.
        if (record.layer.lock() != layer) {
            record.layer = layer;
            record.animations.clear();
        }
        const CALayerProperties& after = layer->model();
        // What is on screen now: the model before the block, moved by animations under way.
        CALayerProperties shown = before;
        // If opacity is halfway through a linear 0 to 1 when a block sets it back to 0, the model
        // says 1 but 0.5 is on screen. The new animation then runs from 0.5 to 0 without a jump.
        for (auto& running : record.animations) {
            if (running.property != Property::none)
                interpolate(running.property, running.from, running.to, progress(running, start), shown);
        }
        bool changed = false;
        for (int index = 0; index < propertyCount; ++index) {
            auto property = static_cast<Property>(index);
            if (!differs(property, before, after))
                continue;
            changed = true;
            // A layer has at most one animation for a property, so the new one takes over. The old
            // group is kept in a local first, since erasing the animation may drop its last owner.
            // Its completion will report false, even if its other animations run to the end.
            auto replaced = std::find_if(record.animations.begin(), record.animations.end(),
                [&](const Animation& animation) { return animation.property == property; });
            if (replaced != record.animations.end()) {
                auto replacedGroup = replaced->group;
                record.animations.erase(replaced);
                replacedGroup->finished = false;
                release(*replacedGroup, false);
            }
            record.animations.push_back(
                { property, shown, after, start + delay, timing.duration, curve, spring, group });
            ++group->pending;
        }
        // A layer that was touched but ended with equal values gets a placeholder that moves
        // nothing. It keeps the group alive, so the completion still comes after the full delay
        // and duration.
        if (!changed) {
            record.animations.push_back(
                { Property::none, before, after, start + delay, timing.duration, curve, spring, group });
            ++group->pending;
        }
        touched.push_back(&record);
    }

    // No living layer was captured, so there is nothing to wait for and the completion is queued
    // without the duration.
    if (group->pending == 0) {
        if (group->completion)
            Foundation::DispatchQueue::main().async([group] { group->completion(true); });
        return;
    }
    // The start values are put up now; otherwise the layers would show their end values until the
    // first tick.
    for (auto* record : touched)
        updatePresentation(*record, start);
    // The group is owned by its animations. When these have all been replaced or removed, the
    // group is gone or already done, and this timer does nothing.
    std::weak_ptr<Group> weakGroup = group;
    Foundation::DispatchQueue::main().asyncAfter(delay + timing.duration, [this, weakGroup] {
        if (auto group = weakGroup.lock())
            finish(group);
    });
    scheduleTick();
    if (presentationDidChangeCallback)
        presentationDidChangeCallback();
}

void Animator::performWithoutAnimation(const std::function<void()>& changes)
{
    Capture capture;
    // A capture that does not record still goes on top of the stack, so inside an outer animate
    // block it hides these changes from the outer capture.
    capture.records = false;
    runCapturing(capture, changes);
}

// The outermost call hooks the change callback and saves the earlier one; nested calls only push
// onto the stack. Restore undoes this in its destructor, so the stack and the callback are put
// back even when `changes` throws.
void Animator::runCapturing(Capture& capture, const std::function<void()>& changes)
{
    if (m_captures.empty()) {
        m_previousCallback = CALayer::modelWillChangeCallback;
        CALayer::modelWillChangeCallback
            = [this](CALayer& layer, const CALayerProperties& before) { layerWillChange(layer, before); };
    }
    m_captures.push_back(&capture);
    struct Restore {
        Animator& animator;
        ~Restore()
        {
            animator.m_captures.pop_back();
            if (animator.m_captures.empty()) {
                CALayer::modelWillChangeCallback = std::move(animator.m_previousCallback);
                animator.m_previousCallback = nullptr;
            }
        }
    } restore { *this };
    if (changes)
        changes();
}

void Animator::layerWillChange(CALayer& layer, const CALayerProperties& before)
{
    // The callback that was installed before is still told of each change, whether or not it is
    // recorded here.
    if (m_previousCallback)
        m_previousCallback(layer, before);
    if (m_captures.empty())
        return;
    Capture& capture = *m_captures.back();
    if (!capture.records)
        return;
    if (std::find(capture.seen.begin(), capture.seen.end(), &layer) != capture.seen.end())
        return;
    // Only a layer's first change counts, since its `before` is the state ahead of the whole
    // block. The layer is marked before the test below, so a fresh layer that joins a tree later
    // in the same block still takes its values at once.
    capture.seen.push_back(&layer);
    // A layer made in the block and not yet in a tree (a fresh mask) takes its values at once.
    if (!layer.superlayer() && !layer.delegate())
        return;
    capture.touched.emplace_back(layer.weak_from_this(), before);
}

// Stays 0 through the delay and is exactly 1 from the end on, so a spring also lands on its
// target. The spring takes elapsed seconds and the curve a fraction: 0.25 s into a 0.5 s animation
// asks the curve for 0.5.
double Animator::progress(const Animation& animation, double time) const
{
    double elapsed = time - animation.begin;
    if (elapsed <= 0)
        return 0;
    if (elapsed >= animation.duration)
        return 1;
    if (animation.spring)
        return animation.spring->valueAt(elapsed);
    return animation.curve.valueAt(elapsed / animation.duration);
}

void Animator::updatePresentation(LayerAnimations& record, double time)
{
    auto layer = record.layer.lock();
    if (!layer)
        return;
    bool animated = false;
    // Starting from the model lets properties without an animation show their current values. With
    // only placeholders left, the presentation is removed and the layer shows its model again.
    CALayerProperties shown = layer->model();
    for (auto& animation : record.animations) {
        if (animation.property == Property::none)
            continue;
        interpolate(animation.property, animation.from, animation.to, progress(animation, time), shown);
        animated = true;
    }
    if (animated)
        layer->setPresentation(shown);
    else if (layer->hasPresentation())
        layer->setPresentation(std::nullopt);
}

// Takes one animation out of its group ahead of time. When the last one goes, the group is marked
// done, so its end timer has no effect, and the completion is queued rather than called, because
// callers are still changing the records.
void Animator::release(Group& group, bool finished)
{
    if (!finished)
        group.finished = false;
    if (--group.pending > 0 || group.done)
        return;
    group.done = true;
    if (group.completion) {
        auto completion = std::move(group.completion);
        bool result = group.finished;
        Foundation::DispatchQueue::main().async(
            [completion = std::move(completion), result] { completion(result); });
    }
}

// Ends a group at its due time. Its animations leave every layer, while those of other groups on
// the same layers go on.
void Animator::finish(const std::shared_ptr<Group>& group)
{
    if (group->done)
        return;
    double time = now();
    for (auto entry = m_layers.begin(); entry != m_layers.end();) {
        auto& animations = entry->second.animations;
        auto before = animations.size();
        animations.erase(std::remove_if(animations.begin(), animations.end(),
                             [&](const Animation& animation) { return animation.group == group; }),
            animations.end());
        // Must come before the entry is erased: this is what clears the presentation of a layer
        // with nothing left to animate.
        if (animations.size() != before)
            updatePresentation(entry->second, time);
        if (animations.empty())
            entry = m_layers.erase(entry);
        else
            ++entry;
    }
    group->done = true;
    group->pending = 0;
    if (presentationDidChangeCallback)
        presentationDidChangeCallback();
    // Called directly and last, when the records are consistent again, so the completion may start
    // new animations. The result is false if any animation of the group was replaced or removed on
    // the way.
    if (group->completion) {
        auto completion = std::move(group->completion);
        completion(group->finished);
    }
}

void Animator::tick()
{
    double time = now();
    for (auto entry = m_layers.begin(); entry != m_layers.end();) {
        // Nothing here keeps a layer alive, so entries of layers that have gone are dropped on the
        // way.
        if (entry->second.layer.expired()) {
            entry = m_layers.erase(entry);
            continue;
        }
        updatePresentation(entry->second, time);
        ++entry;
    }
    if (!m_layers.empty() && presentationDidChangeCallback)
        presentationDidChangeCallback();
}

// Keeps a single chain of ticks however many animations start. The chain ends when m_layers is
// empty, and the next animate starts it again.
void Animator::scheduleTick()
{
    if (m_tickScheduled || m_layers.empty())
        return;
    m_tickScheduled = true;
    Foundation::DispatchQueue::main().asyncAfter(frameInterval, [this] {
        // Cleared before tick, so an animation started from the tick's callback can schedule the
        // next frame; the call after it then finds the flag set and adds no second chain.
        m_tickScheduled = false;
        tick();
        scheduleTick();
    });
}

// Animations still in their delay and placeholders count as running too.
bool Animator::hasRunningAnimations() const
{
    return !m_layers.empty();
}

bool Animator::isAnimating(const CALayer& layer) const
{
    auto found = m_layers.find(&layer);
    return found != m_layers.end() && !found->second.animations.empty() && !found->second.layer.expired();
}

// True from the moment animate is called, delay included, until the group is done, unless the
// animation allows user interaction.
bool Animator::blocksTouches(const CALayer& layer) const
{
    auto found = m_layers.find(&layer);
    if (found == m_layers.end() || found->second.layer.expired())
        return false;
    return std::any_of(found->second.animations.begin(), found->second.animations.end(),
        [](const Animation& animation) { return animation.group->blocksTouches && !animation.group->done; });
}

// The layer goes straight to its model values. The entry is erased before the groups are released,
// so the records no longer hold these animations. Each affected group reports false, at once if
// nothing else is pending in it, otherwise when its remaining animations end.
void Animator::removeAllAnimations(CALayer& layer)
{
    auto found = m_layers.find(&layer);
    if (found == m_layers.end())
        return;
    auto animations = std::move(found->second.animations);
    m_layers.erase(found);
    if (layer.hasPresentation())
        layer.setPresentation(std::nullopt);
    for (auto& animation : animations)
        release(*animation.group, false);
}

} // namespace UIKit
