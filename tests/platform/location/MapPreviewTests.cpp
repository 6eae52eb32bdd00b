// The offline map preview: the pin drawn where its coordinate projects, a graticule at a round
// step, the coordinate text, and nothing fetched.
#include "platform/location/MapPreviewView.h"
#include "platform/uikit/ViewRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Location;

TEST(MapPreview, PinProjectsIntoTheShownRegion)
{
    auto view = MapPreviewView::create({ 0, 0, 300, 180 });
    // Two degrees of latitude over 180 points and four of longitude over 300 give 90 and 75 points
    // a degree. y grows southwards, so 11, 18 lies at 150 - 2 * 75 = 0 and 90 - 1 * 90 = 0, the
    // top left corner.
    view->map()->setRegion({ { 10, 20 }, { 2, 4 } });
    struct Case {
        CLLocationCoordinate2D coordinate;
        UIKit::CGPoint point;
    };
    for (auto c : std::vector<Case> { { { 10, 20 }, { 150, 90 } }, { { 11, 18 }, { 0, 0 } }, { { 9, 22 }, { 300, 180 } } }) {
        auto point = view->pointFor(c.coordinate);
        ASSERT_TRUE(point);
        EXPECT_NEAR(point->x, c.point.x, 1e-9);
        EXPECT_NEAR(point->y, c.point.y, 1e-9);
    }
    // A latitude past the pole gives no point at all.
    EXPECT_FALSE(view->pointFor({ 91, 0 }));
    // From 179.5 to -179.5 is one degree east, at 150 points a degree: 150 + 150 = 300. A plain
    // subtraction would give -359 degrees and a point far off to the left.
    view->map()->setRegion({ { 0, 179.5 }, { 2, 2 } });
    EXPECT_NEAR(view->pointFor({ 0, -179.5 })->x, 300, 1e-9) << "across the 180th meridian the short way";
}

TEST(MapPreview, GraticuleStepAndCoordinateText)
{
    // The step leaves about four intervals in the span: 0.018 / 0.005 = 3.6, 4 / 1 = 4 and 360 /
    // 100 = 3.6. An empty span gives 0.
    EXPECT_DOUBLE_EQ(MapPreviewView::graticuleStep(0.018), 0.005);
    EXPECT_DOUBLE_EQ(MapPreviewView::graticuleStep(4), 1);
    EXPECT_DOUBLE_EQ(MapPreviewView::graticuleStep(360), 100);
    EXPECT_EQ(MapPreviewView::graticuleStep(0), 0);
    EXPECT_EQ(MapPreviewView::coordinateText({ 48.8584, 2.2945 }), "48.85840\u00B0 N, 2.29450\u00B0 E");
    EXPECT_EQ(MapPreviewView::coordinateText({ -33.8568, -151.2153 }), "33.85680\u00B0 S, 151.21530\u00B0 W");
}

TEST(MapPreview, DrawsThePinAtItsCoordinate)
{
    auto view = MapPreviewView::create({ 0, 0, 320, 180 });
    auto pin = MKPointAnnotation::create({ 48.8584, 2.2945 });
    view->map()->addAnnotation(pin);
    view->map()->showAnnotations({ pin }, true);
    // Rendered at scale 2, so points are doubled to find their pixels below.
    auto image = UIKit::ViewRenderer::render(*view, 2);
    ASSERT_TRUE(image);
    if (const char* folder = std::getenv("KASELS_SNAPSHOT_DIR"))
        UIKit::ViewRenderer::writePNG(*image, std::filesystem::path(folder) / "map_preview_pin.png");
    auto point = *view->pointFor(pin->coordinate);
    // The pin's head lies just above the coordinate, in the pin's orange.
    auto head = image->pixel(std::size_t(point.x * 2), std::size_t((point.y - 18) * 2));
    EXPECT_GT(head.red, 200);
    EXPECT_LT(head.blue, 60);
    auto corner = image->pixel(4, 4);
    EXPECT_LT(corner.red, 80) << "the background stays neutral and dark";
}
