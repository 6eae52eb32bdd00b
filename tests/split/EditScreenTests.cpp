// The edit screen of a saved split, driven as a person would: its rows from the record, edits kept as
// working values, Done writing them into the record and the saved photos (read back by exiftool),
// leaving putting the loaded values back, and Delete removing photos and records.
#include "core/Records/Kasel+Metadata.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHFetchResult.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "split/screens/EditViewController/Cells/EditExportsTableViewCell.h"
#include "split/screens/EditViewController/Cells/EditImageTableViewCell.h"
#include "split/edit/Cells/EditDetailsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "split/edit/EditLocationTableViewController.h"
#include "tests/split/EditScreenFixture.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RefusedSplitWrites.h"

#include <algorithm>

using namespace Kasels;
using namespace UIKit;

namespace {

// Row numbers in section 0 of the screen's table; rows 0, 2 and 8 (whole picture, tile strip,
// details) appear below as plain numbers. If the table's order changes, these must follow:
// `cellAt` casts to the asked cell class and gives null for another one, and many calls below use
// its result unchecked.
constexpr int titleRow = 4;
constexpr int bodyRow = 5;
constexpr int keywordsRow = 6;
constexpr int locationRow = 7;

// Looks the photo up in the library on each call, so it sees changes made since the last one. An
// identifier the library no longer knows gives an empty path, which the deletion checks rely on.
std::filesystem::path photoFile(const std::string& identifier)
{
    auto photo
        = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
    return photo ? Photos::PHPhotoLibrary::sharedPhotoLibrary()->fileOf(*photo->record())
                 : std::filesystem::path();
}

// A missing file marks the test as failed but still returns empty data, so the caller runs on. A
// fatal ASSERT cannot stand here, because it returns void from a function that returns a value.
Foundation::Data bytesOf(const std::string& identifier)
{
    auto file = photoFile(identifier);
    auto bytes = Foundation::FileManager::defaultManager().contents(file);
    EXPECT_TRUE(bytes) << "no file for " << identifier << " at " << file;
    return bytes.value_or(Foundation::Data {});
}

// Text comes back without JSON quotes and other values as their JSON text, so the number 5 gives
// "5". The key is looked for first, because indexing a const JSON object with an unknown key is
// not allowed; an absent tag becomes a readable mismatch instead.
std::string tag(const nlohmann::json& tags, const std::string& key)
{
    return tags.contains(key) ? (tags[key].is_string() ? tags[key].get<std::string>() : tags[key].dump())
                              : "<absent>";
}

// The values of a split that its edit screen can change, compared in one go. The first five fields
// are all strings and are filled by position, so two swapped values would still compile; keep
// every initializer in this order.
struct Loaded {
    std::string title, body, keywords, locationString, location;
    bool storeLocation;
    bool operator==(const Loaded&) const = default;
};

Loaded loaded(const Kasel& record)
{
    return { record.title(), record.body(), record.keywords(), record.locationString(), record.location(),
        record.storeLocation() };
}

// What `saveSplit` puts into a record. Comparing a stored record with it proves that nothing was
// written, or that everything was put back. Keywords are joined by commas without spaces, and the
// place is latitude, then longitude.
const Loaded asSaved { "Harbour at dusk", "Boats coming home", "sea,boats", "Lisbon, Portugal",
    "38.7223,-9.1393", true };

} // namespace

// Opens an untouched split and reads each row through `cellAt`, which scrolls the row into view
// first. The scrolling also makes the table fill the rows, so the check of `hasChanged` after them
// covers filling as well as opening.
TEST_F(EditScreenFixture, ShowsTheSplitFromItsRecord)
{
    openEditScreen(saveSplit());

    EXPECT_EQ(screen->title(), "Harbour at dusk");
    EXPECT_FALSE(screen->doneButton->isEnabled());
    EXPECT_EQ(screen->createdBarItem->title(), "2 days ago");
    EXPECT_EQ(cellAt<EditTextFieldTableViewCell>(titleRow)->textField->text(), "Harbour at dusk");
    EXPECT_EQ(cellAt<EditTextFieldTableViewCell>(bodyRow)->textField->returnKeyType, UIReturnKeyType::next);
    EXPECT_EQ(cellAt<EditTagsTableViewCell>(keywordsRow)->tagsField->tags(),
        (std::vector<std::string> { "sea", "boats" }));
    auto location = cellAt<EditLocationTableViewCell>(locationRow);
    EXPECT_EQ(location->label->text(), "Lisbon, Portugal");
    EXPECT_TRUE(location->locationSwitch->isOn);
    EXPECT_TRUE(location->mapPoint);
    EXPECT_EQ(location->label->alpha(), 1);
    auto details = cellAt<EditDetailsTableViewCell>(8);
    // Three tiles of 120 pixels side by side make the whole picture 3 × 120 = 360 wide and 120
    // high.
    EXPECT_EQ(details->dimensionsLabel->text(), "360 x 120");
    EXPECT_EQ(details->lensLabel->text(), "iPhone 12 Pro back camera");
    // Showing the rows is not an edit.
    EXPECT_FALSE(screen->hasChanged);

    // The whole picture fills the width less 7 points a side, 20 above and below.
    auto width = screen->tableView->bounds().width() - 14;
    // The picture is 360 x 120, so its height is a third of its width, and 20 + 20 points of
    // margin are added. In a table 374 points wide that is (374 - 14) / 3 + 40 = 160.
    EXPECT_DOUBLE_EQ(screen->heightForRowAt(*screen->tableView, IndexPath(0, 0)), width / 3 + 40);
    auto strip = cellAt<EditExportsTableViewCell>(2);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->collectionView->numberOfItems(0), 3);

    screen->tableView->setContentOffset({ 0, 0 });
    // The picture arrives some time after its row does, so the test polls for it. The cell is
    // fetched anew on each try rather than held, as the table may have replaced it.
    ASSERT_TRUE(driver->waitUntil([&] {
        auto picture = cellAt<EditImageTableViewCell>(0);
        return picture && picture->largeImageView->image();
    }));
    writeScreenshot("edit-screen");
    screen->tableView->scrollToRow(IndexPath(8, 0), UITableView::ScrollPosition::bottom, false);
    writeScreenshot("edit-screen-rows");
}

// What the row of the place shows when the screen opens: the record's saved place.
TEST_F(EditScreenFixture, TheLocationRowFollowsTheSavedPlace)
{
    // The first fields go into the record; `on`, `usable`, `pin` and `label` are what the row must
    // then show: switch on, switch enabled, a map point present, and the text.
    struct Case {
        const char* name;
        const char* address;
        const char* location;
        bool store;
        bool on, usable, pin;
        const char* label;
    };
    // The switch is on only when there is a place and it is to be stored, and it is usable when
    // there is an address or a place. The pin needs a place. So "address only" asks for storing
    // but has no coordinates: switch off yet usable, no pin. Without an address the label falls
    // back to "No Name" for a place and to "Add Location" for nothing at all.
    const Case cases[] = {
        { "address and place", "Lisbon, Portugal", "38.7223,-9.1393", true, true, true, true,
            "Lisbon, Portugal" },
        { "place not stored", "Lisbon, Portugal", "38.7223,-9.1393", false, false, true, true,
            "Lisbon, Portugal" },
        { "address only", "Lisbon, Portugal", "", true, false, true, false, "Lisbon, Portugal" },
        { "place only", "", "38.7223,-9.1393", true, true, true, true, "No Name" },
        { "neither", "", "", true, false, false, false, "Add Location" },
    };
    auto record = saveSplit(1);
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto database = record->database();
        // `write` returns an error or nothing, so false here means the new values are stored. They
        // must be in place before the screen is made, since the row is filled from the record.
        ASSERT_FALSE(database->write([&] {
            record->setLocationString(test.address);
            record->setLocation(test.location);
            record->setStoreLocation(test.store);
        }));
        openEditScreen(record);
        auto cell = cellAt<EditLocationTableViewCell>(locationRow);
        EXPECT_EQ(cell->locationSwitch->isOn, test.on);
        EXPECT_EQ(cell->locationSwitch->isEnabled(), test.usable);
        EXPECT_EQ(cell->mapPoint != nullptr, test.pin);
        EXPECT_EQ(cell->label->text(), test.label);
        // The label is dimmed to 0.3 whenever the switch is off, whether or not the switch can be
        // used.
        EXPECT_EQ(cell->label->alpha(), test.on ? 1 : 0.3);
        EXPECT_FALSE(screen->hasChanged);
        // Each case pushes a screen of its own, so this one is taken off the stack before the
        // record is changed for the next.
        screen->navigationController()->popViewController(false);
        driver->runUntilIdle();
    }
}

// The rows are filled again whenever they come back into view; they show what the user set, and
// Done saves it. A split of one tile has a tall whole picture, so the top of the list hides the rows.
TEST_F(EditScreenFixture, RowsScrolledAwayAndBackKeepWhatTheUserSet)
{
    openEditScreen(saveSplit(1));
    retype(titleRow, "Harbour, kept");
    auto tags = cellAt<EditTagsTableViewCell>(keywordsRow);
    // The first chip is "sea", so "boats" is the only keyword left.
    ASSERT_TRUE(driver->tap(tags->tagsField->chips().at(0)->removeButton()));
    auto location = cellAt<EditLocationTableViewCell>(locationRow);
    ASSERT_TRUE(driver->tap(location->locationSwitch));
    EXPECT_EQ(location->label->alpha(), 0.3);

    // Dragged to the top: the rows leave the screen, and come back refilled.
    ASSERT_TRUE(driver->pan(screen->tableView, CGPoint { 0, 2000 }));
    // Gives the list time to come to rest after the drag.
    driver->advance(2);
    // Asks the table directly, because `cellAt` would scroll the row back into view. Without this
    // check the test could pass with the row never having left the screen.
    EXPECT_FALSE(screen->tableView->cellForRow(IndexPath(locationRow, 0)));
    EXPECT_EQ(cellAt<EditTextFieldTableViewCell>(titleRow)->textField->text(), "Harbour, kept");
    EXPECT_EQ(cellAt<EditTagsTableViewCell>(keywordsRow)->tagsField->tags(), std::vector<std::string> { "boats" });
    // Fetched again: after scrolling, the row may be shown by another cell object than the one
    // held so far.
    location = cellAt<EditLocationTableViewCell>(locationRow);
    EXPECT_FALSE(location->locationSwitch->isOn);
    EXPECT_TRUE(location->locationSwitch->isEnabled());
    EXPECT_EQ(location->label->alpha(), 0.3);
    writeScreenshot("edit-screen-location-off");

    screen->doneButton->sendAction();
    ASSERT_TRUE(driver->waitUntil([&] { return !isShown(); }, 30));
    // Switching the place off changes only `storeLocation` in the record. The address and the
    // coordinates stay, while the photos lose their position, as the missing GPS tag below shows.
    EXPECT_EQ(loaded(*storedKasel()),
        (Loaded { "Harbour, kept", "Boats coming home", "boats", "Lisbon, Portugal", "38.7223,-9.1393", false }));
    for (auto& identifier : photos) {
        SCOPED_TRACE(identifier);
        auto file = TestSupport::exiftool(photoFile(identifier));
        EXPECT_EQ(tag(file, "IPTC:ObjectName"), "Harbour, kept");
        EXPECT_EQ(TestSupport::exiftoolList(file, "IPTC:Keywords"), std::vector<std::string> { "boats" });
        EXPECT_FALSE(file.contains("GPS:GPSLatitude"));
    }
}

// A picked place shown again after scrolling is the picked one, and Done puts it into every photo.
TEST_F(EditScreenFixture, APickedPlaceScrolledAwayAndBackIsTheOneSaved)
{
    openEditScreen(saveSplit(1));
    auto location = cellAt<EditLocationTableViewCell>(locationRow);
    ASSERT_TRUE(driver->tap(location->chooseButton));
    driver->runUntilIdle();
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto search = std::dynamic_pointer_cast<EditLocationTableViewController>(navigation->topViewController());
    ASSERT_TRUE(search);
    // The search screen's callback is called directly with a place and its address, so the test
    // needs no typed query and no search results.
    search->callback(*search, Location::CLLocation(48.8584, 2.2945), std::string("Paris, France"));
    driver->advance(1);

    ASSERT_TRUE(driver->pan(screen->tableView, CGPoint { 0, 2000 }));
    driver->advance(2);
    EXPECT_FALSE(screen->tableView->cellForRow(IndexPath(locationRow, 0)));
    location = cellAt<EditLocationTableViewCell>(locationRow);
    EXPECT_EQ(location->label->text(), "Paris, France");
    ASSERT_TRUE(location->mapPoint);
    // The refilled row must take its pin from the working values; the record still holds 38.7223
    // for Lisbon until Done.
    EXPECT_EQ(location->mapPoint->coordinate.latitude, 48.8584);
    EXPECT_TRUE(location->locationSwitch->isOn);

    screen->doneButton->sendAction();
    ASSERT_TRUE(driver->waitUntil([&] { return !isShown(); }, 30));
    EXPECT_EQ(storedKasel()->location(), "48.8584,2.2945");
    EXPECT_EQ(storedKasel()->locationString(), "Paris, France");
    EXPECT_TRUE(storedKasel()->storeLocation());
    for (auto& identifier : photos) {
        SCOPED_TRACE(identifier);
        auto file = TestSupport::exiftool(photoFile(identifier));
        // The default of 0.0 turns a missing tag into a failed comparison instead of an exception.
        EXPECT_EQ(file.value("GPS:GPSLatitude", 0.0), 48.8584);
        EXPECT_EQ(file.value("GPS:GPSLongitude", 0.0), 2.2945);
    }
}

// A place without an address (the open sea) can be switched off like any other, and Done takes it
// out of the photos.
TEST_F(EditScreenFixture, APlaceWithoutAnAddressCanBeSwitchedOff)
{
    auto record = saveSplit(1);
    // Only the address and the coordinates are replaced; `storeLocation` stays true as `saveSplit`
    // left it, so the switch starts on.
    ASSERT_FALSE(record->database()->write([&] {
        record->setLocationString("");
        record->setLocation("38.5,-28.0");
    }));
    openEditScreen(record);
    auto location = cellAt<EditLocationTableViewCell>(locationRow);
    EXPECT_EQ(location->label->text(), "No Name");
    ASSERT_TRUE(location->locationSwitch->isOn);

    ASSERT_TRUE(driver->tap(location->locationSwitch));
    EXPECT_FALSE(location->locationSwitch->isOn);
    screen->doneButton->sendAction();
    ASSERT_TRUE(driver->waitUntil([&] { return !isShown(); }, 30));

    // The empty address must not hide the change: the switch alone decides whether the place stays
    // in the photos.
    EXPECT_FALSE(storedKasel()->storeLocation());
    for (auto& identifier : photos)
        EXPECT_FALSE(TestSupport::exiftool(photoFile(identifier)).contains("GPS:GPSLatitude")) << identifier;
}

// Done with edits of every field: the record and every photo of the split take them, and the screen
// goes back.
TEST_F(EditScreenFixture, SavingWritesEveryEditIntoTheRecordAndThePhotos)
{
    openEditScreen(saveSplit());

    retype(titleRow, "Harbour, re-edited");
    // Ending the edit of the title row carries the new text to the screen's title at once, before
    // anything is saved.
    EXPECT_EQ(screen->title(), "Harbour, re-edited");
    EXPECT_TRUE(screen->doneButton->isEnabled());
    retype(bodyRow, "Ünïcödé caption");
    auto tags = cellAt<EditTagsTableViewCell>(keywordsRow);
    // From "sea,boats", removing position 0 leaves "boats", and adding "dusk" gives "boats,dusk",
    // the order expected in the record and in the photos.
    tags->tagsField->removeTag(0);
    tags->tagsField->addTag("dusk");
    auto location = cellAt<EditLocationTableViewCell>(locationRow);
    ASSERT_TRUE(driver->tap(location->locationSwitch));
    // Working values are kept as text by field name, so the switch is "enabled" or "disabled" here
    // and becomes a bool only in the record.
    EXPECT_EQ(screen->currentValues->at("storeLocation"), "disabled");
    // The title row is scrolled away before Done: its text comes from the working values.
    cellAt<EditDetailsTableViewCell>(8);

    screen->doneButton->sendAction();
    // Done is disabled as soon as the saving starts, so a second tap cannot start another one
    // while the photos are being written.
    EXPECT_FALSE(screen->doneButton->isEnabled());
    // The photos are written after the action returns. The screen going away is the sign that the
    // saving succeeded, so record and files may be read only after this wait.
    ASSERT_TRUE(driver->waitUntil([&] { return !isShown(); }, 30));

    auto stored = storedKasel();
    EXPECT_EQ(loaded(*stored),
        (Loaded { "Harbour, re-edited", "Ünïcödé caption", "boats,dusk", "Lisbon, Portugal",
            "38.7223,-9.1393", false }));
    // Once saved, the screen holds no loaded values any more, so leaving it has nothing to put
    // back over the new ones.
    EXPECT_FALSE(screen->previousValues);
    for (auto& identifier : photos) {
        SCOPED_TRACE(identifier);
        auto file = TestSupport::exiftool(photoFile(identifier));
        EXPECT_EQ(tag(file, "IPTC:ObjectName"), "Harbour, re-edited");
        EXPECT_EQ(tag(file, "IPTC:Caption-Abstract"), "Ünïcödé caption");
        EXPECT_EQ(
            TestSupport::exiftoolList(file, "IPTC:Keywords"), (std::vector<std::string> { "boats", "dusk" }));
        EXPECT_FALSE(file.contains("GPS:GPSLatitude"));
    }
    auto names = eventNames();
    // One Done logs one event for all fields together. Its parameters are compared as exact text,
    // so the field names must come in alphabetical order.
    EXPECT_EQ(std::count(names.begin(), names.end(), "export_edit_fields"), 1);
    EXPECT_EQ(eventParameters("export_edit_fields"),
        R"({"fields_edited":["body","keywords","locationString","storeLocation","title"]})");
}

// A split as the split road saves it, re-edited and then deleted from its edit screen.
TEST_F(EditScreenFixture, ReeditsAndDeletesASplitSavedByTheSplitRoad)
{
    auto record = splitOnTheSplitScreen();
    ASSERT_TRUE(record);
    // The whole picture and three tiles.
    ASSERT_EQ(photos.size(), 4u);
    openEditScreen(record);
    retype(titleRow, "Harbour, re-edited");
    retype(bodyRow, "Seen from the bridge");
    screen->doneButton->sendAction();
    ASSERT_TRUE(driver->waitUntil([&] { return !isShown(); }, 30));

    EXPECT_EQ(storedKasel()->title(), "Harbour, re-edited");
    EXPECT_EQ(storedKasel()->body(), "Seen from the bridge");
    for (auto& identifier : photos) {
        SCOPED_TRACE(identifier);
        auto file = TestSupport::exiftool(photoFile(identifier));
        EXPECT_EQ(tag(file, "IPTC:ObjectName"), "Harbour, re-edited");
        EXPECT_EQ(tag(file, "IPTC:Caption-Abstract"), "Seen from the bridge");
        // The place is stored: every photo keeps the source's.
        EXPECT_EQ(file.value("GPS:GPSLatitude", 0.0), 48.8584);
    }

    // The first screen has gone, so a second one is opened on the record as read back from the
    // database. This also shows that a re-edited split can be opened again.
    openEditScreen(storedKasel());
    EXPECT_EQ(screen->title(), "Harbour, re-edited");
    screen->deleteKasel(*screen->deleteButton);
    ASSERT_TRUE(driver->waitUntil([&] { return !isShown(); }, 30));
    EXPECT_FALSE(storedKasel());
    EXPECT_TRUE(images(record->uuid()).isEmpty());
    // An empty path means that the library no longer finds the photo.
    for (auto& identifier : photos)
        EXPECT_TRUE(photoFile(identifier).empty());
}

TEST_F(EditScreenFixture, DoneWithoutAnEditOnlyGoesBack)
{
    openEditScreen(saveSplit());
    // Ending an edit without changing the text is no edit.
    auto title = cellAt<EditTextFieldTableViewCell>(titleRow);
    ASSERT_TRUE(driver->tap(title->textField));
    title->textField->resignFirstResponder();
    EXPECT_FALSE(screen->hasChanged);

    // The handler is called directly, since the button is disabled while nothing has been edited.
    screen->done(*screen->doneButton);
    driver->runUntilIdle();

    EXPECT_FALSE(isShown());
    // Neither an analytics event nor a request to the photo library may come from a Done without
    // edits.
    EXPECT_TRUE(eventNames().empty());
    EXPECT_TRUE(policy->modificationRequests().empty());
    EXPECT_EQ(loaded(*storedKasel()), asSaved);
}

// A re-edit that cannot write every photo writes none: the record goes back at once to what the
// photos say, the screen says so and stays, and Done can be tried again. The library refuses the
// change; a tile cannot be had (its download fails); the first tile cannot be rendered again after
// the whole picture and the other tiles were.
TEST_F(EditScreenFixture, AReeditThatCannotWriteEveryPhotoChangesNothingAndSaysSo)
{
    // `spoil` makes the saving fail in one particular way, and `consoleLine` shows that it failed
    // there and not at some other step.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* consoleLine;
    };
    // The lambdas capture by reference and read `photos` only when called, so each spoils the
    // split saved in its own turn. Position 0 is the whole picture, so `photos[1]` is the first
    // tile and `photos[2]` the second.
    const Case cases[] = {
        // The change reaches the library, which asks the user, who declines.
        { "change refused", [&] { policy->setModificationAnswer(false); }, "   saved!" },
        { "tile cannot be had",
            [&] { Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(photos[2], { 0.1, 2, true }); },
            "not every photo could be had; no photo was changed" },
        { "tile cannot be rendered again",
            [&] {
                // The head still reads, so the library keeps the photo; its picture data ends early.
                auto file = photoFile(photos[1]);
                std::filesystem::resize_file(file, std::filesystem::file_size(file) - 40);
                // The file was changed behind the library's back, so the library has to read its
                // folder again.
                Photos::PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
                // Makes sure that the rescan kept the photo under the same identifier and path;
                // otherwise the case would test a missing photo. A failure here leaves only the
                // lambda, not the test.
                ASSERT_EQ(photoFile(photos[1]), file);
            },
            "could not be rewritten; no photo was changed" },
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The first case makes the user decline. Without this reset the later cases would fail for
        // that reason instead of their own.
        policy->setModificationAnswer(true);
        openEditScreen(saveSplit());
        test.spoil();
        // Taken after `spoil`, because the shortened tile is part of the state that must survive
        // the failed saving.
        std::vector<Foundation::Data> before;
        for (auto& identifier : photos)
            before.push_back(bytesOf(identifier));
        retype(titleRow, "Not written");
        ASSERT_TRUE(driver->tap(cellAt<EditLocationTableViewCell>(locationRow)->locationSwitch));

        screen->done(*screen->doneButton);
        // Done being enabled again marks the end of the failed attempt, as the screen does not go
        // away here. The extra second lets the alert appear.
        ASSERT_TRUE(driver->waitUntil([&] { return screen->doneButton->isEnabled(); }, 30));
        driver->advance(1);

        EXPECT_TRUE(isShown());
        EXPECT_TRUE(console->contains(test.consoleLine));
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Changes Not Saved");
        EXPECT_EQ(loaded(*storedKasel()), asSaved);
        for (std::size_t position = 0; position < photos.size(); ++position)
            EXPECT_EQ(bytesOf(photos[position]), before[position]) << position;
        // The edits stay on screen for another try.
        EXPECT_EQ(screen->currentValues->at("title"), "Not written");
        EXPECT_FALSE(cellAt<EditLocationTableViewCell>(locationRow)->locationSwitch->isOn);
        // Made a string first, because comparing two `const char*` would compare addresses and not
        // text.
        if (std::string(test.name) == "change refused")
            writeScreenshot("edit-screen-changes-not-saved");
        ASSERT_TRUE(driver->tap("OK"));
        driver->advance(1);
        EXPECT_FALSE(shownAlert());

        // Leaving with unsaved edits must not write them either, so the record is compared with
        // `asSaved` once more afterwards.
        screen->navigationController()->popViewController(false);
        driver->runUntilIdle();
        EXPECT_EQ(loaded(*storedKasel()), asSaved);
        forgetSplit(storedKasel());
    }
}

// The record is written before the photo library is asked for anything. A database that refuses
// the write therefore ends the saving early, with the photos untouched and no modification request
// made.
TEST_F(EditScreenFixture, AFailedRecordWriteOnDoneIsReportedAndLeavesThePhotos)
{
    openEditScreen(saveSplit());
    retype(titleRow, "Cannot be stored");
    {
        // The inner block keeps this object alive through the whole attempt, including the work
        // run by `runUntilIdle`, and destroys it before the checks read the database.
        TestSupport::RefusedSplitWrites full(kasel->database()->filePath());
        screen->done(*screen->doneButton);
        driver->runUntilIdle();
    }

    EXPECT_TRUE(console->contains("EditViewController: the edits could not be saved: "));
    EXPECT_TRUE(screen->doneButton->isEnabled());
    EXPECT_TRUE(isShown());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Changes Not Saved");
    EXPECT_TRUE(policy->modificationRequests().empty());
    EXPECT_EQ(storedKasel()->title(), "Harbour at dusk");
}

TEST_F(EditScreenFixture, PickingAPlaceKeepsItAmongTheWorkingValues)
{
    openEditScreen(saveSplit());
    auto cell = cellAt<EditLocationTableViewCell>(locationRow);

    // Opens the search screen from the row, answers it through its callback and checks that it has
    // closed. An ASSERT that fails in here ends only this call of the lambda.
    auto pick = [&](std::optional<Location::CLLocation> place) {
        ASSERT_TRUE(driver->tap(cell->chooseButton));
        driver->runUntilIdle();
        auto navigation
            = std::dynamic_pointer_cast<UINavigationController>(screen->presentedViewController());
        ASSERT_TRUE(navigation);
        auto search
            = std::dynamic_pointer_cast<EditLocationTableViewController>(navigation->topViewController());
        ASSERT_TRUE(search);
        // Holds for both calls, since the first one picks nothing and so leaves the saved address
        // in place.
        EXPECT_EQ(search->initialLocation, "Lisbon, Portugal");
        search->callback(*search, place, place ? std::optional<std::string>("Paris, France") : std::nullopt);
        driver->runUntilIdle();
        driver->advance(1);
        EXPECT_FALSE(screen->presentedViewController());
    };

    // Closing the search without a place is no edit, and it adds no "location" to the working
    // values.
    pick(std::nullopt);
    EXPECT_FALSE(screen->hasChanged);
    EXPECT_FALSE(screen->currentValues->contains("location"));

    pick(Location::CLLocation(48.0, 2.2945));
    EXPECT_TRUE(screen->hasChanged);
    EXPECT_TRUE(screen->doneButton->isEnabled());
    // A whole number keeps its decimal: 48.0 is written as "48.0", not "48".
    EXPECT_EQ(screen->currentValues->at("location"), "48.0,2.2945");
    EXPECT_EQ(screen->currentValues->at("locationString"), "Paris, France");
    // Picking a place also turns storing on, so the row's switch and the working value must agree.
    EXPECT_EQ(screen->currentValues->at("storeLocation"), "enabled");
    EXPECT_EQ(cell->label->text(), "Paris, France");
    EXPECT_TRUE(cell->locationSwitch->isOn);
}

TEST_F(EditScreenFixture, ReturnMovesToTheNextTextRowAndTheKeyboardMakesRoom)
{
    openEditScreen(saveSplit());
    auto title = cellAt<EditTextFieldTableViewCell>(titleRow);
    ASSERT_TRUE(driver->tap(title->textField));
    driver->runUntilIdle();
    // The screen remembers the row being edited and adds space below the list for the keyboard, so
    // that the lower rows can still be scrolled into view.
    EXPECT_EQ(screen->activeTableViewRow, titleRow);
    EXPECT_GT(screen->tableView->contentInset().bottom, 0);

    // Typing a line break is the Return key. From row 4 it moves the focus to row 5.
    driver->type("\n");
    auto body = cellAt<EditTextFieldTableViewCell>(bodyRow);
    EXPECT_TRUE(body->textField->isFirstResponder());
    // The row after the description is the keywords row: the focus stays.
    driver->type("\n");
    EXPECT_TRUE(body->textField->isFirstResponder());

    body->textField->resignFirstResponder();
    driver->advance(1);
    // When the keyboard has gone, the added space must be taken back completely and no row may
    // count as active.
    EXPECT_EQ(screen->tableView->contentInset(), UIEdgeInsets {});
    EXPECT_FALSE(screen->activeTableViewRow);
}

TEST_F(EditScreenFixture, DeletingRemovesThePhotosThenTheRecords)
{
    openEditScreen(saveSplit());
    // Read before the deletion, because it is needed afterwards to look for tile records that were
    // left behind.
    auto uuid = kasel->uuid();

    screen->deleteKasel(*screen->deleteButton);
    EXPECT_FALSE(screen->deleteButton->isEnabled());
    // The flag stands in the user defaults only while a deletion runs. It must be cleared when the
    // deletion succeeds and also when it is declined, as the next test checks.
    EXPECT_TRUE(Foundation::UserDefaults::standard().boolForKey("DELETING"));
    ASSERT_TRUE(driver->waitUntil([&] { return !isShown(); }, 30));

    EXPECT_TRUE(screen->isDeleted);
    EXPECT_FALSE(Foundation::UserDefaults::standard().boolForKey("DELETING"));
    EXPECT_FALSE(storedKasel());
    EXPECT_TRUE(images(uuid).isEmpty());
    ASSERT_EQ(policy->deletionRequests().size(), 1u);
    // All four photos go into a single request, so the user is asked once for the whole split.
    EXPECT_EQ(policy->deletionRequests()[0].size(), 4u);
    // The environment variable must be set, because a path cannot be made from a null pointer.
    auto trash = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "data" / "Trash" / "files";
    // Counts every entry in the folder, so it holds only when the trash was empty at the start of
    // the test.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(trash), std::filesystem::directory_iterator()), 4);
    EXPECT_EQ(eventNames(), (std::vector<std::string> { "export_edit_delete" }));
}

TEST_F(EditScreenFixture, ADeclinedDeletionKeepsEverything)
{
    policy->setDeletionAnswer(false);
    openEditScreen(saveSplit());

    screen->deleteKasel(*screen->deleteButton);
    // A declined deletion leaves the screen open, so the button being enabled again is the sign
    // that it has ended.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->deleteButton->isEnabled(); }, 30));

    EXPECT_TRUE(isShown());
    EXPECT_FALSE(screen->isDeleted);
    EXPECT_FALSE(Foundation::UserDefaults::standard().boolForKey("DELETING"));
    EXPECT_TRUE(storedKasel());
    // Only the tiles have image records: three here, although the split has four photos.
    EXPECT_EQ(images(kasel->uuid()).count(), 3u);
    // The deletion event is logged only for a deletion that took place.
    EXPECT_TRUE(eventNames().empty());
}
