#pragma once

// The export screen of a saved split: a strip of its tiles, last tile first, each with its number,
// and how to post them; tapping a tile selects it, dims the others and slides up the Instagram card,
// whose copy button hands that tile to the Instagram app.
#include "core/Records/KaselImage.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "split/Export/KSLExportInstagramModalView.h"

#include <memory>
#include <optional>

namespace Kasels {

class KSLExportKaselsViewController : public UIKit::UIViewController,
                                      public UIKit::UICollectionViewDataSource,
                                      public UIKit::UICollectionViewDelegateFlowLayout {
public:
    // The split's tile records in any order; the screen keeps them sorted by "index" ascending.
    static std::shared_ptr<KSLExportKaselsViewController> makeExportScreen(
        const ObjectStore::Results<KaselImage>& records);

    std::shared_ptr<UIKit::UICollectionView> thumbnailsCollectionView;
    std::shared_ptr<UIKit::UILabel> tapInstructionsLabel;
    std::shared_ptr<UIKit::UIView> exampleImageView;
    std::shared_ptr<UIKit::UIImageView> exportLeftImageView;
    std::shared_ptr<UIKit::UIImageView> exportRightImageView;
    std::shared_ptr<UIKit::UILabel> reversePhotosLabel;
    std::shared_ptr<KSLExportInstagramModalView> exportInstagramModalView;
    // Ties the card's top to the view's bottom; its constant is how far the card has risen.
    std::shared_ptr<UIKit::NSLayoutConstraint> exportInstagramModalBottomConstraint;
    bool exportedInstagramViewIsHidden { true };
    std::optional<ObjectStore::Results<KaselImage>> thumbnailImages;

    void donebuttonAction();
    virtual void showExportInstagramModal();
    virtual void hideExportInstagramModal();
    virtual void copySelectedThumbnailToInstagram();

    void viewDidLoad() override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override
    {
        return UIKit::UIStatusBarStyle::lightContent;
    }

    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(
        UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    UIKit::CGSize sizeForItemAt(
        UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, const UIKit::IndexPath&) override;
    void didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void didDeselectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void willDisplay(
        UIKit::UICollectionView&, UIKit::UICollectionViewCell&, const UIKit::IndexPath&) override;

protected:
    KSLExportKaselsViewController() = default;

private:
    std::shared_ptr<KSLExportKaselsViewController> sharedExportScreen();
    void styleNavigationBar();
    void buildStrip();
    void buildExplanation();
    void buildModal();
    // Gives the visible tiles the dimming of the current selection.
    void dimVisibleThumbnails();
};

} // namespace Kasels
