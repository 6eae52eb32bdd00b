// Leaving the edit screen: Done writes the edits into the record and the saved photos, leaving
// without a successful save puts the loaded values back, and Delete removes the split.
#include "split/View Controllers/EditViewController/EditViewController.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Records/Kasel+Metadata.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"

namespace Kasels {

using namespace UIKit;

ObjectStore::Results<KaselImage> EditViewController::tileRecords() const
{
    if (!kasel)
        return {};
    return images(kasel->uuid()).sorted("index", false);
}

// The record is written first and the photos after it; the screen closes in `finishSave`, once the
// photos' result is known. With nothing changed, neither is touched and the screen closes at once.
void EditViewController::saveChanges(UIBarButtonItem& doneItem)
{
    if (!hasChanged) {
        if (auto navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    std::vector<std::string> fields;
    // The event carries the keys of fields that hold text, not the text itself: with "location"
    // filled and "locationString" empty, only "location" is sent.
    for (auto& [key, text] : currentValues.value_or(Values {})) {
        if (!text.empty())
            fields.push_back(key);
    }
    Cloud::Analytics::logEvent("export_edit_fields", { { "fields_edited", fields } });
    // Disabled while the save runs, so a second tap cannot start another one.
    doneItem.setEnabled(false);
    if (kasel && kasel->isManaged()) {
        // The photos are left as they are when the record could not take the edits: the two would
        // disagree, and the user can try again.
        if (auto failure = kasel->database()->write([&] { applyCurrentValuesToRecord(); })) {
            Foundation::print("EditViewController: the edits could not be saved: " + failure->description());
            doneItem.setEnabled(true);
            return;
        }
    }
    // Held weakly, so writing the photos does not keep the screen alive; if it is gone by then,
    // the result is dropped.
    std::weak_ptr<EditViewController> weakSelf = sharedEditViewController();
    saveMetadataToImages(kasel, [weakSelf](bool success) {
        if (auto screen = weakSelf.lock())
            screen->finishSave(success);
    });
}

void EditViewController::finishSave(bool success)
{
    doneButton->setEnabled(true);
    if (!success)
        return;
    // Dropped before the screen closes, because `restorePreviousValues` writes back whatever is
    // still here and would undo the edits just saved. A failed save returns above and keeps them.
    previousValues.reset();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// Null when the table has no cell loaded for the row, as for one scrolled out of sight; callers
// then fall back on `currentValues`.
std::shared_ptr<UITableViewCell> EditViewController::loadedCellOf(std::size_t row)
{
    return tableView->cellForRow(IndexPath(int(row), 0));
}

// Needs a record, and for a managed one an open write, which both callers provide. The location
// switch is stored as text: exactly "enabled" turns it on, and any other text turns it off.
void EditViewController::writeValue(const std::string& key, const std::string& text)
{
    if (key == "storeLocation")
        kasel->setStoreLocation(text == "enabled");
    else
        kasel->setValue(key, text);
}

// A loaded cell wins, since it holds what the user sees; `currentValues` stands in for rows
// without one. A key found in neither place leaves the record's value as it is.
void EditViewController::applyCurrentValuesToRecord()
{
    auto current = currentValues.value_or(Values {});
    auto writeCurrent = [&](const std::string& key) {
        if (auto found = current.find(key); found != current.end())
            writeValue(key, found->second);
    };
    for (std::size_t row = 0; row < data.size(); ++row) {
        auto& option = data[row];
        if (!option.key)
            continue;
        auto& key = *option.key;
        auto cell = loadedCellOf(row);
        switch (option.type) {
        case EditOptionType::textField:
            // The cast gives null both for a missing cell and for one of another type, so either
            // case takes the fallback.
            if (auto field = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(cell))
                writeValue(key, field->textField->text());
            else
                writeCurrent(key);
            break;
        case EditOptionType::tags:
            if (auto tags = std::dynamic_pointer_cast<EditTagsTableViewCell>(cell))
                writeValue(key, joinedTags(*tags->tagsField));
            else
                writeCurrent(key);
            break;
        case EditOptionType::location: {
            auto location = std::dynamic_pointer_cast<EditLocationTableViewCell>(cell);
            if (location && location->locationSwitch)
                kasel->setStoreLocation(location->locationSwitch->isOn);
            else
                writeCurrent("storeLocation");
            // The cell supplies only the switch, so the place and its text come from
            // `currentValues` even when the cell is loaded.
            writeCurrent("location");
            writeCurrent("locationString");
            break;
        }
        default:
            break;
        }
    }
}

void EditViewController::restorePreviousValues()
{
    // After a delete the record must not be touched, and after a successful save there are no
    // loaded values left to put back.
    if (isDeleted || !previousValues || !kasel || kasel->isInvalidated())
        return;
    auto database = kasel->isManaged() ? kasel->database() : openDefaultDatabase();
    if (!database) {
        Foundation::print("EditViewController: the loaded values could not be restored");
        return;
    }
    auto failure = database->write([&] {
        for (auto& [key, text] : *previousValues)
            writeValue(key, text);
    });
    if (failure)
        Foundation::print(
            "EditViewController: the loaded values could not be restored: " + failure->description());
}

void EditViewController::deleteKasel(UIBarButtonItem& sender)
{
    sender.setEnabled(false);
    // Set before the delete starts and removed on each way out: failure, success, or a screen that
    // is gone when the result arrives.
    Foundation::UserDefaults::standard().setBool("DELETING", true);
    std::weak_ptr<EditViewController> weakSelf = sharedEditViewController();
    auto control = sender.shared_from_this();
    // The qualifier is needed because the method of the same name hides the free function.
    // `control` keeps the button alive until the result is in.
    Kasels::deleteKasel(kasel, [weakSelf, control](bool success, std::optional<Foundation::Error>) {
        if (auto screen = weakSelf.lock())
            screen->deleteFinished(success, *control);
        else
            Foundation::UserDefaults::standard().removeObject("DELETING");
    });
}

void EditViewController::deleteFinished(bool success, UIBarButtonItem& sender)
{
    if (!success) {
        sender.setEnabled(true);
        Foundation::UserDefaults::standard().removeObject("DELETING");
        return;
    }
    Cloud::Analytics::logEvent("export_edit_delete");
    // Set before the screen closes, so that `restorePreviousValues` does not write to the deleted
    // record.
    isDeleted = true;
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    Foundation::UserDefaults::standard().removeObject("DELETING");
}

} // namespace Kasels
