#pragma once

// The system's picker of the photos an application may see under limited access: a grid of the
// library's photos, those already shared ticked; a tap ticks or unticks one. Done answers the ticked
// photos, Cancel the choice as it was.
#include "platform/photos/PHAsset.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDataSource.h"
#include "platform/uikit/Lists/UICollectionViewDelegate.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <functional>
#include <string>
#include <vector>

namespace Shell {

class LimitedLibraryPicker : public UIKit::UIViewController,
                             public UIKit::UICollectionViewDataSource,
                             public UIKit::UICollectionViewDelegate {
public:
    using Answer = std::function<void(std::vector<std::string>)>;
    // `answer` runs once, after the picker is dismissed.
    static std::shared_ptr<LimitedLibraryPicker> create(std::vector<std::shared_ptr<Photos::PHAsset>> library,
        std::vector<std::string> selectedLocalIdentifiers, Answer answer);

    // The ticked photos, in the library's order.
    std::vector<std::string> selectedLocalIdentifiers() const;
    const std::shared_ptr<UIKit::UICollectionView>& collectionView() const { return m_collectionView; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(
        UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void didDeselectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;

private:
    LimitedLibraryPicker(std::vector<std::shared_ptr<Photos::PHAsset>> library,
        std::vector<std::string> selectedLocalIdentifiers, Answer answer);
    void finish(std::vector<std::string> identifiers);
    void updateTitle();

    std::vector<std::shared_ptr<Photos::PHAsset>> m_library;
    std::vector<std::string> m_initialSelection;
    Answer m_answer;
    std::shared_ptr<UIKit::UIView> m_header;
    std::shared_ptr<UIKit::UILabel> m_titleLabel;
    std::shared_ptr<UIKit::UIButton> m_cancelButton;
    std::shared_ptr<UIKit::UIButton> m_doneButton;
    std::shared_ptr<UIKit::UICollectionView> m_collectionView;
    int m_thumbnailRequests { 0 };
};

} // namespace Shell
