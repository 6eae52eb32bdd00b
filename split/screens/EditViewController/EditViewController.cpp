/*
 * Prepares the edit screen and follows its appearances and the keyboard. Loading lays out the rows
 * and takes two copies of the record's texts: `currentValues`, which the rows edit and Done saves,
 * and `previousValues`, which is written back when the screen disappears without a successful
 * save. The copies are taken only at load, so `kasel` must be set before that. Keyboard observers
 * live from one appearance to the next disappearance, and `markChanged` is the step through which
 * edits enable Done.
 */
#include "split/screens/EditViewController/EditViewController.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "dates/Date+TimeAgo.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "platform/uikit/Text/UIKeyboard.h"

namespace Kasels {

using namespace UIKit;

namespace {

const std::shared_ptr<UIColor>& nearBlack()
{
    // Made on the first call and shared by all later ones.
    static auto color = UIColor::create(0.039, 0.039, 0.039, 1);
    return color;
}

} // namespace

std::shared_ptr<EditViewController> EditViewController::create()
{
    return std::shared_ptr<EditViewController>(new EditViewController());
}

EditViewController::EditViewController() = default;

std::shared_ptr<EditViewController> EditViewController::sharedEditViewController()
{
    return std::static_pointer_cast<EditViewController>(sharedController());
}

void EditViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // These identifiers must match the ones `cellForRowAt` dequeues with.
    tableView->registerNib(UINib::create("EditTextFieldTableViewCell"), "TextField");
    tableView->registerNib(UINib::create("EditTagsTableViewCell"), "TagsField");
    tableView->registerNib(UINib::create("EditDetailsTableViewCell"), "Details");
    tableView->registerNib(UINib::create("EditLocationTableViewCell"), "LocationField");
    // The position here is the row number that field tags, focus and keyboard scrolling use. The
    // last member is the key of the row's working value; rows without one are skipped when saving.
    data = {
        { std::nullopt, EditOptionType::largeImage, std::nullopt },
        { localizedText("exports"), EditOptionType::header, std::nullopt },
        { std::nullopt, EditOptionType::exports, std::nullopt },
        { localizedText("details"), EditOptionType::header, std::nullopt },
        { localizedText("add_title"), EditOptionType::textField, "title" },
        { localizedText("add_description"), EditOptionType::textField, "body" },
        { localizedText("add_keywords"), EditOptionType::tags, "keywords" },
        { localizedText("add_location"), EditOptionType::location, "locationString" },
        { std::nullopt, EditOptionType::details, std::nullopt },
    };
    tableView->setBackgroundColor(UIColor::black());
    // Both start as empty maps, so edits have a place to go even without a record.
    previousValues = Values {};
    currentValues = Values {};
    if (kasel) {
        // The texts are read by the keys in `data`, so the rows must be set up before this.
        currentValues = textsOfRows(*kasel, data);
        previousValues = currentValues;
        // Done writes the place and its switch too; a save that fails halfway must not leave them.
        (*previousValues)["location"] = kasel->location();
        (*previousValues)["storeLocation"] = kasel->storeLocation() ? "enabled" : "disabled";
    }
    setupDoneButton();
    setupExportButton();
}

void EditViewController::setupDoneButton()
{
    doneButton->setTitle(localizedText("done"));
    TextAttributes normal;
    normal.foregroundColor = Palette::purpleColor();
    doneButton->setTitleTextAttributes(normal, UIControl::State::normal);
    TextAttributes disabled;
    disabled.foregroundColor = Palette::purpleFadedColor();
    doneButton->setTitleTextAttributes(disabled, UIControl::State::disabled);
    // Nothing has been edited yet; `markChanged` enables the button.
    doneButton->setEnabled(false);
}

void EditViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    auto self = sharedEditViewController();
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // Added on each appearance and removed in `viewWillDisappear`; the two must stay paired, or a
    // later appearance would add the observers again.
    center.addObserver(self, &EditViewController::keyboardWillShow, UIKeyboardWillShowNotification);
    center.addObserver(self, &EditViewController::keyboardWillHide, UIKeyboardWillHideNotification);
    styleBars();
    view()->setBackgroundColor(nearBlack());
    // Taken from the working values, not the record, so a title edited but not yet saved survives
    // a return to this screen.
    auto title = currentValues ? currentValues->find("title") : Values::const_iterator {};
    setTitle(currentValues && title != currentValues->end() ? title->second : std::string());

    toolbar->setTranslucent(true);
    toolbar->setBarTintColor(Palette::nearBlackTranslucentColor());
    // Empty images replace the toolbar's standard background and the thin line above it.
    toolbar->setBackgroundImage(UIImage::create(), UIBarPosition::any, UIBarMetrics::defaultMetrics);
    toolbar->setShadowImage(UIImage::create(), UIBarPosition::any);

    TextAttributes small;
    small.font = UIFont::systemFont(11);
    small.foregroundColor = UIColor::white();
    createdBarItem->setTitleTextAttributes(small, UIControl::State::normal);
    // The tiles are sorted by descending "index", so the first has the highest. Without tiles the
    // record's own date is used, and without a record the current time.
    auto lastTile = tileRecords().first();
    auto created = lastTile ? lastTile->assetCreationDate()
                            : (kasel ? kasel->assetCreationDate() : Foundation::Date::now());
    createdBarItem->setTitle(timeAgoText(created, Foundation::Date::now(), false, false));
}

void EditViewController::styleBars()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto& bar = navigation->navigationBar();
    bar->setPrefersLargeTitles(true);
    bar->setTranslucent(false);
    bar->setTintColor(UIColor::create(1.0, 0.584, 0.0, 1));
    bar->setBarTintColor(nearBlack());
    bar->setBackgroundColor(nearBlack());
    TextAttributes white;
    white.foregroundColor = UIColor::white();
    bar->setLargeTitleTextAttributes(white);
    bar->setBarStyle(UIBarStyle::black);
    bar->setTitleTextAttributes(white);
    // Shows the bar again, since `viewWillDisappear` hides it.
    navigation->setNavigationBarHidden(false, true);
}

void EditViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    // Does nothing after a successful save, which clears `previousValues` before popping, or after
    // a delete, which sets `isDeleted` first.
    restorePreviousValues();
}

void EditViewController::markChanged()
{
    hasChanged = true;
    doneButton->setEnabled(true);
}

void EditViewController::keyboardWillShow(const Foundation::Notification& notification)
{
    auto* frame = notification.value<CGRect>(UIKeyboardFrameEndUserInfoKey);
    if (!frame)
        return;
    // The part of the keyboard that covers only the space under the table needs no inset: with a
    // view 800 high, a table ending at 750 and a keyboard of 300, the inset is 300 - 50 = 250.
    auto below = view()->bounds().height() - (tableView->frame().origin.y + tableView->frame().height());
    tableView->setContentInset({ 0, 0, frame->height() - below, 0 });
    // Scrolling comes after the inset, which gives the last rows room to rise above the keyboard.
    if (activeTableViewRow)
        tableView->scrollToRow(IndexPath(*activeTableViewRow, 0), UITableView::ScrollPosition::bottom, true);
}

void EditViewController::keyboardWillHide(const Foundation::Notification&)
{
    // The animation holds the table itself, so it does not depend on the screen.
    auto table = tableView;
    UIView::animate(0.2, [table] { table->setContentInset({}); });
    activeTableViewRow.reset();
}

} // namespace Kasels
