#pragma once

// The location search as its hosts (the metadata panel, the edit screen) open it from their location
// row and take its answer into that row. Main thread only.
#include "core/Records/Kasel.h"
#include "platform/location/CLLocation.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Kasels {

// The scene "AddLocation" of "Main": a navigation controller over the location search.
std::shared_ptr<UIKit::UIViewController> makeAddLocationScene(UIKit::UIStoryboard&);

// Told the place and its address once the row shows them; the host keeps them among its values and
// marks itself changed. The row has already told its delegate that the switch is on.
using LocationAnswer
    = std::function<void(const Location::CLLocation&, const std::optional<std::string>& addressText)>;

// Presents "AddLocation" from the host's storyboard, its field starting with `initialLocation`. When a
// place is picked the search is dismissed, the row switched on with the place's pin and address, and
// `answered` called; closing the search without a pick changes nothing. Nothing opens for a host
// without a storyboard.
void showLocationSearch(UIKit::UIViewController& host, const std::optional<std::string>& initialLocation,
    const std::shared_ptr<EditLocationTableViewCell>& cell, LocationAnswer answered);

// Keeps a found place among a host's working values: "location" and "locationString" (which goes
// when there is no address).
void storePlace(std::map<std::string, std::string>& values, const Location::CLLocation&,
    const std::optional<std::string>& addressText);

// Whether the search text is long enough to look places up: two characters as the user sees them
// ("é" is one, typed precomposed or with a combining accent; "東京" is two), not two bytes.
bool isSearchableText(const std::string& text);

// Fills a host's location row from its working values, so that a row filled again (scrolled back
// into view, or reused) shows what the user set and not what the record held: the place picked
// ("location"), the address ("locationString") and whether the place is stored ("storeLocation", on
// only with a place). What the values lack, or all of it when there are none, comes from the record.
void fillLocationRow(EditLocationTableViewCell&, const std::optional<std::map<std::string, std::string>>& values,
    const Kasel& record);

// "latitude,longitude", each the shortest text that reads back as the same number ("45.0" for 45).
std::string locationText(const Location::CLLocation&);

} // namespace Kasels
