/*
 * Lists the photo access choices as rows and keeps their ticks in step with the photo library. The
 * library holds the access status; the page keeps no copy and reads it again in showCurrentAccess
 * after loading, before appearing and after each choice. A tap goes to choose, which changes the
 * library's status, refreshes the ticks and may open the picker. Row position is the shared key:
 * the titles, rowStatuses, m_rows and m_ticks must all keep the same order.
 */
#include "platform/shell/AccessSettingsPage.h"

#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/WindowSystemPolicy.h"

namespace Shell {

using UIKit::CGFloat;
using Photos::PHAuthorizationStatus;

namespace {

constexpr CGFloat rowHeight = 44;
constexpr CGFloat sideInset = 16;
// Indexed by row, so the order must match the titles listed in viewDidLoad: 0 is None, 1 is
// Selected Photos, 2 is All Photos.
constexpr PHAuthorizationStatus rowStatuses[]
    = { PHAuthorizationStatus::denied, PHAuthorizationStatus::limited, PHAuthorizationStatus::authorized };

} // namespace

std::shared_ptr<AccessSettingsPage> AccessSettingsPage::create()
{
    return std::shared_ptr<AccessSettingsPage>(new AccessSettingsPage());
}

AccessSettingsPage::AccessSettingsPage()
{
    // Set in the constructor, since the presentation style has to be known before the page is
    // presented.
    modalPresentationStyle = UIKit::UIModalPresentationStyle::fullScreen;
}

std::shared_ptr<UIKit::UIButton> AccessSettingsPage::makeRow(const std::string& title)
{
    auto row = UIKit::UIButton::create(UIKit::UIButton::ButtonType::custom);
    row->setBackgroundColor(UIKit::UIColor::systemBackground());
    row->setTitle(title, UIKit::UIControl::State::normal);
    row->setTitleColor(UIKit::UIColor::label(), UIKit::UIControl::State::normal);
    row->titleLabel()->setFont(UIKit::UIFont::systemFont(17));
    row->setContentHorizontalAlignment(UIKit::UIButton::ContentHorizontalAlignment::left);
    row->setContentEdgeInsets({ 0, sideInset, 0, sideInset });
    view()->addSubview(row);
    return row;
}

void AccessSettingsPage::viewDidLoad()
{
    // The header and the rows belong to the page and keep these closures, so strong captures would
    // form a cycle.
    std::weak_ptr<AccessSettingsPage> weak = std::static_pointer_cast<AccessSettingsPage>(shared_from_this());
    view()->setBackgroundColor(UIKit::UIColor::systemGroupedBackground());

    m_header = SheetHeader::create([weak] {
        if (auto page = weak.lock())
            page->dismiss(true);
    });
    m_header->titleLabel()->setText(WindowSystemPolicy::applicationName());
    view()->addSubview(m_header);

    m_sectionLabel = UIKit::UILabel::create();
    m_sectionLabel->setText("ALLOW PHOTOS ACCESS");
    m_sectionLabel->setFont(UIKit::UIFont::systemFont(13));
    m_sectionLabel->setTextColor(UIKit::UIColor::secondaryLabel());
    view()->addSubview(m_sectionLabel);
    int index = 0;
    for (const char* title : { noneTitle, selectedTitle, allTitle }) {
        auto row = makeRow(title);
        row->addAction(
            [weak, index](UIKit::UIControl&) {
                if (auto page = weak.lock())
                    page->choose(index);
            },
            UIKit::UIControl::Event::touchUpInside);
        auto tick = UIKit::UILabel::create();
        tick->setText("\u2713");
        tick->setFont(UIKit::UIFont::systemFont(17, UIKit::UIFont::Weight::semibold));
        tick->setTextColor(UIKit::UIColor::systemBlue());
        tick->setTextAlignment(UIKit::NSTextAlignment::right);
        // The tick is a child of its row, so its frame is measured from the row's own corner.
        row->addSubview(tick);
        m_rows.push_back(row);
        m_ticks.push_back(tick);
        ++index;
    }
    m_editSelectionRow = makeRow(editSelectionTitle);
    m_editSelectionRow->setTitleColor(UIKit::UIColor::systemBlue(), UIKit::UIControl::State::normal);
    m_editSelectionRow->addAction(
        [](UIKit::UIControl&) { Photos::PHPhotoLibrary::sharedPhotoLibrary()->presentLimitedLibraryPicker(); },
        UIKit::UIControl::Event::touchUpInside);

    m_footnote = UIKit::UILabel::create();
    m_footnote->setFont(UIKit::UIFont::systemFont(13));
    m_footnote->setTextColor(UIKit::UIColor::secondaryLabel());
    m_footnote->setNumberOfLines(0);
    m_footnote->setText("Photos are the pictures of the folder "
        + Photos::PHPhotoLibrary::sharedPhotoLibrary()->libraryFolder().string() + ".");
    view()->addSubview(m_footnote);
    // Comes last because it needs the ticks and the edit row to exist.
    showCurrentAccess();
}

void AccessSettingsPage::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Access may have changed while the page was off screen or covered, so the ticks are read
    // afresh.
    showCurrentAccess();
}

void AccessSettingsPage::viewDidLayoutSubviews()
{
    UIKit::CGRect bounds = view()->bounds();
    CGFloat top = view()->safeAreaInsets().top;
    CGFloat width = bounds.width();
    m_header->place(top, width);
    CGFloat y = top + SheetHeader::barHeight + 24;
    m_sectionLabel->setFrame({ sideInset, y, width - 2 * sideInset, 18 });
    y += 24;
    // Each row is 43.5 points high but advances y by 44, which leaves a half-point gap where the
    // page background shows. With y at 200 the rows start at 200, 244 and 288, and y ends at 332.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        // Hairline gaps part the rows.
        m_rows[row]->setFrame({ 0, y, width, rowHeight - 0.5 });
        // On a 390 point wide page the tick spans x 344 to 374, leaving the 16 point inset at the
        // right.
        m_ticks[row]->setFrame({ width - sideInset - 30, 0, 30, rowHeight - 0.5 });
        y += rowHeight;
    }
    y += 24;
    m_editSelectionRow->setFrame({ 0, y, width, rowHeight });
    // A hidden edit row takes no space. Continuing the example, y is 356 after the gap, so the
    // footnote starts at 408 with the edit row shown and at 364 without it.
    if (!m_editSelectionRow->isHidden())
        y += rowHeight;
    m_footnote->setFrame({ sideInset, y + 8, width - 2 * sideInset, 54 });
}

void AccessSettingsPage::choose(int row)
{
    auto library = Photos::PHPhotoLibrary::sharedPhotoLibrary();
    // row is not checked here; it has to be 0 to 2, as the row actions pass it.
    auto status = rowStatuses[row];
    // Read before the change, since afterwards it would already be the new status. Going from
    // denied to limited opens the picker, while tapping Selected Photos again does not.
    bool wasLimited = Photos::PHPhotoLibrary::authorizationStatusForAccessLevel(Photos::PHAccessLevel::readWrite)
        == PHAuthorizationStatus::limited;
    library->changeAccessInSettings(status);
    showCurrentAccess();
    // Choosing selected photos anew is choosing which, as the system asks at once.
    if (status == PHAuthorizationStatus::limited && !wasLimited)
        library->presentLimitedLibraryPicker();
}

void AccessSettingsPage::showCurrentAccess()
{
    // Before viewDidLoad has built the rows there is nothing to tick, and the edit row is still
    // null.
    if (m_ticks.empty())
        return;
    auto status = Photos::PHPhotoLibrary::authorizationStatusForAccessLevel(Photos::PHAccessLevel::readWrite);
    for (std::size_t row = 0; row < m_ticks.size(); ++row) {
        // Restricted access has no row of its own and is shown as None. A status matching no row,
        // such as notDetermined, leaves every tick hidden.
        bool current = rowStatuses[row] == status
            || (row == 0 && status == PHAuthorizationStatus::restricted);
        m_ticks[row]->setHidden(!current);
    }
    m_editSelectionRow->setHidden(status != PHAuthorizationStatus::limited);
    // Showing or hiding the edit row moves the footnote, so the frames must be worked out again.
    view()->setNeedsLayout();
}

} // namespace Shell
