// The drawer's cells and the add-more view on their own: their state when made and their
// selection feedback.
#include "home/Drawer/KSLAddMorePhotosView.h"
#include "home/Drawer/KSLPhotoDrawerCollectionViewAlbumCell.h"
#include "home/Drawer/KSLPhotoDrawerCollectionViewPhotoCell.h"
#include "platform/uikit/UIBezierPath.h"

#include <gtest/gtest.h>

using namespace Kasels;
using namespace UIKit;

// Checks the cell as made, then selected, then deselected, in that order on one cell, so each
// expectation builds on the state the step before left behind.
TEST(DrawerCellsTest, PhotoCellStartsQuietAndShowsAShadowOnlyWhileSelected)
{
    auto cell = KSLPhotoDrawerCollectionViewPhotoCell::create({ 0, 0, 200, 150 });
    EXPECT_EQ(cell->progressView->alpha(), 0);
    EXPECT_FALSE(cell->loadingIndicatorView->isAnimating());
    EXPECT_TRUE(cell->progressView->progressImage);

    cell->setSelected(true);
    EXPECT_EQ(cell->layer()->shadowOpacity(), 0.3);
    EXPECT_EQ(cell->layer()->shadowRadius(), 5);
    EXPECT_EQ(cell->layer()->shadowOffset(), (CGSize { 0, 2 }));
    // The resize happens while the cell is selected, so the final check can tell a shadow path
    // that follows the frame from one kept from creation: it must be 120 wide, not the original
    // 200.
    cell->setFrame({ 0, 0, 120, 150 });
    cell->setSelected(false);
    EXPECT_EQ(cell->layer()->shadowOpacity(), 0);
    ASSERT_TRUE(cell->layer()->shadowPath());
    EXPECT_EQ(cell->layer()->shadowPath()->boundingBox(), (CGRect { 0, 0, 120, 150 }));
}

TEST(DrawerCellsTest, PhotoCellIsDimmedOnlyWhileAnotherPhotoIsChosen)
{
    struct Case {
        bool hasSelectedPhoto, selected;
        CGFloat alpha;
    };
    for (auto check : { Case { false, false, 1.0 }, Case { true, false, 0.2 }, Case { true, true, 1.0 } }) {
        // A fresh cell for each case keeps one case's alpha from carrying over into the next.
        auto cell = KSLPhotoDrawerCollectionViewPhotoCell::create({ 0, 0, 200, 150 });
        cell->setSelected(check.selected);
        cell->hasSelectedPhoto = check.hasSelectedPhoto;
        // The flag is assigned after setSelected, so the appearance is applied by hand here for
        // the alpha to reflect both values: another photo chosen gives 0.2, while no choice, or
        // this cell being the choice, gives 1.
        cell->applySelectionAppearance();
        EXPECT_EQ(cell->containerView->alpha(), check.alpha);
    }
}

TEST(DrawerCellsTest, AlbumCellShowsItsBorderOnlyWhileSelected)
{
    auto cell = KSLPhotoDrawerCollectionViewAlbumCell::create({ 0, 0, 174, 76 });
    EXPECT_EQ(cell->containerView->layer()->borderWidth(), 0);
    cell->setSelected(true);
    EXPECT_EQ(cell->containerView->layer()->borderWidth(), 1);
    EXPECT_EQ(cell->containerView->layer()->borderColor(), (CoreGraphics::CGColor { 0.4, 0.043, 0.851, 1 }));
    cell->setSelected(false);
    EXPECT_EQ(cell->containerView->layer()->borderWidth(), 0);
}

TEST(DrawerCellsTest, AddMorePhotosButtonCallsItsCallbackOnlyOnceSet)
{
    auto view = KSLAddMorePhotosView::create();
    EXPECT_EQ(view->addMorePhotosButton->superview(), view);
    // This first tap arrives before a callback exists and has to pass without effect. The second
    // tap then brings the count to 1.
    view->addMorePhotosButton->sendActions(UIControl::Event::touchUpInside);
    int taps = 0;
    view->addMorePhotosTappedCallback = [&] { ++taps; };
    view->addMorePhotosButton->sendActions(UIControl::Event::touchUpInside);
    EXPECT_EQ(taps, 1);
}
