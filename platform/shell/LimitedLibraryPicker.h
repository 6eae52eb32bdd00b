#pragma once

// The system's picker of the photos an application may see under limited access: a grid of the
// library's photos, those already shared ticked; a tap ticks or unticks one. Done answers the ticked
// photos, Cancel the choice as it was. When the user already chose photos before, a link at the
// bottom leads to the application's settings page, where access can be widened or taken back.
#include "platform/photos/PHAsset.h"
#include "platform/shell/SheetHeader.h"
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
    static constexpr const char* settingsTitle = "Change Access in Settings";
    // `answer` runs once, as the picker goes. `offersSettings`: the link to the settings page.
    static std::shared_ptr<LimitedLibraryPicker> create(std::vector<std::shared_ptr<Photos::PHAsset>> library,
        std::vector<std::string> selectedLocalIdentifiers, Answer answer, bool offersSettings = false);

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
        std::vector<std::string> selectedLocalIdentifiers, Answer answer, bool offersSettings);
    void finish(std::vector<std::string> identifiers);
    void updateTitle();

    std::vector<std::shared_ptr<Photos::PHAsset>> m_library;
    std::vector<std::string> m_initialSelection;
    Answer m_answer;
    std::shared_ptr<SheetHeader> m_header;
    std::shared_ptr<UIKit::UICollectionView> m_collectionView;
    bool m_offersSettings { false };
    std::shared_ptr<UIKit::UIButton> m_settingsButton;
    int m_thumbnailRequests { 0 };
};

} // namespace Shell
