/*
 * Shows saved tiles in a collection view inside a table row, with the row's cell as the
 * collection's data source and delegate. The item count, tile sizes and pictures all derive from
 * `images`, so the collection has to be reloaded after that is replaced. Pictures are requested
 * per tile and may arrive after the cell has been reused, so the callback checks the tile's
 * position before setting one.
 */
#include "split/screens/EditViewController/Cells/EditExportsTableViewCell.h"

#include "core/Photos/AssetImageRequest.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"
#include "split/screens/EditViewController/Cells/EditExportsCollectionViewCell.h"
#include "split/edit/Cells/EditCellStyle.h"

namespace Kasels {

using namespace UIKit;

// A photo of 4000 by 3000 pixels at height 120 gives 120 / 3000 × 4000 = 160 points of width.
CGSize tileSize(const std::string& localIdentifier, CGFloat height)
{
    auto asset = fetchAsset(localIdentifier);
    // The size check also keeps the division below from dividing by zero.
    if (!asset || asset->pixelWidth <= 0 || asset->pixelHeight <= 0)
        return { height, height };
    return { height / CGFloat(asset->pixelHeight) * CGFloat(asset->pixelWidth), height };
}

std::shared_ptr<UINib> EditExportsTableViewCell::prototype()
{
    return std::make_shared<UINib>("Exports", [] {
        auto cell = create();
        auto layout = UICollectionViewFlowLayout::create();
        layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
        layout->setMinimumLineSpacing(8);
        // The side inset belongs to the scrolled content: the first tile starts in line with the
        // inset, yet tiles can scroll to the edge of the row.
        layout->setSectionInset(UIEdgeInsets { 0, EditCellStyle::sideInset, 0, EditCellStyle::sideInset });
        auto collection = UICollectionView::create(CGRect {}, layout);
        collection->setBackgroundColor(UIColor::clear());
        collection->showsHorizontalScrollIndicator = false;
        collection->registerNib(EditExportsCollectionViewCell::prototype(), "Cell");
        collection->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(cell));
        collection->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(cell));
        cell->contentView()->addSubview(collection);
        // The fixed height plus the 8 points below give the row its height: 120 + 8 = 128.
        collection->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().right().top().equalToSuperview();
            rule.bottom().equalToSuperview().inset(8);
            rule.height().equalTo(tileHeight);
        });
        cell->collectionView = collection;
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

std::shared_ptr<EditExportsTableViewCell> EditExportsTableViewCell::create(const std::string& reuseIdentifier)
{
    return std::shared_ptr<EditExportsTableViewCell>(new EditExportsTableViewCell(reuseIdentifier));
}

EditExportsTableViewCell::EditExportsTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
{ }

void EditExportsTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
}

// Null when no tiles were given. With five records, item 0 reads record 4 and item 4 reads record
// 0.
std::shared_ptr<KaselImage> EditExportsTableViewCell::recordAt(int item) const
{
    return images ? recordFromLast(*images, item) : nullptr;
}

int EditExportsTableViewCell::numberOfItemsInSection(UICollectionView&, int)
{
    return images ? int(images->count()) : 0;
}

std::shared_ptr<UICollectionViewCell> EditExportsTableViewCell::cellForItemAt(
    UICollectionView& collection, const IndexPath& indexPath)
{
    auto dequeued = collection.dequeueReusableCell("Cell", indexPath);
    auto cell = std::dynamic_pointer_cast<EditExportsCollectionViewCell>(dequeued);
    auto record = recordAt(indexPath.item());
    // The dequeued cell is returned even when it cannot be filled, since a collection view needs a
    // cell for every item.
    if (!cell || !record)
        return dequeued;
    // A reused cell still holds its former tile's picture, which would otherwise stay until the
    // new one arrives, or for good when the photo is missing.
    cell->labelView->setText("");
    cell->imageView->setImage(nullptr);
    auto asset = fetchAsset(record->localIdentifier());
    if (!asset)
        return cell;
    // Weak pointers, so that a pending request keeps neither the cell nor the list alive.
    std::weak_ptr<EditExportsCollectionViewCell> weakCell = cell;
    std::weak_ptr<UICollectionView> weakList
        = std::static_pointer_cast<UICollectionView>(collection.sharedView());
    requestDisplayImage(asset, { 240, 240 }, Photos::PHImageContentMode::aspectFill,
        [weakCell, weakList, indexPath](std::shared_ptr<UIImage> image) {
            auto shown = weakCell.lock();
            auto list = weakList.lock();
            // A cell handed to another tile meanwhile keeps that tile's picture.
            if (shown && list && list->indexPathForCell(*shown) == indexPath)
                shown->imageView->setImage(std::move(image));
        });
    return cell;
}

// Each query fetches the photo's asset again through `tileSize`; an item without a record gets a
// square.
CGSize EditExportsTableViewCell::sizeForItemAt(
    UICollectionView&, UICollectionViewLayout&, const IndexPath& indexPath)
{
    auto record = recordAt(indexPath.item());
    return record ? tileSize(record->localIdentifier(), tileHeight) : CGSize { tileHeight, tileHeight };
}

// The position counts from the strip's start, while `images` runs the other way, so the owner must
// apply the same reversal to find the record.
void EditExportsTableViewCell::didSelectItemAt(UICollectionView&, const IndexPath& indexPath)
{
    // Calling an empty `std::function` would throw.
    if (showKaselImageCallback)
        showKaselImageCallback(indexPath.item());
}

} // namespace Kasels
