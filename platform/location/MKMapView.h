#pragma once

// The model of a map: the region it shows and its pins. A view draws it and listens to the callbacks;
// as elsewhere on this platform, values change at once and `animated` only tells the view how to get
// there. Main thread only.
#include "platform/location/MKGeometry.h"
#include "platform/location/MKPointAnnotation.h"

#include <functional>
#include <memory>
#include <vector>

namespace Location {

class MKMapView {
public:
    // How close the map comes to a lone pin that it is asked to show: the neighbourhood around it.
    static constexpr CLLocationDistance closestShownDistance = 1000;

    static std::shared_ptr<MKMapView> create();

    // The whole world until something is shown.
    const MKCoordinateRegion& region() const { return m_region; }
    // An invalid region (coordinate out of range, span negative, too wide or not finite) is refused
    // with a console line and the map stays where it is.
    void setRegion(const MKCoordinateRegion&, bool animated = false);
    CLLocationCoordinate2D centerCoordinate() const { return m_region.center; }
    void setCenterCoordinate(CLLocationCoordinate2D, bool animated = false);

    const std::vector<std::shared_ptr<MKPointAnnotation>>& annotations() const { return m_annotations; }
    // Adding a pin that is already there, or removing one that is not, changes nothing.
    void addAnnotation(const std::shared_ptr<MKPointAnnotation>&);
    void addAnnotations(const std::vector<std::shared_ptr<MKPointAnnotation>>&);
    void removeAnnotation(const std::shared_ptr<MKPointAnnotation>&);
    void removeAnnotations(const std::vector<std::shared_ptr<MKPointAnnotation>>&);
    // Adds the pins that are not on the map yet and moves the map so all of them show (pins with an
    // invalid coordinate are added but not looked at).
    void showAnnotations(const std::vector<std::shared_ptr<MKPointAnnotation>>&, bool animated);

    std::function<void(bool animated)> regionDidChangeCallback;
    std::function<void()> annotationsDidChangeCallback;

private:
    bool insert(const std::shared_ptr<MKPointAnnotation>&);

    MKCoordinateRegion m_region { { 0, 0 }, { 180, 360 } };
    std::vector<std::shared_ptr<MKPointAnnotation>> m_annotations;
};

} // namespace Location
