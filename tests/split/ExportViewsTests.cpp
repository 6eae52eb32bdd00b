// The views around a finished split: the split button container (its inert state and its layout), the
// Instagram card (its layout, its taps and their events) and the two tile cells (selection frame and
// dimming, the viewer's page).
#include "platform/cloud/Analytics.h"
#include "platform/uikit/Application/UIDevice.h"
#include "platform/uikit/ViewRenderer.h"
#include "split/Export/ExportedImageCollectionViewCell.h"
#include "split/Export/KSLExportInstagramModalView.h"
#include "split/Export/KSLImageCollectionViewCell.h"
#include "split/Views/KSLSplitButtonContainerView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Kasels;
using namespace UIKit;

namespace {

// Checks the views on their own, without launching an app: each test creates a view, lays it out
// or sets its state, and compares frames, alphas, callbacks or logged events with fixed values.
// Taps are sent straight to the buttons as control events, so no window or hit testing is
// involved. Two things are shared by the whole process, the analytics log and the current device's
// idiom; the tests that touch them rely on the log holding no earlier copy events and put the
// idiom back to phone.
void writeSnapshot(UIView& view, const std::string& name)
{
    auto image = ViewRenderer::render(view, 2);
    // A failed ASSERT returns from this helper only; the calling test carries on after it.
    ASSERT_TRUE(image);
    // KASELS_TEST_SANDBOX has to be set, as a path cannot be built from the null pointer getenv
    // gives for a missing variable. The snapshot folder below is optional and gets a second copy.
    auto sandbox = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX"));
    // The result of writePNG reads as an error, not as a success flag: a false value means the
    // picture was written.
    EXPECT_FALSE(ViewRenderer::writePNG(*image, sandbox / (name + ".png")));
    if (auto* folder = std::getenv("KASELS_SNAPSHOT_DIR")) {
        EXPECT_FALSE(ViewRenderer::writePNG(*image, std::filesystem::path(folder) / (name + ".png")));
    }
}

// The events "export_ig_copy" logged so far, as their flag.
std::vector<bool> copyEvents()
{
    // Flushed first so that events still waiting are in the list. Nothing is cleared here, so a
    // later call returns the earlier flags again, followed by the new ones.
    Cloud::Analytics::flush();
    std::vector<bool> flags;
    for (auto& event : Cloud::Analytics::loggedEvents()) {
        if (event.name == "export_ig_copy")
            flags.push_back(std::get<bool>(event.parameters.at("ig_copy_button_tapped")));
    }
    return flags;
}

CGRect frameIn(UIView& view, UIView& ancestor)
{
    // A frame is given in the superview's coordinates, so the conversion starts from the superview
    // and not from the view itself. The view must therefore have a superview.
    return view.superview()->convertTo(view.frame(), &ancestor);
}

} // namespace

// The value 0.2 acts as a marker for "not ready" and is not a threshold: both 0 and 0.21 let the
// tap through.
TEST(SplitButtonContainer, InertOnlyAtExactlyTwoTenths)
{
    auto container = KSLSplitButtonContainerView::create();
    int taps = 0;
    UIButton* tapped = nullptr;
    container->splitButtonActionCallback = [&](UIButton& button) {
        ++taps;
        tapped = &button;
    };
    struct Case {
        CGFloat alpha;
        int taps;
    };
    for (auto c : { Case { 0.2, 0 }, Case { 0, 1 }, Case { 1.0, 1 }, Case { 0.21, 1 } }) {
        taps = 0;
        container->buttonAlpha = c.alpha;
        container->splitButton()->sendActions(UIControl::Event::touchUpInside);
        EXPECT_EQ(taps, c.taps) << c.alpha;
    }
    EXPECT_EQ(tapped, container->splitButton().get());

    // The last case left buttonAlpha at 0.21, so this tap is not stopped by the inert state and
    // really reaches the empty callback, which has to be skipped.
    container->splitButtonActionCallback = nullptr;
    container->splitButton()->sendActions(UIControl::Event::touchUpInside);
}

TEST(SplitButtonContainer, BlurFillsItAndTheButtonIsABandBelowItsTop)
{
    auto container = KSLSplitButtonContainerView::create(CGRect { 0, 0, 390, 100 });
    container->layoutIfNeeded();
    EXPECT_EQ(container->buttonBackgroundView()->frame(), (CGRect { 0, 0, 390, 100 }));
    // The band keeps 16 points at the sides and above, 390 - 2 × 16 = 358 wide, and ends at 66,
    // which leaves 34 of the 100 points below it.
    EXPECT_EQ(container->splitButtonGradientView()->frame(), (CGRect { 16, 16, 358, 50 }));
    EXPECT_EQ(frameIn(*container->splitButton(), *container), (CGRect { 16, 16, 358, 50 }));
    EXPECT_EQ(container->splitButtonGradientView()->alpha(), CGFloat(0.2));
    EXPECT_EQ(container->splitButton()->title(UIControl::State::normal), "Split Photo");
    // The button starts out faint, so both alphas are raised to have the snapshot show it at full
    // strength.
    container->buttonAlpha = 1;
    container->splitButtonGradientView()->setAlpha(1);
    writeSnapshot(*container, "split-button-container");
}

TEST(ExportInstagramModal, CardLayoutOnAPhoneAndAPad)
{
    auto modal = KSLExportInstagramModalView::create();
    modal->setFrame({ 0, 0, 370, 355 });
    modal->layoutIfNeeded();
    auto& card = *modal->modalView;
    EXPECT_EQ(card.frame(), (CGRect { 0, 0, 370, 355 }));
    EXPECT_EQ(modal->titleLabel->frame(), (CGRect { 26, 16, 318, 24 }));
    EXPECT_EQ(modal->dismissButton->frame(), (CGRect { 327, 19, 24, 24 }));
    EXPECT_EQ(modal->exampleImageView->frame(), (CGRect { 0, 86, 370, 84 }));
    // The pictures share the strip's centre line at y 128: 86 + 42 for the strip, 107.5 + 20.5 for
    // the left one and 85 + 43 for the right one.
    EXPECT_EQ(frameIn(*modal->exportLeftImageView, card), (CGRect { 75, 107.5, 55, 41 }));
    // Two points taller than the strip: it overhangs by one above and below.
    EXPECT_EQ(frameIn(*modal->exportRightImageView, card), (CGRect { 250, 85, 45, 86 }));
    EXPECT_EQ(modal->descriptionLabel->frame(), (CGRect { 26, 208, 318, 42 }));
    EXPECT_EQ(modal->postToInstagramButton->frame(), (CGRect { 27, 277, 316, 50 }));
    // Clipping would cut off the right picture's overhang.
    EXPECT_FALSE(modal->exampleImageView->clipsToBounds());
    writeSnapshot(*modal, "export-instagram-modal");

    // Placed by its screen: just below the bottom edge, 10 points in from each side on a phone, 414
    // points wide and centred on a pad, whatever the screen's width.
    struct Case {
        UIUserInterfaceIdiom idiom;
        CGSize screen;
        CGRect placed;
    };
    // On a pad the left edge is half of what 414 leaves: (768 - 414) / 2 = 177 and (1024 - 414) /
    // 2 = 305. On the phone the width is 390 - 2 × 10 = 370.
    for (auto [idiom, screen, placed] : { Case { UIUserInterfaceIdiom::phone, { 390, 844 }, { 10, 844, 370, 355 } },
             Case { UIUserInterfaceIdiom::pad, { 768, 1024 }, { 177, 1024, 414, 355 } },
             Case { UIUserInterfaceIdiom::pad, { 1024, 1366 }, { 305, 1366, 414, 355 } } }) {
        SCOPED_TRACE(screen.width);
        // The idiom must be set before the card is created and placed, as that is when it decides
        // the width. It is put back before layout, so the constraints must already hold the
        // choice, and later tests find a phone again.
        UIDevice::current().setUserInterfaceIdiom(idiom);
        auto root = UIView::create({ 0, 0, screen.width, screen.height });
        auto placedModal = KSLExportInstagramModalView::create();
        placedModal->placeBelow(root);
        UIDevice::current().setUserInterfaceIdiom(UIUserInterfaceIdiom::phone);
        root->layoutIfNeeded();
        EXPECT_EQ(placedModal->frame(), placed);
        EXPECT_EQ(placedModal->modalView->frame(), (CGRect { 0, 0, placed.width(), 355 }));
    }
}

TEST(ExportInstagramModal, EveryTapLogsItsFlagBeforeCallingBack)
{
    Cloud::Analytics::start(true);
    auto modal = KSLExportInstagramModalView::create();
    // With no callbacks the taps only log.
    modal->dismissButton->sendActions(UIControl::Event::touchUpInside);
    modal->postToInstagramButton->sendActions(UIControl::Event::touchUpInside);
    // Closing the card logs false and posting logs true, under the same event name.
    EXPECT_EQ(copyEvents(), (std::vector<bool> { false, true }));

    std::vector<std::string> calls;
    modal->closeCallback = [&] { calls.push_back("close"); };
    modal->copyToInstagramCallback = [&] { calls.push_back("copy"); };
    for (int i = 0; i < 2; ++i)
        modal->postToInstagramButton->sendActions(UIControl::Event::touchUpInside);
    modal->dismissButton->sendActions(UIControl::Event::touchUpInside);
    EXPECT_EQ(calls, (std::vector<std::string> { "copy", "copy", "close" }));
    // The list is cumulative: the two flags from the taps without callbacks come first, then two
    // posts and one close. The second post counts like the first.
    EXPECT_EQ(copyEvents(), (std::vector<bool> { false, true, true, true, false }));
}

TEST(TileCells, SelectionShowsTheFrameAndDimsTheOthers)
{
    auto cell = ExportedImageCollectionViewCell::create({ 0, 0, 120, 120 });
    // A cell that has been told nothing counts as unselected in a list without a selection: no
    // frame, full alpha.
    cell->updateSelectionDimming();
    EXPECT_EQ(cell->gradientView->alpha(), 0);
    EXPECT_EQ(cell->imageView->alpha(), 1);
    EXPECT_EQ(cell->textLabelContainer->alpha(), 1);

    struct Case {
        bool hasSelectedImage;
        bool selected;
        CGFloat alpha;
    };
    // The frame follows the cell's own selection alone. Dimming needs both facts, that some tile
    // is selected and that it is not this one, so only the last case gives 0.4.
    for (auto c : { Case { false, false, 1 }, Case { false, true, 1 }, Case { true, true, 1 },
             Case { true, false, 0.4 } }) {
        cell->hasSelectedImage = c.hasSelectedImage;
        cell->setSelected(c.selected);
        // The alphas are read only after this call, which has to follow a change to either flag.
        cell->updateSelectionDimming();
        EXPECT_EQ(cell->gradientView->alpha(), c.selected ? 1 : 0);
        EXPECT_EQ(cell->imageView->alpha(), c.alpha) << c.hasSelectedImage << c.selected;
        EXPECT_EQ(cell->textLabelContainer->alpha(), c.alpha) << c.hasSelectedImage << c.selected;
    }
}

TEST(TileCells, ViewerPageFitsTheTileOnBlack)
{
    auto cell = KSLImageCollectionViewCell::create({ 0, 0, 390, 600 });
    cell->layoutIfNeeded();
    EXPECT_EQ(*cell->backgroundColor(), *UIColor::black());
    // The whole tile stays visible: a square one would be drawn 390 by 390 on this page, with 105
    // points of black above and below.
    EXPECT_EQ(cell->imageView()->contentMode, UIViewContentMode::scaleAspectFit);
    EXPECT_TRUE(cell->imageView()->clipsToBounds());
    EXPECT_EQ(cell->imageView()->superview(), cell->contentView());
    EXPECT_EQ(cell->imageView()->frame(), (CGRect { 0, 0, 390, 600 }));
}
