/*
 * Draws a map model as a flat picture and redraws it when the model reports a change. The view
 * owns the model; setup() hooks the model's two callbacks to a redraw, and draw() reads region and
 * pins afresh, so no projected position is kept between frames. Grid lines and pins share one
 * linear mapping from region to bounds, which keeps them aligned. Painting goes from grid to pins
 * to the text line, later items covering earlier ones.
 */
#include "platform/location/MapPreviewView.h"

#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UIBezierPath.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <cmath>
#include <cstdio>

namespace Location {

using UIKit::CGFloat;
using UIKit::CGPoint;
using UIKit::CGRect;
using UIKit::UIColor;

namespace {

const std::shared_ptr<UIColor>& landColor()
{
    static auto color = UIColor::create(0.16, 0.17, 0.18, 1);
    return color;
}

const std::shared_ptr<UIColor>& lineColor()
{
    static auto color = UIColor::create(1, 0.12);
    return color;
}

const std::shared_ptr<UIColor>& pinColor()
{
    static auto color = UIColor::create(1.0, 0.58, 0.0, 1);
    return color;
}

} // namespace

std::shared_ptr<MapPreviewView> MapPreviewView::create(const CGRect& frame)
{
    // Plain new is used because the constructor is protected and out of reach for make_shared.
    // setup() runs afterwards because it takes a weak pointer to the view, which needs a
    // shared_ptr that already owns it.
    std::shared_ptr<MapPreviewView> view(new MapPreviewView(frame));
    view->setup();
    return view;
}

MapPreviewView::MapPreviewView(const CGRect& frame)
    : UIView(frame)
    , m_map(MKMapView::create())
{
}

void MapPreviewView::setup()
{
    setBackgroundColor(landColor());
    // The view owns the map and the map owns these callbacks, so a strong capture would form a
    // cycle and keep both alive. Each callback is a single slot: assigning another one through
    // map() replaces the redraw.
    std::weak_ptr<UIView> weak = sharedView();
    auto redraw = [weak] {
        if (auto view = weak.lock())
            view->setNeedsDisplay();
    };
    m_map->regionDidChangeCallback = [redraw](bool) { redraw(); };
    m_map->annotationsDidChangeCallback = redraw;
}

std::optional<CGPoint> MapPreviewView::pointFor(CLLocationCoordinate2D coordinate) const
{
    if (!CLLocationCoordinate2DIsValid(coordinate))
        return std::nullopt;
    const auto& region = m_map->region();
    CGRect b = bounds();
    // The whole world in view has west -180 and north 90, so longitude 90, latitude 45 lands at
    // 0.75 of the width and 0.25 of the height. With the centre at 179, a pin at -179 is taken as
    // 181, two degrees to the east. A point outside the region gets a position outside the bounds.
    double west = region.center.longitude - region.span.longitudeDelta / 2;
    double north = region.center.latitude + region.span.latitudeDelta / 2;
    double longitude = coordinate.longitude;
    // The short way round: a pin just across the 180th meridian stays beside the centre.
    if (longitude - region.center.longitude > 180)
        longitude -= 360;
    else if (region.center.longitude - longitude > 180)
        longitude += 360;
    // A span of zero is valid but cannot be divided by; the coordinate then goes to the middle of
    // that axis.
    double x = region.span.longitudeDelta > 0 ? (longitude - west) / region.span.longitudeDelta : 0.5;
    double y = region.span.latitudeDelta > 0 ? (north - coordinate.latitude) / region.span.latitudeDelta : 0.5;
    return CGPoint { b.origin.x + x * b.size.width, b.origin.y + y * b.size.height };
}

double MapPreviewView::graticuleStep(double spanDegrees)
{
    // Written as a negated comparison so that NaN is refused too. Zero tells the caller to draw no
    // lines.
    if (!(spanDegrees > 0) || !std::isfinite(spanDegrees))
        return 0;
    // A span of 10 gives rough 2.5 and power 1, so 5 is the first candidate large enough. A span
    // of 360 gives rough 90 and power 10; even 50 is too small, and the fallback returns 100.
    double rough = spanDegrees / 4;
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : { 1.0, 2.0, 5.0 }) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10 * power;
}

std::string MapPreviewView::coordinateText(CLLocationCoordinate2D coordinate)
{
    char text[64];
    // The sign is carried by the letter alone, so the number is printed without it; zero counts as
    // N and E.
    std::snprintf(text, sizeof text, "%.5f\u00B0 %c, %.5f\u00B0 %c", std::fabs(coordinate.latitude),
        coordinate.latitude < 0 ? 'S' : 'N', std::fabs(coordinate.longitude), coordinate.longitude < 0 ? 'W' : 'E');
    return text;
}

void MapPreviewView::draw(CGRect)
{
    const auto& region = m_map->region();
    drawGraticule(region);
    const auto& annotations = m_map->annotations();
    for (auto& annotation : annotations) {
        if (auto point = pointFor(annotation->coordinate))
            drawPin(*point);
    }
    // Only the first pin is considered for the text: if its coordinate is invalid, no text appears
    // even when other pins are drawn.
    if (!annotations.empty() && CLLocationCoordinate2DIsValid(annotations.front()->coordinate)) {
        UIKit::TextAttributes attributes;
        attributes.font = UIKit::UIFont::systemFont(10);
        attributes.foregroundColor = UIColor::create(1, 0.7);
        CGRect b = bounds();
        UIKit::NSStringDrawing::draw(coordinateText(annotations.front()->coordinate),
            CGPoint { b.origin.x + 8, b.origin.y + b.size.height - 18 }, attributes);
    }
}

void MapPreviewView::drawGraticule(const MKCoordinateRegion& region)
{
    lineColor()->setStroke();
    CGRect b = bounds();
    auto lines = [&](double low, double span, bool meridians) {
        double step = graticuleStep(span);
        // Without this exit a zero step would be divided by and the loop below would not advance.
        if (step <= 0)
            return;
        // Starts at the first multiple of the step inside the region. Longitudes are not wrapped:
        // centre 179 with span 10 runs from 174 to 184 at step 5, and the line for 180 falls at
        // 0.6 of the width, as pointFor() would place it.
        for (double value = std::ceil(low / step) * step; value <= low + span; value += step) {
            double fraction = (value - low) / span;
            UIKit::UIBezierPath path;
            path.lineWidth = 1;
            if (meridians) {
                // The half offset centres a line of width 1 between whole coordinates, so it does
                // not straddle two rows or columns.
                CGFloat x = b.origin.x + std::round(fraction * b.size.width) + 0.5;
                path.move({ x, b.origin.y });
                path.addLine({ x, b.origin.y + b.size.height });
            } else {
                // Latitude grows upwards while y grows downwards, hence the inverted fraction.
                CGFloat y = b.origin.y + std::round((1 - fraction) * b.size.height) + 0.5;
                path.move({ b.origin.x, y });
                path.addLine({ b.origin.x + b.size.width, y });
            }
            path.stroke();
        }
    };
    lines(region.center.longitude - region.span.longitudeDelta / 2, region.span.longitudeDelta, true);
    lines(region.center.latitude - region.span.latitudeDelta / 2, region.span.latitudeDelta, false);
}

void MapPreviewView::drawPin(CGPoint point)
{
    // A round head over a point that touches the coordinate.
    constexpr CGFloat radius = 7;
    UIKit::UIBezierPath pin;
    pin.move(point);
    // With radius 7 the triangle's upper edge lies 11.2 above the tip, which is also the height of
    // the head's centre, so head and point overlap without a gap. The white dot is centred at that
    // height.
    pin.addLine({ point.x - radius * 0.7, point.y - radius * 1.6 });
    pin.addLine({ point.x + radius * 0.7, point.y - radius * 1.6 });
    pin.close();
    pin.append(UIKit::UIBezierPath::ovalIn({ point.x - radius, point.y - radius * 2.6, radius * 2, radius * 2 }));
    pinColor()->setFill();
    pin.fill();
    UIColor::white()->setFill();
    UIKit::UIBezierPath::ovalIn({ point.x - 2.5, point.y - radius * 1.6 - 2.5, 5, 5 }).fill();
}

} // namespace Location
