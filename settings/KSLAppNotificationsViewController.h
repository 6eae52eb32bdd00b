#pragma once

// The notification preferences: a grouped table, built in code, of text rows, switch rows that show
// three stored flags, and a centred button that sets the three flags to off. A switch change stores
// nothing; only the reset writes the flags.
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "settings/Options/SettingsOptionGroup.h"

namespace Kasels {

class KSLSwitch;

class KSLAppNotificationsViewController : public UIKit::UIViewController,
                                          public UIKit::UITableViewDataSource,
                                          public UIKit::UITableViewDelegate {
public:
    static std::shared_ptr<KSLAppNotificationsViewController> create(SettingsOptionGroups data);

    std::shared_ptr<UIKit::UITableView> notificationsTableView;
    SettingsOptionGroups data;

    void viewDidLoad() override;

    int numberOfSections(UIKit::UITableView&) override;
    int numberOfRowsInSection(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    UIKit::CGFloat heightForHeaderInSection(UIKit::UITableView&, int section) override;
    UIKit::CGFloat heightForFooterInSection(UIKit::UITableView&, int section) override;
    UIKit::CGFloat heightForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    std::shared_ptr<UIKit::UIView> viewForHeaderInSection(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UIView> viewForFooterInSection(UIKit::UITableView&, int section) override;

    void resetNotificationFlags();

protected:
    explicit KSLAppNotificationsViewController(SettingsOptionGroups data)
        : data(std::move(data))
    { }

private:
    std::shared_ptr<UIKit::UITableViewCell> configureNotificationCell(UIKit::UITableView&, const UIKit::IndexPath&);
    std::shared_ptr<UIKit::UIView> headerView(UIKit::UITableView&, const std::string& title);
    void switchValueChanged(KSLSwitch&, const std::string& label);
};

} // namespace Kasels
