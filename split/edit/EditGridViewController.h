#pragma once

// The grid panel: the list of grid types, square or portrait. It reports the type the user picks to
// its delegate.
#include "core/Records/KaselGridType.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UICollectionView.h"

#include <memory>

namespace Kasels {

class EditGridViewControllerDelegate {
public:
    virtual ~EditGridViewControllerDelegate() = default;
    virtual void gridTypeSelected(const std::shared_ptr<KaselGridType>&) = 0;
};

class EditGridViewController : public UIKit::UIViewController {
public:
    static std::shared_ptr<EditGridViewController> create();

    // The height of the panel area while this panel is open.
    static constexpr UIKit::CGFloat panelHeight = 225;

    std::weak_ptr<EditGridViewControllerDelegate> delegate;
    // The type when the panel was last opened, written by its host.
    std::shared_ptr<KaselGridType> previousGridType { KaselGridType::defaultGridType() };
    // The type shown as selected.
    std::shared_ptr<KaselGridType> type { KaselGridType::defaultGridType() };
    // The panel lists the portrait grid types (4:5 slides) instead of the square ones.
    bool isPortrait { false };
    // The list; none until the panel builds it.
    std::shared_ptr<UIKit::UICollectionView> collectionView;

    // Shows `type` as selected in the list of the current mode, without reporting it.
    void selectCurrentGridType();
    // The user picked a type: it becomes `type` and the delegate hears of it.
    void didSelectGridType(const std::shared_ptr<KaselGridType>&);

protected:
    EditGridViewController() = default;
};

} // namespace Kasels
