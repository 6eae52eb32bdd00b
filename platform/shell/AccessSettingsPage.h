#pragma once

// The application's page of the system settings, as the desktop has no settings application: what
// the application may see of the photo library (none, selected photos, all photos), changed with a
// tap; under selected photos the limited-library picker edits the choice. Done closes it.
#include "platform/shell/SheetHeader.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <vector>

namespace Shell {

class AccessSettingsPage : public UIKit::UIViewController {
public:
    static std::shared_ptr<AccessSettingsPage> create();

    // The access rows' titles, top to bottom, as the system names the choices.
    static constexpr const char* noneTitle = "None";
    static constexpr const char* selectedTitle = "Selected Photos";
    static constexpr const char* allTitle = "All Photos";
    static constexpr const char* editSelectionTitle = "Edit Selected Photos";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override { return UIKit::UIStatusBarStyle::darkContent; }

private:
    AccessSettingsPage();
    std::shared_ptr<UIKit::UIButton> makeRow(const std::string& title);
    void choose(int row);
    // Ticks the row of the access the library holds now.
    void showCurrentAccess();

    std::shared_ptr<SheetHeader> m_header;
    std::shared_ptr<UIKit::UILabel> m_sectionLabel;
    std::vector<std::shared_ptr<UIKit::UIButton>> m_rows;
    std::vector<std::shared_ptr<UIKit::UILabel>> m_ticks;
    std::shared_ptr<UIKit::UIButton> m_editSelectionRow;
    std::shared_ptr<UIKit::UILabel> m_footnote;
};

} // namespace Shell
