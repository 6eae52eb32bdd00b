/*
 * Checks that a reverse geocode asks its place source and reports back later, on the main thread,
 * with either placemarks or an error. The fixture puts a scripted source in the process-wide
 * PlaceDataSource slot, which a geocoder created without a source of its own reads. reverseGeocode
 * starts the request, turns the main run loop until the completion has run, and hands the recorded
 * answer to the test. The last test gives the geocoder a gazetteer on a folder without data
 * instead.
 */
#include "LocationTestSupport.h"

#include "platform/location/CLError.h"
#include "platform/location/CLGeocoder.h"
#include "platform/location/GazetteerDataSource.h"
#include "platform/location/ScriptedPlaceDataSource.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Location;
using Foundation::DispatchQueue;
using Foundation::RunLoop;

namespace {

struct Answer {
    bool arrived { false };
    bool onMainThread { false };
    std::vector<CLPlacemark> placemarks;
    std::optional<Foundation::Error> error;
};

// Starts a reverse geocode and waits for its completion; the answer never comes before the call returns.
Answer reverseGeocode(const std::shared_ptr<CLGeocoder>& geocoder, const CLLocation& location)
{
    // Shared with the completion and captured by value: if the wait below gives up, a late
    // completion still writes into a live object and not into a stack frame that is gone.
    auto answer = std::make_shared<Answer>();
    geocoder->reverseGeocodeLocation(location, [answer](const auto& placemarks, const auto& error) {
        answer->arrived = true;
        answer->onMainThread = DispatchQueue::isMainThread();
        answer->placemarks = placemarks;
        answer->error = error;
    });
    EXPECT_FALSE(answer->arrived);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer->arrived; }, 30));
    EXPECT_TRUE(answer->onMainThread);
    return *answer;
}

class Geocoder : public testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useVirtualClock(true);
        PlaceDataSource::setShared(scripted);
    }
    // The slot is static and outlives the test, so it is emptied here to keep this test's script
    // away from later ones.
    void TearDown() override { PlaceDataSource::setShared(nullptr); }

    // googletest builds a new fixture for each test, so scripted answers and recorded requests
    // start empty and the request counts can be exact.
    std::shared_ptr<ScriptedPlaceDataSource> scripted = ScriptedPlaceDataSource::create();
};

} // namespace

TEST_F(Geocoder, CompletesOnTheMainQueueWithTheSourcesPlacemarks)
{
    // The place lies at 48.85341, 2.3488 and the question is asked at 48.8584, 2.2945, so the
    // recorded request shows that the source gets the asked coordinate.
    scripted->setReverseGeocodeAnswer(
        { { ScriptedPlaceDataSource::place("Paris", 48.85341, 2.3488, "Île-de-France", "France", "FR") },
            std::nullopt });
    auto answer = reverseGeocode(CLGeocoder::create(), CLLocation(48.8584, 2.2945));
    EXPECT_FALSE(answer.error);
    ASSERT_EQ(answer.placemarks.size(), 1u);
    EXPECT_EQ(answer.placemarks[0].locality, "Paris");
    ASSERT_EQ(scripted->reverseGeocodeRequests().size(), 1u);
    EXPECT_EQ(scripted->reverseGeocodeRequests()[0].coordinate, (CLLocationCoordinate2D { 48.8584, 2.2945 }));
}

TEST_F(Geocoder, NoPlaceAnInvalidCoordinateOrAFailingSourceGiveErrors)
{
    auto geocoder = CLGeocoder::create();
    // A valid coordinate, so the source is asked. Nothing was scripted, and the empty result must
    // become an error.
    auto nothing = reverseGeocode(geocoder, CLLocation(30, -40));
    ASSERT_TRUE(nothing.error);
    EXPECT_EQ(nothing.error->domain, kCLErrorDomain);
    EXPECT_EQ(nothing.error->code, int(CLError::geocodeFoundNoResult));
    EXPECT_TRUE(nothing.placemarks.empty());

    // NaN is tried beside 91 because it compares false with both limits: a check for "below -90 or
    // above 90" would let it through.
    for (auto latitude : { 91.0, std::numeric_limits<double>::quiet_NaN() }) {
        auto invalid = reverseGeocode(geocoder, CLLocation(latitude, 0));
        ASSERT_TRUE(invalid.error);
        EXPECT_EQ(invalid.error->code, int(CLError::geocodeFoundNoResult));
    }
    // The one request is the lookup at 30, -40 above.
    EXPECT_EQ(scripted->reverseGeocodeRequests().size(), 1u) << "invalid coordinates never reach the source";

    Foundation::Error offline { kCLErrorDomain, int(CLError::network), "offline" };
    // The source gives a placemark and an error at once; the error must win.
    scripted->setReverseGeocodeAnswer(
        { { ScriptedPlaceDataSource::place("Paris", 48.85, 2.35, "", "France", "FR") }, offline });
    auto failed = reverseGeocode(geocoder, CLLocation(48.85, 2.35));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->localizedDescription, "offline");
    EXPECT_TRUE(failed.placemarks.empty()) << "never placemarks and an error together";
}

TEST_F(Geocoder, TheRequestCompletesAfterTheGeocoderIsReleased)
{
    bool arrived = false;
    // The temporary pointer to the geocoder is gone at the end of this statement, before the run
    // loop turns, so the pending request has to keep alive what it needs. Capturing arrived by
    // reference works because the test waits in the same scope.
    CLGeocoder::create()->reverseGeocodeLocation(
        CLLocation(1, 2), [&](const auto&, const auto&) { arrived = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return arrived; }, 30));
}

TEST_F(Geocoder, WithoutPlaceDataTheGeocoderReportsTheMissingData)
{
    auto geocoder
        = CLGeocoder::create(GazetteerDataSource::create(LocationTestSupport::sandbox() / "absent"));
    auto answer = reverseGeocode(geocoder, CLLocation(48.85, 2.35));
    ASSERT_TRUE(answer.error);
    EXPECT_NE(answer.error->description().find("not installed"), std::string::npos);
}
