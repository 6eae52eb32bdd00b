// The onboarding's parallax: every value set straight from the scroll position in pages, nothing
// animated.
#include "home/Intro/IntroViewController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kasels {

using namespace UIKit;

namespace {

// With a uniform scale s and a turn t, a is s times cos t and c is -s times sin t, so the root of
// their squares is s whatever the turn.
CGFloat scaleOf(const CGAffineTransform& transform)
{
    return std::sqrt(transform.a * transform.a + transform.c * transform.c);
}

CGAffineTransform horizontalShift(CGFloat x)
{
    return CGAffineTransform::translation(x, 0);
}

// The offset, as a fraction of the screen's size, by which a square of the welcome page flies out.
struct FlyOut {
    std::shared_ptr<UIView> IntroViewController::*square;
    // Empty until setUpBackgroundSquares() fills it on load, which has to come before the first
    // scroll dereferences it.
    std::optional<CGAffineTransform> IntroViewController::*rest;
    CGPoint offset;
};

// On a 400 by 800 screen the purple square ends 480 points left and 400 down, along axes turned
// with its rest pose. The yellow square is handled apart because its rest pose is also scaled.
const FlyOut flyOuts[] = {
    { &IntroViewController::backgroundPurpleSquare, &IntroViewController::backgroundPurpleSquareTransform, { -1.2, 0.5 } },
    { &IntroViewController::backgroundGreenSquare, &IntroViewController::backgroundGreenSquareTransform, { -0.2, -0.6 } },
    { &IntroViewController::backgroundOrangeSquare, &IntroViewController::backgroundOrangeSquareTransform, { 1.1, 0.2 } },
};

using Drifter = std::pair<std::shared_ptr<UIView> IntroViewController::*, std::optional<CGAffineTransform> IntroViewController::*>;

const Drifter laterSquares[] = {
    { &IntroViewController::backgroundPurple2Square, &IntroViewController::backgroundPurple2SquareTransform },
    { &IntroViewController::backgroundGreen2Square, &IntroViewController::backgroundGreen2SquareTransform },
    { &IntroViewController::backgroundYellow2Square, &IntroViewController::backgroundYellow2SquareTransform },
    { &IntroViewController::backgroundOrange2Square, &IntroViewController::backgroundOrange2SquareTransform },
    { &IntroViewController::backgroundGreen3Square, &IntroViewController::backgroundGreen3SquareTransform },
    { &IntroViewController::backgroundPurple3Square, &IntroViewController::backgroundPurple3SquareTransform },
};

} // namespace

// Takes 1 minus the distance to the nearest page, down to 0: pages {0, 4} at 3.25 give 0.25. The
// list must ascend, as its ends are read as the lowest and highest page.
CGFloat IntroViewController::pageVisibility(std::initializer_list<int> pages, CGFloat position)
{
    if (pages.size() == 0)
        return 0;
    CGFloat first = *pages.begin();
    CGFloat last = *(pages.end() - 1);
    // Without this, {0, 1} would dip to 0.5 at position 0.5; pages further apart, such as {0, 2},
    // do fade out between them.
    if (first < position && position < last && last - first <= 1)
        return 1;
    if (position < 0 && first == 0)
        return 1;
    CGFloat visibility = 0;
    for (int page : pages)
        visibility = std::max(visibility, 1 - std::min<CGFloat>(std::abs(position - page), 1));
    return visibility;
}

// The square is told by its address; a view that is neither the purple nor the orange one gets the
// blue pose.
void IntroViewController::applySquareTransform(UIView& square, CGFloat progress)
{
    CGPoint translation = blueSquareTranslation;
    CGFloat scale = blueSquareScale;
    CGFloat rotation = blueSquareRotation;
    if (&square == purpleSquareView.get()) {
        translation = purpleSquareTranslation;
        scale = purpleSquareScale;
        rotation = purpleSquareRotation;
    } else if (&square == orangeSquareView.get()) {
        translation = orangeSquareTranslation;
        scale = orangeSquareScale;
        rotation = orangeSquareRotation;
    }
    // Half-way, the blue square has turned from -15 to -15 + 60 * 0.5 = 15 degrees and grown to
    // 0.25 + 0.75 * 0.5 = 0.625.
    CGFloat degrees = rotation * 180 / std::numbers::pi;
    CGFloat angle = (degrees + (45 - degrees) * progress) * std::numbers::pi / 180;
    CGFloat size = scale + (1 - scale) * progress;
    // The translation leads the chain so that it stays in the superview's points; placed after the
    // others it would be scaled and turned too.
    square.setTransform(
        CGAffineTransform::translation(translation.x + (0 - translation.x) * progress,
            translation.y + (0 - translation.y) * progress)
            .scaledBy(size, size)
            .rotated(angle));
}

void IntroViewController::updateIntroParallax(UIScrollView& scrollView)
{
    CGFloat width = scrollView.bounds().width();
    // Before the first layout there is no page to measure by.
    if (width <= 0)
        return;
    CGFloat x = scrollView.contentOffset().x / width;
    CGSize screen = view()->bounds().size;
    auto visibility = [x](std::initializer_list<int> pages) { return pageVisibility(pages, x); };

    std::pair<std::shared_ptr<UIImageView>, std::shared_ptr<UILabel>> steps[] = {
        { blueSquareImageView, oneSubtextLabel },
        { purpleSquareImageView, twoSubtextLabel },
        { orangeSquareImageView, threeSubtextLabel },
    };
    // Each step comes in from the right and leaves to the left: at 1.75 step 2 has alpha 0.75 and
    // stands 10 points right, at 2.25 it stands 10 points left.
    for (int page = 1; page <= 3; ++page) {
        auto& [illustration, subtitle] = steps[page - 1];
        CGFloat shown = visibility({ page });
        illustration->setAlpha(shown);
        auto block = subtitle->superview();
        block->setAlpha(shown);
        block->setTransform(horizontalShift((x < page ? 40 : -40) * (1 - shown)));
    }

    auto dots = paging4->superview();
    dots->setTransform(horizontalShift(x < 1 ? 40 * visibility({ 0 }) : -40 * visibility({ 0, 4 })));
    dots->setAlpha(1 - visibility({ 0, 4 }));
    int page = 1;
    for (auto& dot : { paging1, paging2, paging3, paging4 })
        dot->setAlpha(0.2 + 0.8 * visibility({ page++ }));

    CGFloat q = std::clamp<CGFloat>(x, 0, 1);
    backgroundBlurView->setAlpha(q);
    // The logo label is a mask by now, so shrinking and fading it does the same to what shows of
    // the view it masks.
    for (auto& fading : { std::static_pointer_cast<UIView>(logoLabel), slideLabelArrowContainer }) {
        fading->setTransform(CGAffineTransform::scale(1 - q, 1 - q));
        fading->setAlpha(1 - q);
    }

    applySquareTransform(*blueSquareView, q);
    applySquareTransform(*purpleSquareView, q);
    applySquareTransform(*orangeSquareView, q);
    // All three squares show on page 0, then one each on pages 1 to 3. Blue holds 0.8 all the way
    // from 0 to 1, its pages being adjacent.
    blueSquareView->setAlpha(0.8 * visibility({ 0, 1 }));
    purpleSquareView->setAlpha(0.8 * visibility({ 0, 2 }));
    orangeSquareView->setAlpha(0.8 * visibility({ 0, 3 }));
    blueSquareView->superview()->setTransform(horizontalShift(-screen.width * visibility({ 4 })));

    moveBackgroundSquares(x, screen);
}

void IntroViewController::moveBackgroundSquares(CGFloat x, CGSize screen)
{
    CGFloat width = screen.width;
    CGFloat height = screen.height;
    // Position 1 belongs to this branch with g = 1; its fraction would be 0 and would snap the
    // squares back to rest.
    if (x <= 1) {
        // Pulled past the first page the squares stay at rest: the fraction of a negative position
        // would throw them most of the way out at once.
        CGFloat g = x <= 0 ? 0 : x == std::floor(x) ? std::min<CGFloat>(x, 1) : x - std::floor(x);
        for (auto& flyOut : flyOuts) {
            auto& rest = *(this->*flyOut.rest);
            (this->*flyOut.square)
                ->setTransform(rest.translatedBy(flyOut.offset.x * width * g, flyOut.offset.y * height * g)
                                   .scaledBy(1 - 0.8 * g, 1 - 0.8 * g));
        }
        auto& rest = *backgroundYellowSquareTransform;
        // The shift passes through the rest pose's scale, so it is divided by it: at 0.12, moving
        // 200 points takes about 1667 units.
        CGFloat s = scaleOf(rest);
        backgroundYellowSquare->setTransform(rest.translatedBy(-0.5 * width * g / s, -0.8 * height * g / s));
        return;
    }
    // Works from the start pose, not from where the square stands, so scrolling back retraces the
    // path. One page is 0.8 of the width: 320 points on a 400-point screen.
    auto drift = [&](UIView& square, const CGAffineTransform& start) {
        square.setTransform(start.translatedBy((x - 1) * (-0.8 * width / scaleOf(start)), 0));
    };
    // Rebuilds the pose the fly-out reaches at g = 1, where 1 - 0.8 leaves a scale of 0.2, so
    // these squares don't jump as the position crosses 1.
    for (auto& flyOut : flyOuts) {
        auto flownOut = (this->*flyOut.rest)
                            ->translatedBy(flyOut.offset.x * width, flyOut.offset.y * height)
                            .scaledBy(0.2, 0.2);
        drift(*(this->*flyOut.square), flownOut);
    }
    for (auto& [square, rest] : laterSquares)
        drift(*(this->*square), *(this->*rest));
}

} // namespace Kasels
