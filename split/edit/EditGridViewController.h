#pragma once

// The grid panel: the grid types of the split as one row of named items with a small picture of each
// grid, square or portrait. It reports the type the user picks to its delegate.
#include "core/Records/KaselGridType.h"
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"

#include <memory>
#include <vector>

namespace Kasels {

class EditGridCollectionViewCell;

class EditGridViewControllerDelegate {
public:
    virtual ~EditGridViewControllerDelegate() = default;
    virtual void gridTypeSelected(const std::shared_ptr<KaselGridType>&) = 0;
};

class EditGridViewController : public UIKit::UIViewController,
                               public UIKit::UICollectionViewDataSource,
                               public UIKit::UICollectionViewDelegateFlowLayout {
public:
    // A panel without its scene has no list; the scene "EditGridViewController" of "Main" makes one.
    static std::shared_ptr<EditGridViewController> create();

    // The height of the panel area while this panel is open.
    static constexpr UIKit::CGFloat panelHeight = 225;

    // The type the host restores when the panel is cancelled.
    std::shared_ptr<KaselGridType> previousGridType { KaselGridType::defaultGridType() };
    std::weak_ptr<EditGridViewControllerDelegate> delegate;
    // The type shown as selected.
    std::shared_ptr<KaselGridType> type { KaselGridType::defaultGridType() };
    // The panel lists the portrait grid types (4:5 slides) instead of the square ones.
    bool isPortrait { false };
    // Made at the first appearance.
    std::shared_ptr<UIKit::UISelectionFeedbackGenerator> feedbackGenerator;
    // Outlet: one row of items as high as the list.
    std::shared_ptr<UIKit::UICollectionView> collectionView;

    // The portrait list in portrait mode, else the square list.
    const std::vector<std::shared_ptr<KaselGridType>>& currentGridTypes() const;
    // Selects the item of `type` in the current list (the first item when it is not there), silently.
    virtual void selectCurrentGridType();
    // The user tapped item `row`: it becomes `type`, with a haptic, and the delegate hears of it.
    virtual bool selectGridType(int row);
    virtual std::shared_ptr<UIKit::UICollectionViewCell> gridCell(
        UIKit::UICollectionView&, const UIKit::IndexPath&);
    void updateGridCellHeight(UIKit::UICollectionViewCell&) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfItemsInSection(UIKit::UICollectionView&, int) override
    {
        return int(currentGridTypes().size());
    }
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(
        UIKit::UICollectionView& list, const UIKit::IndexPath& path) override
    {
        return gridCell(list, path);
    }
    void willDisplay(
        UIKit::UICollectionView&, UIKit::UICollectionViewCell& cell, const UIKit::IndexPath&) override
    {
        updateGridCellHeight(cell);
    }
    UIKit::CGSize sizeForItemAt(
        UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, const UIKit::IndexPath&) override;
    UIKit::UIEdgeInsets insetForSectionAt(
        UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, int) override
    {
        return { 0, 24, 0, 24 };
    }
    bool shouldSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath& path) override
    {
        return selectGridType(path.item());
    }

protected:
    EditGridViewController() = default;
};

} // namespace Kasels
