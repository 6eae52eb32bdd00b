// The list's rows: three fading placeholders while there is no split, else one row per split with its
// title and picture, as high as the picture at the list's width; a tap opens the edit screen.
#include "core/Photos/AssetImageRequest.h"
#include "home/HomeViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "split/screens/EditViewController/EditViewController.h"

namespace Kasels {

using namespace UIKit;

// A list that has not arrived yet and an empty one are treated alike. The other row methods repeat
// this test, so a placeholder row never indexes into the splits.
int HomeViewController::numberOfRowsInSection(UITableView&, int)
{
    if (!currentKasels || currentKasels->empty())
        return 3;
    return static_cast<int>(currentKasels->size());
}

std::shared_ptr<UITableViewCell> HomeViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    return homeCell(tableView, indexPath);
}

CGFloat HomeViewController::heightForRowAt(UITableView&, const IndexPath& indexPath)
{
    return homeRowHeight(indexPath);
}

void HomeViewController::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    openEditScreen(indexPath);
}

// Scales the photo's height to the list's width: a 4000 x 3000 photo shown 360 wide takes 360 /
// 4000 * 3000 = 270, plus the cell's fixed vertical space.
CGFloat HomeViewController::homeRowHeight(const IndexPath& indexPath)
{
    if (!currentKasels || currentKasels->empty())
        return emptyRowHeight;
    // The sizes are matched to the splits by row number, so both lists must keep the same order; a
    // row beyond the known sizes gets the default height.
    auto row = static_cast<std::size_t>(indexPath.row());
    // A photo that is not found or reports no size cannot give a proportion.
    if (row >= m_photoSizes.size() || m_photoSizes[row].width <= 0 || m_photoSizes[row].height <= 0)
        return defaultRowHeight;
    auto& size = m_photoSizes[row];
    CGFloat pictureWidth = kaselsTableView->frame().width() - 2 * HomeCollectionViewCell::pictureSideInset;
    return pictureWidth / size.width * size.height + HomeCollectionViewCell::fixedVerticalSpace;
}

std::shared_ptr<UITableViewCell> HomeViewController::homeCell(UITableView& tableView, const IndexPath& indexPath)
{
    if (!currentKasels || currentKasels->empty()) {
        auto cell = tableView.dequeueReusableCell(emptyReuseIdentifier, indexPath);
        static constexpr CGFloat fading[] = { 1, 0.5, 0.2 };
        // The check on the row guards the three-entry array; a later row would take the faintest
        // value.
        cell->contentView()->setAlpha(indexPath.row() < 3 ? fading[indexPath.row()] : 0.2);
        return cell;
    }
    auto cell = tableView.dequeueReusableCell(HomeCollectionViewCell::reuseIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<HomeCollectionViewCell>(cell);
    if (!row)
        return cell;
    auto& kasel = currentKasels->at(static_cast<std::size_t>(indexPath.row()));
    // Set before the early return below, so a changed title shows even when the picture is kept.
    row->titleLabel->setText(kasel->title());
    // A reload that brings the same split back to this cell keeps its picture or its running
    // request. With neither, the request is made again, so a photo that could not be found earlier
    // gets another try.
    if (row->kasel && row->kasel->isSameObject(*kasel) && (row->kaselImageView->image() || row->currentImageRequestID))
        return row;
    row->showKasel(kasel);
    requestRowImage(*row, kasel, homeRowHeight(indexPath));
    return row;
}

// Each request takes a new number, kept in the row and handed back with the picture. Cells are
// reused while scrolling, so the number is what tells a late answer for an earlier split from the
// one the row now waits for.
void HomeViewController::requestRowImage(HomeCollectionViewCell& row, const std::shared_ptr<Kasel>& kasel, CGFloat rowHeight)
{
    auto photo = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ kasel->localIdentifier() }, std::nullopt)->firstObject();
    // Leaves before a number is taken, so the row does not appear to be waiting for a picture.
    if (!photo)
        return;
    // The picture is asked for at the size the row shows it, in pixels.
    CGFloat scale = UIScreen::main()->scale();
    // At a scale of 3, a picture of 360 x 270 points is requested as 1080 x 810 pixels. The floor
    // of 1 point keeps the height positive if the row is no higher than the cell's fixed space.
    CGSize target { (kaselsTableView->frame().width() - 2 * HomeCollectionViewCell::pictureSideInset) * scale,
        std::max<CGFloat>(rowHeight - HomeCollectionViewCell::fixedVerticalSpace, 1) * scale };
    auto requestID = ++m_lastImageRequestID;
    row.currentImageRequestID = requestID;
    // The row may be released before the picture arrives; the request must not keep it alive.
    std::weak_ptr<HomeCollectionViewCell> weakRow = std::static_pointer_cast<HomeCollectionViewCell>(row.sharedView());
    auto options = imageRequestOptions();
    auto queue = Foundation::OperationQueue::create();
    queue->setMaxConcurrentOperationCount(10);
    queue->addOperation([photo, target, options, weakRow, requestID] {
        requestAssetImage(options, photo, target, Photos::PHImageContentMode::aspectFill,
            [weakRow, requestID](std::shared_ptr<UIImage> image, auto) {
                if (auto row = weakRow.lock())
                    row->showRequestedImage(requestID, std::move(image));
            });
    });
}

// Taps on placeholders end here, as there is no split behind them. The editor is also skipped if
// the storyboard is missing or its scene is of another class.
void HomeViewController::openEditScreen(const IndexPath& indexPath)
{
    if (!currentKasels || currentKasels->empty())
        return;
    auto& kasel = currentKasels->at(static_cast<std::size_t>(indexPath.row()));
    auto editor = storyboard() ? std::dynamic_pointer_cast<EditViewController>(
                                     storyboard()->instantiateViewController("EditViewController"))
                               : nullptr;
    if (!editor)
        return;
    // Handed over before the push, so the editor has its split by the time it is shown.
    editor->kasel = kasel;
    UIImpactFeedbackGenerator::create(UIImpactFeedbackGenerator::FeedbackStyle::medium)->impactOccurred();
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

} // namespace Kasels
