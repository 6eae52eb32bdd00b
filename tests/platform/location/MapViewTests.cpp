/*
 * Checks the map's state without drawing it: the shown region, the list of pins, and the callbacks
 * that report changes to either. Showing pins adds those that are not on the map yet and then fits
 * the region round the ones with a valid coordinate. A region that is not valid leaves the old one
 * in place and writes a line to the console.
 */
#include "platform/location/MKMapView.h"

#include "platform/foundation/Console.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using namespace Location;

TEST(MKMapView, ShowingOnePinCentresTheMapOnItsNeighbourhood)
{
    auto map = MKMapView::create();
    // Keeps the animated flag of each call, so the final comparison checks the number of region
    // changes as well as their flags.
    std::vector<bool> regionChanges;
    int annotationChanges = 0;
    map->regionDidChangeCallback = [&](bool animated) { regionChanges.push_back(animated); };
    map->annotationsDidChangeCallback = [&] { ++annotationChanges; };
    // A new map shows the whole world.
    EXPECT_EQ(map->region().span, (MKCoordinateSpan { 180, 360 }));

    // The location cell's preview: the old pin goes, the new one is added and shown.
    std::shared_ptr<MKPointAnnotation> pin;
    for (auto coordinate :
        { CLLocationCoordinate2D { 48.8584, 2.2945 }, CLLocationCoordinate2D { 50.4501, 30.5234 } }) {
        if (pin)
            map->removeAnnotation(pin);
        pin = MKPointAnnotation::create(coordinate);
        map->addAnnotation(pin);
        // The pin is already on the map, so showing it must not count as another annotation
        // change; otherwise the total below would be higher than 3.
        map->showAnnotations({ pin }, true);
    }
    ASSERT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(map->annotations()[0], pin);
    EXPECT_EQ(map->centerCoordinate(), (CLLocationCoordinate2D { 50.4501, 30.5234 }));
    // About a kilometre each way.
    EXPECT_NEAR(map->region().span.latitudeDelta * 111'195, 1'000, 5);
    // A degree of longitude shrinks with the cosine of the latitude. At 50.4501 it is about 70,800
    // metres, so a kilometre takes about 0.0141 degrees of longitude but 0.0090 of latitude.
    EXPECT_NEAR(
        map->region().span.longitudeDelta * 111'195 * std::cos(50.4501 * std::numbers::pi / 180), 1'000, 5);
    EXPECT_EQ(regionChanges, (std::vector<bool> { true, true }));
    EXPECT_EQ(annotationChanges, 3); // add, remove, add

    // Adding the same pin twice or removing a stranger changes nothing.
    map->addAnnotation(pin);
    map->removeAnnotation(MKPointAnnotation::create());
    map->addAnnotation(nullptr);
    EXPECT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(annotationChanges, 3);
}

TEST(MKMapView, ShowingPinsSpansThemTheShortWayAndAddsTheMissingOnes)
{
    auto map = MKMapView::create();
    auto west = MKPointAnnotation::create({ -17, 179 }, "Fiji");
    auto east = MKPointAnnotation::create({ -16, -179 }, "Fiji, the other side");
    // Neither pin was added before; showing them does it.
    map->showAnnotations({ west, east }, false);
    EXPECT_EQ(map->annotations().size(), 2u);
    // 180 and -180 are the same meridian, so either sign is right.
    EXPECT_NEAR(std::abs(map->centerCoordinate().longitude), 180, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().latitude, -16.5, 1e-9);
    // The pins are 2 degrees apart across the 180th meridian and 1 degree in latitude. The factor
    // 1.2 leaves a margin: spans of 2.4 and 1.2.
    EXPECT_NEAR(map->region().span.longitudeDelta, 2 * 1.2, 1e-9);
    EXPECT_NEAR(map->region().span.latitudeDelta, 1 * 1.2, 1e-9);

    // Pins without a valid coordinate are kept but not looked at.
    auto before = map->region();
    map->showAnnotations(
        { MKPointAnnotation::create({ std::numeric_limits<double>::quiet_NaN(), 0 }) }, true);
    EXPECT_EQ(map->region(), before);
    EXPECT_EQ(map->annotations().size(), 3u);
}

TEST(MKMapView, AnInvalidRegionIsRefusedWithAConsoleLine)
{
    auto map = MKMapView::create();
    MKCoordinateRegion good { { 10, 20 }, { 1, 1 } };
    map->setRegion(good);
    // Capturing starts after the good region is set, so the lines counted below belong to the
    // refused ones.
    Foundation::ConsoleCapture capture;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // In order: a centre past the pole, a negative span, a span wider than 360 degrees, and NaN in
    // the centre and in the span. Each must leave one console line, hence 5.
    for (MKCoordinateRegion bad : { MKCoordinateRegion { { 91, 0 }, { 1, 1 } },
             MKCoordinateRegion { { 0, 0 }, { -1, 1 } }, MKCoordinateRegion { { 0, 0 }, { 1, 400 } },
             MKCoordinateRegion { { nan, 0 }, { 1, 1 } }, MKCoordinateRegion { { 0, 0 }, { nan, 1 } } }) {
        map->setRegion(bad, true);
        EXPECT_EQ(map->region(), good);
    }
    EXPECT_EQ(capture.lines().size(), 5u);
    // Moving the centre keeps the span of the last accepted region.
    map->setCenterCoordinate({ 11, 21 });
    EXPECT_EQ(map->region(), (MKCoordinateRegion { { 11, 21 }, { 1, 1 } }));
}
