#pragma once

// Draws a map's model offline: a neutral background, a graticule at a round step for the shown
// span, each pin at its projected coordinate and the coordinate of the first pin as text. No tile
// is fetched from anywhere; the picture only tells the user where the pin lies.
#include "platform/location/MKMapView.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>

namespace Location {

class MapPreviewView : public UIKit::UIView {
public:
    static std::shared_ptr<MapPreviewView> create(const UIKit::CGRect& frame = {});

    // The model the view draws; the view redraws on each of its changes.
    const std::shared_ptr<MKMapView>& map() const { return m_map; }

    // Where a coordinate falls in the view's bounds (the region stretched over the bounds, longitude
    // across, latitude down); none for an invalid coordinate.
    std::optional<UIKit::CGPoint> pointFor(CLLocationCoordinate2D) const;
    // The graticule's step in degrees for a span: 1, 2 or 5 times a power of ten, about a quarter of it.
    static double graticuleStep(double spanDegrees);
    // "48.85840° N, 2.29450° E".
    static std::string coordinateText(CLLocationCoordinate2D);

    void draw(UIKit::CGRect) override;

protected:
    explicit MapPreviewView(const UIKit::CGRect& frame);

private:
    void setup();
    void drawGraticule(const MKCoordinateRegion&);
    void drawPin(UIKit::CGPoint);

    std::shared_ptr<MKMapView> m_map;
};

} // namespace Location
