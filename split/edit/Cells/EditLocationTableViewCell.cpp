/*
 * Builds a table row with a place name, a switch and a map that stays closed until a place is
 * given. The nib maker lays out the views, awakeFromNib adds the switch, and fillPlace shows a
 * place, its address and the switch state. Events leave by the weak delegate: the switch reports
 * its new state, a tap on the name asks to open the location view, and a shown place reports a
 * changed height.
 */
#include "split/edit/Cells/EditLocationTableViewCell.h"

#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UINib.h"
#include "split/edit/Cells/EditCellStyle.h"

namespace Kasels {

using namespace UIKit;

namespace {

std::vector<std::shared_ptr<UIView>> makeNib()
{
    auto cell = EditLocationTableViewCell::create();
    auto content = cell->contentView();
    auto label = UILabel::create();
    label->setFont(UIFont::systemFont(15));
    label->setTextColor(UIColor::white());
    auto chooseButton = UIButton::create();
    auto switchContainer = UIView::create();
    auto map = Location::MapPreviewView::create();
    map->layer()->setCornerRadius(8);
    map->setClipsToBounds(true);
    for (auto& view : std::vector<std::shared_ptr<UIView>> { label, chooseButton, switchContainer, map })
        content->addSubview(view);
    // 12 points above and 24 of height leave 12 below, which centres the switch in the label's
    // 48-point line.
    switchContainer->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalToSuperview().inset(EditCellStyle::sideInset);
        rule.top().equalToSuperview().offset(12);
        rule.size().equalTo(CGSize { 51, 24 });
    });
    label->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().inset(EditCellStyle::sideInset);
        rule.right().equalTo(switchContainer->layoutRules().left()).offset(-12);
        rule.top().equalToSuperview();
        rule.height().equalTo(48);
    });
    // The button covers the label, so a tap on the text counts, and it ends 12 points short of the
    // switch.
    chooseButton->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalTo(label); });
    map->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview().inset(EditCellStyle::sideInset);
        rule.top().equalTo(label->layoutRules().bottom());
        // Just below required: while the row still has its estimated height, the empty map's chain
        // gives way there instead of breaking its height of 0.
        rule.bottom().equalToSuperview().inset(8).priority(UILayoutPriority::required - 1);
        // Starts closed: 48 for the label, 0 for the map and 8 below make a row of 56 points.
        // updateMapPreview later sets this constraint to openMapHeight.
        cell->mapHeightConstraint = rule.height().equalTo(0).constraint()->layoutConstraints().front();
    });
    cell->label = label;
    cell->chooseButton = chooseButton;
    cell->switchContainerView = switchContainer;
    cell->mapView = map;
    chooseButton->addTarget(
        cell, &EditLocationTableViewCell::openLocationView, UIControl::Event::touchUpInside);
    return { cell };
}

} // namespace

void EditLocationTableViewCell::registerNib()
{
    UINib::registerNib("EditLocationTableViewCell", makeNib);
}

std::shared_ptr<EditLocationTableViewCell> EditLocationTableViewCell::create(
    const std::string& reuseIdentifier)
{
    return std::shared_ptr<EditLocationTableViewCell>(new EditLocationTableViewCell(reuseIdentifier));
}

EditLocationTableViewCell::EditLocationTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
{ }

void EditLocationTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
    setupLocationSwitch();
}

void EditLocationTableViewCell::setupLocationSwitch()
{
    // A second wake must not add another switch on top of the first.
    if (hasSetupLocationSwitch)
        return;
    hasSetupLocationSwitch = true;
    locationSwitch = KaselSwitch::loadKaselSwitchFromNib();
    locationSwitch->showLabels = false;
    locationSwitch->onLabel->setHidden(true);
    locationSwitch->offLabel->setHidden(true);
    // The container's bounds become the switch's frame, so pending layout is done first; the
    // flexible mask then follows later changes of size.
    switchContainerView->layoutIfNeeded();
    locationSwitch->setFrame(switchContainerView->bounds());
    locationSwitch->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    switchContainerView->addSubview(locationSwitch);
    auto self = std::static_pointer_cast<EditLocationTableViewCell>(sharedView());
    locationSwitch->addTarget(
        self, &EditLocationTableViewCell::toggleLocationSwitch, UIControl::Event::valueChanged);
    // Applies what an earlier fillPlace may have found while there was no switch to enable or
    // disable.
    locationSwitch->setEnabled(canToggleLocation);
}

void EditLocationTableViewCell::fillPlace(
    const std::optional<Location::CLLocation>& place, const std::string& address, bool isOn)
{
    if (locationSwitch) {
        locationSwitch->isOn = isOn;
        locationSwitch->updateSwitchState();
    }
    // A place without an address (the open sea, or any place without the place data) is still a
    // place the user must be able to stop storing.
    canToggleLocation = place || !address.empty();
    if (hasSetupLocationSwitch && locationSwitch)
        locationSwitch->setEnabled(canToggleLocation);
    if (place)
        updateMapPreview(*place);
    // The address wins; without one, a place gives the no_name text and no place gives
    // add_location. So a place with an empty address and isOn false shows no_name at alpha 0.3,
    // with the switch still enabled.
    label->setText(!address.empty() ? address : localizedText(place ? "no_name" : "add_location"));
    CGFloat alpha = isOn ? 1 : 0.3;
    label->setAlpha(alpha);
    mapView->setAlpha(alpha);
}

void EditLocationTableViewCell::updateMapPreview(const Location::CLLocation& location)
{
    auto& map = *mapView->map();
    // The pin of the last call is taken off first, so pins do not pile up when the cell is filled
    // again.
    if (mapPoint) {
        map.removeAnnotation(mapPoint);
        mapPoint.reset();
    }
    mapPoint = Location::MKPointAnnotation::create(location.coordinate);
    map.addAnnotation(mapPoint);
    map.showAnnotations({ mapPoint }, true);
    // Set before the delegate hears of it, so that a new measurement sees the open map. The call
    // comes from within fillPlace, before the label gets its text, and is repeated even if the map
    // was already open.
    mapHeightConstraint->setConstant(openMapHeight);
    if (auto delegate = this->delegate.lock())
        delegate->cellHeightDidChange(*this);
}

// Dims the name and the map by the same rule as fillPlace, then reports. The pin and the map's
// height stay as they are, so turning the switch back on shows the same place again.
void EditLocationTableViewCell::updateLocationSwitch(KaselSwitch& control)
{
    CGFloat alpha = control.isOn ? 1 : 0.3;
    label->setAlpha(alpha);
    mapView->setAlpha(alpha);
    if (auto delegate = this->delegate.lock())
        delegate->locationSwitchChanged(*this, control.isOn);
}

void EditLocationTableViewCell::toggleLocationSwitch(KaselSwitch& control)
{
    updateLocationSwitch(control);
}

void EditLocationTableViewCell::openLocationView(UIControl&)
{
    if (auto delegate = this->delegate.lock())
        delegate->openLocationView(*this);
}

} // namespace Kasels
