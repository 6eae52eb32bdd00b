/*
 * Pages through the tiles and keeps one number, activeImage, as the link between scrolling, the
 * counter and the copy button. makeImageViewer sets it to the start page, viewWillAppear scrolls
 * the pager there, and from then on scrollViewDidScroll updates it from the scroll offset.
 * Whatever needs a picture turns a page into a record through recordOfPage, so the page order is
 * decided in one place.
 */
#include "split/screens/KaselImageViewController/KSLKaselImageViewController.h"

#include "core/Palette/Palette.h"
#include "core/Photos/AssetImageRequest.h"
#include "core/Strings/LocalizedText.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/StringFormat.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"
#include "split/Export/KSLImageCollectionViewCell.h"
#include "split/Export/KSLInstagramExportLogic.h"

#include <algorithm>
#include <cmath>

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLKaselImageViewController> KSLKaselImageViewController::makeImageViewer(
    std::optional<ObjectStore::Results<KaselImage>> images, int startPage)
{
    std::shared_ptr<KSLKaselImageViewController> viewer(new KSLKaselImageViewController());
    viewer->images = std::move(images);
    // The images must be stored first, since pageCount() reads them. With five images a start page
    // of 9 becomes 4 and -1 becomes 0; with none the inner max keeps the upper bound at 0, so the
    // range stays valid.
    viewer->activeImage = std::clamp(startPage, 0, std::max(viewer->pageCount() - 1, 0));
    return viewer;
}

std::shared_ptr<KaselImage> KSLKaselImageViewController::recordOfPage(int page) const
{
    // Counts from the end: with five images, page 0 is the record at position 4. Callers must
    // handle null, which also covers a viewer without images.
    return images ? recordFromLast(*images, page) : nullptr;
}

void KSLKaselImageViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(UIColor::black());
    auto self = std::static_pointer_cast<KSLKaselImageViewController>(sharedController());
    auto layout = UICollectionViewFlowLayout::create();
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    // The root's size at this moment may not be the final one; sizeForItemAt replaces it with the
    // pager's actual size.
    layout->setItemSize(root->frame().size);
    layout->setMinimumInteritemSpacing(0);
    // Paging moves by exactly the pager's width, so pages must touch. A gap of 8 points would
    // leave page 3 off by 24.
    layout->setMinimumLineSpacing(0);
    kaselImagesCollectionView = UICollectionView::create(CGRect {}, layout);
    kaselImagesCollectionView->registerClass<KSLImageCollectionViewCell>("Cell");
    kaselImagesCollectionView->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(
        std::static_pointer_cast<UICollectionViewDelegateFlowLayout>(self)));
    kaselImagesCollectionView->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    kaselImagesCollectionView->showsVerticalScrollIndicator = false;
    kaselImagesCollectionView->showsHorizontalScrollIndicator = false;
    kaselImagesCollectionView->isPagingEnabled = true;
    kaselImagesCollectionView->setBackgroundColor(UIColor::black());
    root->addSubview(kaselImagesCollectionView);
    kaselImagesCollectionView->layoutRules().make(
        [&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    kaselImagesCollectionView->reloadData();
    // The bars are added after the pager so that they lie over the full-screen picture.
    buildTopBar();
    buildBottomBar();
}

void KSLKaselImageViewController::buildTopBar()
{
    topView = UIView::create();
    topView->setBackgroundColor(Palette::nearBlackTranslucentColor());
    view()->addSubview(topView);
    topView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().left().right().equalToSuperview();
        rule.height().equalTo(88);
    });
    titleLabel = UILabel::create();
    titleLabel->setTextAlignment(NSTextAlignment::center);
    titleLabel->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    titleLabel->setTextColor(UIColor::white());
    topView->addSubview(titleLabel);
    titleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.bottom().equalToSuperview().inset(11);
        rule.height().equalTo(22);
    });
    auto doneButton = UIButton::create(UIButton::ButtonType::custom);
    doneButton->addTarget(std::static_pointer_cast<KSLKaselImageViewController>(sharedController()),
        &KSLKaselImageViewController::done, UIControl::Event::touchUpInside);
    doneButton->setTitle(localizedText("done"), UIControl::State::normal);
    doneButton->titleLabel()->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    doneButton->setTitleColor(Palette::orangeColor(), UIControl::State::normal);
    // The title spans the whole bar, so the button is added after it to lie on top.
    topView->addSubview(doneButton);
    doneButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalToSuperview().inset(22);
        rule.bottom().equalToSuperview().inset(11);
    });
    // Fills the title before any scrolling has happened; it needs titleLabel, so it cannot run
    // earlier.
    showCounter(activeImage.value_or(0));
}

void KSLKaselImageViewController::buildBottomBar()
{
    bottonView = UIView::create();
    bottonView->setBackgroundColor(Palette::nearBlackTranslucentColor());
    view()->addSubview(bottonView);
    bottonView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().bottom().equalToSuperview();
        rule.height().equalTo(82);
    });
    auto copyButton = UIButton::create(UIButton::ButtonType::custom);
    // The button is not kept in a field: the bar it is added to holds it.
    copyButton->addTarget(std::static_pointer_cast<KSLKaselImageViewController>(sharedController()),
        &KSLKaselImageViewController::copyCurrentImageToInstagram, UIControl::Event::touchUpInside);
    copyButton->setTitle(localizedText("copy_to_instagram"), UIControl::State::normal);
    copyButton->titleLabel()->setFont(UIFont::systemFont(17));
    copyButton->setTitleColor(Palette::orangeColor(), UIControl::State::normal);
    bottonView->addSubview(copyButton);
    copyButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.top().equalToSuperview().offset(11);
        rule.height().equalTo(22);
    });
}

void KSLKaselImageViewController::showCounter(int page)
{
    // Pages count from 0 and the counter from 1: page 0 of five passes "1" and "5" to the
    // localized format.
    titleLabel->setText(Foundation::formatString(
        localizedText("x_of_x_photos"), { std::to_string(page + 1), std::to_string(pageCount()) }));
}

void KSLKaselImageViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // With no images the count is 0, so even page 0 fails this test and no scroll to a missing
    // item is attempted.
    if (!activeImage || *activeImage >= pageCount())
        return;
    // The pager gets its size from layout rules. Without this pass it could still be empty, and
    // the scroll would have no page width to work with.
    view()->layoutIfNeeded();
    kaselImagesCollectionView->scrollToItem(
        IndexPath(*activeImage, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
}

int KSLKaselImageViewController::numberOfItemsInSection(UICollectionView&, int)
{
    return pageCount();
}

std::shared_ptr<UICollectionViewCell> KSLKaselImageViewController::cellForItemAt(
    UICollectionView& collection, const IndexPath& indexPath)
{
    auto dequeued = collection.dequeueReusableCell("Cell", indexPath);
    auto cell = std::dynamic_pointer_cast<KSLImageCollectionViewCell>(dequeued);
    auto record = recordOfPage(indexPath.item());
    // The pager needs a cell in any case, so the dequeued one is returned unfilled when the record
    // is missing.
    if (!cell || !record)
        return dequeued;
    // A reused page must not show the tile it showed before while its own arrives (or never does).
    cell->imageView()->setImage(nullptr);
    auto asset = fetchAsset(record->localIdentifier());
    if (!asset)
        return cell;
    std::weak_ptr<KSLImageCollectionViewCell> weakCell = cell;
    // The request can outlast the viewer, so its callback keeps neither the cell nor the pager
    // alive.
    std::weak_ptr<UICollectionView> weakPager
        = std::static_pointer_cast<UICollectionView>(collection.sharedView());
    // Asks for the photo at its original size rather than a thumbnail, as the page fills the
    // screen.
    requestDisplayImage(asset, Photos::PHImageManagerMaximumSize, Photos::PHImageContentMode::aspectFill,
        [weakCell, weakPager, indexPath](std::shared_ptr<UIImage> image) {
            auto shown = weakCell.lock();
            auto pager = weakPager.lock();
            // The cell may have moved on to another page while the picture loaded; it is shown
            // only if the cell still stands at the page it was requested for.
            if (shown && pager && pager->indexPathForCell(*shown) == indexPath)
                shown->imageView()->setImage(std::move(image));
        });
    return cell;
}

CGSize KSLKaselImageViewController::sizeForItemAt(
    UICollectionView& collection, UICollectionViewLayout&, const IndexPath&)
{
    return collection.bounds().size;
}

void KSLKaselImageViewController::didSelectItemAt(UICollectionView& collection, const IndexPath& indexPath)
{
    // Selection serves only as the signal of a tap here, so it is cleared at once and no page
    // stays selected.
    collection.deselectItem(indexPath, false);
    toggleBars();
}

void KSLKaselImageViewController::scrollViewDidScroll(UIScrollView& scrollView)
{
    auto width = scrollView.frame().width();
    // Guards the division below and the clamp: without pages its upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    if (width <= 0 || pageCount() == 0)
        return;
    // Half a width is added so the page changes at the midpoint. At a width of 390, offset 580
    // gives 775 / 390, page 1, and offset 600 gives 795 / 390, page 2.
    int page = int(std::floor((scrollView.contentOffset().x + 0.5 * width) / width));
    // Pulling past either end goes out of range: offset -250 gives -55 / 390, which floor turns
    // into -1, and the clamp brings that back to 0.
    page = std::clamp(page, 0, pageCount() - 1);
    activeImage = page;
    showCounter(page);
}

void KSLKaselImageViewController::toggleBars()
{
    // If either bar is visible both are hidden, otherwise both are shown, so the two end up in
    // step even if they were not before.
    CGFloat alpha = topView->alpha() != 0 || bottonView->alpha() != 0 ? 0 : 1;
    topView->setAlpha(alpha);
    bottonView->setAlpha(alpha);
}

void KSLKaselImageViewController::copyCurrentImageToInstagram()
{
    // Goes by the page number rather than a cell, so the tile can be handed over even if its
    // picture has not arrived yet.
    auto record = recordOfPage(activeImage.value_or(0));
    if (!record)
        return;
    // Logged only once a record is found, so a tap that leads nowhere is not counted.
    Cloud::Analytics::logEvent("image_view_tap_copy_to_ig");
    KSLInstagramExportLogic::openInInstagram(*this, record->localIdentifier());
}

void KSLKaselImageViewController::done(UIButton&)
{
    Cloud::Analytics::logEvent("image_view_tap_done_button");
    dismiss(true);
}

} // namespace Kasels
