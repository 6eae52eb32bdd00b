#pragma once

// The slide viewer: a saved split's tiles one at a time, full screen, in a horizontally paging list,
// with a counter and Done in a top bar and the hand-off to Instagram in a bottom bar; a tap on the
// picture hides both bars or brings them back.
#include "core/Records/KaselImage.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <memory>
#include <optional>

namespace Kasels {

class KSLKaselImageViewController : public UIKit::UIViewController,
                                    public UIKit::UICollectionViewDataSource,
                                    public UIKit::UICollectionViewDelegateFlowLayout {
public:
    // Page p shows the record at count − 1 − p of `images`: with the records sorted by "index"
    // descending, page p is tile p. A start page outside the pages is taken as the nearest one.
    static std::shared_ptr<KSLKaselImageViewController> makeImageViewer(
        std::optional<ObjectStore::Results<KaselImage>> images, int startPage);

    std::shared_ptr<UIKit::UICollectionView> kaselImagesCollectionView;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UIView> topView;
    // The bottom bar (the name is spelled so).
    std::shared_ptr<UIKit::UIView> bottonView;
    // The page on screen.
    std::optional<int> activeImage;
    std::optional<ObjectStore::Results<KaselImage>> images;

    void done(UIKit::UIButton& sender);
    virtual void toggleBars();
    virtual void copyCurrentImageToInstagram();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override
    {
        return UIKit::UIStatusBarStyle::lightContent;
    }

    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(
        UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    // A page is as large as the pager, whatever size the screen is shown at.
    UIKit::CGSize sizeForItemAt(
        UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, const UIKit::IndexPath&) override;
    void didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void scrollViewDidScroll(UIKit::UIScrollView&) override;

protected:
    KSLKaselImageViewController() = default;

private:
    int pageCount() const { return images ? int(images->count()) : 0; }
    std::shared_ptr<KaselImage> recordOfPage(int page) const;
    void showCounter(int page);
    void buildTopBar();
    void buildBottomBar();
};

} // namespace Kasels
