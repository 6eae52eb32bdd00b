/*
 * Opens the location search over a host screen and brings its answer back into the host's location
 * row. showLocationSearch prepares the scene and leaves a callback in it, which closes the search,
 * updates the row and then calls the host. storePlace writes the picked place under the same keys
 * that fillLocationRow reads, so a row filled later can show the pick again.
 */
#include "split/edit/EditLocationSearch.h"

#include "platform/foundation/NumberText.h"
#include "platform/location/PlaceText.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "split/edit/EditLocationTableViewController.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<UIViewController> makeAddLocationScene(UIStoryboard&)
{
    // The search goes in as the first controller, which is where showLocationSearch looks for it.
    return UINavigationController::create(EditLocationTableViewController::create());
}

void showLocationSearch(UIViewController& host, const std::optional<std::string>& initialLocation,
    const std::shared_ptr<EditLocationTableViewCell>& cell, LocationAnswer answered)
{
    auto storyboard = host.storyboard();
    if (!storyboard)
        return;
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(
        storyboard->instantiateViewController("AddLocation"));
    if (!navigation)
        return;
    auto first = navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
    if (auto search = std::dynamic_pointer_cast<EditLocationTableViewController>(first)) {
        search->initialLocation = initialLocation;
        // Held weakly so that the waiting search does not keep the row alive. If the row is gone
        // when the answer comes, the search still closes but `answered` is not called.
        std::weak_ptr<EditLocationTableViewCell> weakCell = cell;
        search->callback = [weakCell, answered](EditLocationTableViewController& search,
                               const std::optional<Location::CLLocation>& location,
                               const std::optional<std::string>& addressText) {
            search.dismiss(true);
            auto cell = weakCell.lock();
            if (!location || !cell)
                return;
            if (auto& control = cell->locationSwitch) {
                control->isOn = true;
                control->updateSwitchState();
            }
            cell->canToggleLocation = true;
            if (cell->hasSetupLocationSwitch && cell->locationSwitch)
                cell->locationSwitch->setEnabled(true);
            cell->updateMapPreview(*location);
            cell->label->setText(addressText.value_or(""));
            // Comes after the switch, map and address are set, so whoever hears of the switch
            // finds the row complete.
            if (cell->locationSwitch)
                cell->updateLocationSwitch(*cell->locationSwitch);
            if (answered)
                answered(*location, addressText);
        };
    }
    host.present(navigation, true);
}

void storePlace(std::map<std::string, std::string>& values, const Location::CLLocation& location,
    const std::optional<std::string>& addressText)
{
    values["location"] = locationText(location);
    if (addressText)
        values["locationString"] = *addressText;
    else
        values.erase("locationString");
}

bool isSearchableText(const std::string& text)
{
    constexpr size_t minimumCharacters = 2;
    return Location::PlaceText::characterCount(text) >= minimumCharacters;
}

void fillLocationRow(EditLocationTableViewCell& cell,
    const std::optional<std::map<std::string, std::string>>& values, const Kasel& record)
{
    auto working = [&](const std::string& key) -> std::optional<std::string> {
        if (!values)
            return std::nullopt;
        auto found = values->find(key);
        return found == values->end() ? std::nullopt : std::optional(found->second);
    };
    // A picked place decides alone: when its text yields no place, the record's location is not
    // used instead.
    auto pickedPlace = working("location");
    auto place = pickedPlace ? placeOfLocationText(*pickedPlace) : record.geoLocation();
    auto address = working("locationString").value_or(record.locationString());
    auto stored = working("storeLocation");
    // "enabled" without a place gives off, "disabled" gives off whatever the record says, and a
    // missing value leaves it to the record's flag.
    bool isOn = (stored ? *stored == "enabled" : record.storeLocation()) && place;
    cell.fillPlace(place, address, isOn);
}

std::string locationText(const Location::CLLocation& location)
{
    // Latitude 48.5 and longitude -2.25 give "48.5,-2.25", with no space after the comma.
    return Foundation::shortestText(location.coordinate.latitude) + ","
        + Foundation::shortestText(location.coordinate.longitude);
}

} // namespace Kasels
