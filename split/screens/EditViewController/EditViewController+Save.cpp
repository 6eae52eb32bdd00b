// Leaving the edit screen: Done writes the edits into the record and the saved photos, leaving
// without a successful save puts the loaded values back, and Delete removes the split.
#include "split/screens/EditViewController/EditViewController.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Records/Kasel+Metadata.h"
#include "core/Strings/LocalizedText.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UINavigationController.h"

namespace Kasels {

using namespace UIKit;

ObjectStore::Results<KaselImage> EditViewController::tileRecords() const
{
    if (!kasel)
        return {};
    return images(kasel->uuid()).sorted("index", false);
}

void EditViewController::saveChanges(UIBarButtonItem& doneItem)
{
    if (!hasChanged) {
        if (auto navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    std::vector<std::string> fields;
    for (auto& [key, text] : currentValues.value_or(Values {})) {
        if (!text.empty())
            fields.push_back(key);
    }
    Cloud::Analytics::logEvent("export_edit_fields", { { "fields_edited", fields } });
    doneItem.setEnabled(false);
    if (kasel && kasel->isManaged()) {
        // The photos are left as they are when the record could not take the edits: the two would
        // disagree, and the user can try again.
        if (auto failure = kasel->database()->write([&] { applyCurrentValuesToRecord(); })) {
            Foundation::print("EditViewController: the edits could not be saved: " + failure->description());
            doneItem.setEnabled(true);
            showChangesNotSaved();
            return;
        }
    }
    std::weak_ptr<EditViewController> weakSelf = sharedEditViewController();
    saveMetadataToImages(kasel, [weakSelf](bool success) {
        if (auto screen = weakSelf.lock())
            screen->finishSave(success);
    });
}

// A re-edit that fails changes no photo, so the record goes back to what the photos still say, at
// once: the user may stay, leave or try again, and record and photos agree meanwhile.
void EditViewController::finishSave(bool success)
{
    doneButton->setEnabled(true);
    if (!success) {
        restorePreviousValues();
        showChangesNotSaved();
        return;
    }
    previousValues.reset();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void EditViewController::showChangesNotSaved()
{
    auto alert = UIAlertController::create(localizedText("changes_not_saved"),
        localizedText("changes_not_saved_message"), UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::create(localizedText("ok"), UIAlertAction::Style::defaultStyle));
    present(alert, true);
}

void EditViewController::writeValue(const std::string& key, const std::string& text)
{
    if (key == "storeLocation")
        kasel->setStoreLocation(text == "enabled");
    else
        kasel->setValue(key, text);
}

// Every value from the working values, which every edit keeps current: a row that is off screen, or
// a reused cell showing another row, cannot change what is saved.
void EditViewController::applyCurrentValuesToRecord()
{
    if (!currentValues)
        return;
    for (auto& option : data) {
        if (!option.key)
            continue;
        std::vector<std::string> keys { *option.key };
        if (option.type == EditOptionType::location)
            keys = { "storeLocation", "location", "locationString" };
        for (auto& key : keys) {
            if (auto found = currentValues->find(key); found != currentValues->end())
                writeValue(key, found->second);
        }
    }
}

void EditViewController::restorePreviousValues()
{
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
    Foundation::UserDefaults::standard().setBool("DELETING", true);
    std::weak_ptr<EditViewController> weakSelf = sharedEditViewController();
    auto control = sender.shared_from_this();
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
    isDeleted = true;
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    Foundation::UserDefaults::standard().removeObject("DELETING");
}

} // namespace Kasels
