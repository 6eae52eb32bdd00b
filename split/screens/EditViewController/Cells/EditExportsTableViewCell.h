#pragma once

// The row with a horizontal strip of the split's saved tiles, first to last; a tap on a tile is
// handed to the owner with the tile's position in the strip.
#include "core/Records/KaselImage.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/Lists/UITableViewCell.h"

#include <functional>
#include <optional>

namespace Kasels {

class EditExportsTableViewCell : public UIKit::UITableViewCell,
                                 public UIKit::UICollectionViewDataSource,
                                 public UIKit::UICollectionViewDelegateFlowLayout {
public:
    static constexpr UIKit::CGFloat tileHeight = 120;

    // The cell as the edit screen's table holds it.
    static std::shared_ptr<UIKit::UINib> prototype();
    static std::shared_ptr<EditExportsTableViewCell> create(const std::string& reuseIdentifier = "Exports");

    std::shared_ptr<UIKit::UICollectionView> collectionView;
    std::function<void(int position)> showKaselImageCallback;
    // The split's tiles, given sorted by "index" descending: item r shows the record at count − 1 − r.
    std::optional<ObjectStore::Results<KaselImage>> images;

    void awakeFromNib() override;

    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(
        UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    UIKit::CGSize sizeForItemAt(
        UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, const UIKit::IndexPath&) override;
    void didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;

protected:
    explicit EditExportsTableViewCell(std::string reuseIdentifier);

private:
    std::shared_ptr<KaselImage> recordAt(int item) const;
};

// The size of a tile `height` points high with the photo's proportions; a square when the photo is
// missing or reports no size.
UIKit::CGSize tileSize(const std::string& localIdentifier, UIKit::CGFloat height);

} // namespace Kasels
