#pragma once

// The settings screen: a grouped table of the option list, one section per group and one row per
// option; tapping a navigation row runs its action. In its large-header form its bar carries the
// "support" button, which opens the feedback path.
#include "platform/services/MFMailComposeViewController.h"
#include "platform/uikit/Controllers/UIBarButtonItem.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "settings/Options/SettingsOptionGroup.h"

#include <optional>

namespace Kasels {

class SettingsTableViewController : public UIKit::UIViewController,
                                    public UIKit::UITableViewDataSource,
                                    public UIKit::UITableViewDelegate,
                                    public Services::MFMailComposeViewControllerDelegate {
public:
    static constexpr const char* storyboardIdentifier = "SettingsTableViewController";
    static std::shared_ptr<SettingsTableViewController> create();

    // Connected by the storyboard scene.
    std::shared_ptr<UIKit::UITableView> tableView;
    bool largeHeader { false };
    bool showNavigationBarBorder { true };
    std::shared_ptr<UIKit::UIActivityIndicatorView> loadingIndicatorView;
    std::shared_ptr<UIKit::UIBarButtonItem> rightBarButton;
    // Required before the table loads.
    std::optional<SettingsOptionGroups> data;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSections(UIKit::UITableView&) override;
    int numberOfRowsInSection(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    UIKit::CGFloat heightForHeaderInSection(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UIView> viewForHeaderInSection(UIKit::UITableView&, int section) override;
    UIKit::CGFloat heightForFooterInSection(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UIView> viewForFooterInSection(UIKit::UITableView&, int section) override;
    void didSelectRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;

    void showFeedbackModalAction();
    void mailComposeControllerDidFinish(Services::MFMailComposeViewController&, Services::MFMailComposeResult,
        std::optional<Foundation::Error>) override;

protected:
    SettingsTableViewController();

private:
    std::shared_ptr<SettingsOptionGroup> group(int section) const;
    std::shared_ptr<UIKit::UITableViewCell> configureSettingsCell(UIKit::UITableView&, const UIKit::IndexPath&);
    std::shared_ptr<UIKit::UIView> headerView(UIKit::UITableView&, const std::string& title);
    void runSelectedOption(const UIKit::IndexPath&);
    void styleNavigationBar(bool animated);
    void showFeedbackModal();
};

// The screen of the storyboard "Main" with the title and list; a plain screen with neither when the
// storyboard has no such scene.
std::shared_ptr<SettingsTableViewController> makeSettingsTableViewController(
    std::optional<std::string> title, SettingsOptionGroups data);

} // namespace Kasels
