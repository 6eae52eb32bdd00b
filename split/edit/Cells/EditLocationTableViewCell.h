#pragma once

// The location row: the address (a tap on it asks to choose a place), a switch that says whether
// the place is stored, and a map preview with the place's pin that opens when a place is shown.
#include "core/Controls/KaselSwitch.h"
#include "platform/location/CLLocation.h"
#include "platform/location/MapPreviewView.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

class EditLocationTableViewCell;

class EditLocationTableViewCellDelegate {
public:
    virtual ~EditLocationTableViewCellDelegate() = default;
    virtual void cellHeightDidChange(EditLocationTableViewCell&) = 0;
    virtual void openLocationView(EditLocationTableViewCell&) = 0;
    virtual void locationSwitchChanged(EditLocationTableViewCell&, bool isOn) = 0;
};

class EditLocationTableViewCell : public UIKit::UITableViewCell {
public:
    static constexpr UIKit::CGFloat openMapHeight = 180;

    // Registers the nib "EditLocationTableViewCell".
    static void registerNib();
    static std::shared_ptr<EditLocationTableViewCell> create(
        const std::string& reuseIdentifier = "LocationField");

    // Outlets.
    std::shared_ptr<UIKit::UILabel> label;
    std::shared_ptr<UIKit::UIView> switchContainerView;
    std::shared_ptr<Location::MapPreviewView> mapView;
    std::shared_ptr<UIKit::NSLayoutConstraint> mapHeightConstraint;
    // The control over the address that sends openLocationView.
    std::shared_ptr<UIKit::UIButton> chooseButton;

    std::shared_ptr<KaselSwitch> locationSwitch;
    bool hasSetupLocationSwitch { false };
    bool canToggleLocation { false };
    std::shared_ptr<Location::MKPointAnnotation> mapPoint;
    std::weak_ptr<EditLocationTableViewCellDelegate> delegate;

    void awakeFromNib() override;
    void setupLocationSwitch();
    // Fills the row as its hosts show a place: the switch at `isOn`, usable with a place or an address;
    // the pin at the place; the address, else "no_name" for a place without one, else
    // "add_location"; address and map dimmed while the switch is off. The host is not told.
    void fillPlace(const std::optional<Location::CLLocation>& place, const std::string& address, bool isOn);
    // One pin at the location, the map opened to it, and the host told to measure the row again.
    void updateMapPreview(const Location::CLLocation&);
    // Dims the address and the map while the switch is off and tells the host the state.
    void updateLocationSwitch(KaselSwitch&);
    void toggleLocationSwitch(KaselSwitch&);
    void openLocationView(UIKit::UIControl& sender);

protected:
    explicit EditLocationTableViewCell(std::string reuseIdentifier);
};

} // namespace Kasels
