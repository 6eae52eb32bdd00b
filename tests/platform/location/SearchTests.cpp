/*
 * Checks the two steps of a place search: a completer turns a typed fragment into suggestions for
 * its delegate, and a local search turns a chosen suggestion into map items with coordinates. Both
 * ask the process-wide PlaceDataSource, which the fixture fills with scripted answers looked up by
 * query text. Answers come later on the main thread, so a test starts the request and then turns
 * the main run loop through waitForAnswers or runSearch. The last test takes both steps on the
 * installed gazetteer.
 */
#include "LocationTestSupport.h"

#include "platform/location/CLError.h"
#include "platform/location/GazetteerDataSource.h"
#include "platform/location/MKLocalSearch.h"
#include "platform/location/MKLocalSearchCompleter.h"
#include "platform/location/ScriptedPlaceDataSource.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

using namespace Location;
using Foundation::DispatchQueue;
using Foundation::RunLoop;

namespace {

// Keeps what the completer reports, for the test to compare afterwards. Updates and errors go into
// separate lists, so the order between an update and an error is not recorded.
class RecordingDelegate : public MKLocalSearchCompleterDelegate {
public:
    void completerDidUpdateResults(const std::shared_ptr<MKLocalSearchCompleter>& completer) override
    {
        // Joined with the earlier value, so a single callback on another thread leaves the flag
        // false for good.
        onMainThread = onMainThread && DispatchQueue::isMainThread();
        // The suggestions are copied as text at the time of the callback, so an entry in updates
        // stays as it was when the completer's results change later.
        std::vector<std::string> texts;
        for (const auto& result : completer->results())
            texts.push_back(result.title + " | " + result.subtitle);
        updates.push_back(texts);
    }
    void didFailWithError(
        const std::shared_ptr<MKLocalSearchCompleter>&, const Foundation::Error& error) override
    {
        onMainThread = onMainThread && DispatchQueue::isMainThread();
        errors.push_back(error.localizedDescription);
    }

    // Starts true and says nothing until a callback has come; tests wait for an answer before they
    // look at it.
    bool onMainThread { true };
    std::vector<std::vector<std::string>> updates;
    std::vector<std::string> errors;
};

class Search : public testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useVirtualClock(true);
        // The completer was created with the fixture, before this line, so these tests rely on it
        // looking up the shared source after its creation.
        PlaceDataSource::setShared(scripted);
        completer->delegate = delegate;
        // "Zur" and "Zu" have different answers, so a test can tell from the suggestions which
        // fragment was answered. A query without a scripted answer finds nothing.
        scripted->setSearchAnswer("Zur",
            { { ScriptedPlaceDataSource::place("Zürich", 47.36667, 8.55, "Zurich", "Switzerland", "CH"),
                  ScriptedPlaceDataSource::place("Zurndorf", 47.96, 16.96, "Burgenland", "Austria", "AT") },
                std::nullopt });
        scripted->setSearchAnswer("Zu",
            { { ScriptedPlaceDataSource::place("Zug", 47.17, 8.52, "Zug", "Switzerland", "CH") },
                std::nullopt });
    }
    void TearDown() override { PlaceDataSource::setShared(nullptr); }

    // Counts updates and errors together from the start of the test, not from the call: to wait
    // for a second answer, pass 2. Gives false if the time runs out first.
    bool waitForAnswers(size_t count)
    {
        return RunLoop::main().runUntil(
            [&] { return delegate->updates.size() + delegate->errors.size() >= count; }, 30);
    }

    // Response and error are both optional, so a test can tell which of the two came.
    struct SearchAnswer {
        bool arrived { false };
        bool onMainThread { false };
        std::optional<MKLocalSearchResponse> response;
        std::optional<Foundation::Error> error;
    };
    SearchAnswer runSearch(const std::shared_ptr<MKLocalSearch>& search)
    {
        // The completion shares ownership, so it can still write here if it comes after the wait
        // has given up.
        auto answer = std::make_shared<SearchAnswer>();
        search->start([answer](const auto& response, const auto& error) {
            answer->arrived = true;
            answer->onMainThread = DispatchQueue::isMainThread();
            answer->response = response;
            answer->error = error;
        });
        // The completion must not run inside start(), even for a request that fails at once, such
        // as one with an empty query.
        EXPECT_FALSE(answer->arrived);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer->arrived; }, 30));
        EXPECT_TRUE(answer->onMainThread);
        return *answer;
    }

    std::shared_ptr<ScriptedPlaceDataSource> scripted = ScriptedPlaceDataSource::create();
    std::shared_ptr<MKLocalSearchCompleter> completer = MKLocalSearchCompleter::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace

TEST_F(Search, CompleterDeliversSuggestionsToItsDelegateOnTheMainQueue)
{
    completer->setQueryFragment("Zur");
    EXPECT_EQ(completer->queryFragment(), "Zur");
    // Setting the fragment starts the search, but the delegate hears nothing until the run loop
    // turns.
    EXPECT_TRUE(completer->isSearching());
    EXPECT_TRUE(delegate->updates.empty());
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_TRUE(delegate->onMainThread);
    EXPECT_FALSE(completer->isSearching());
    // The scripted division "Zurich" differs from the place's name by its accent alone and is left
    // out of the subtitle, while Burgenland stays.
    EXPECT_EQ(delegate->updates[0],
        (std::vector<std::string> { "Zürich | Switzerland", "Zurndorf | Burgenland, Austria" }));
    EXPECT_EQ(completer->results().size(), 2u);
    EXPECT_EQ(scripted->searchRequests(), std::vector<std::string> { "Zur" });

    // Nothing matches: an update with no suggestions, not an error.
    completer->setQueryFragment("Qqq");
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_TRUE(delegate->updates[1].empty());
    EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(Search, OnlyTheAnswerToTheLatestFragmentArrives)
{
    // Both fragments are set before the run loop turns, so the second replaces a request whose
    // answer has not been delivered.
    completer->setQueryFragment("Zu");
    completer->setQueryFragment("Zur");
    ASSERT_TRUE(waitForAnswers(1));
    // The condition is never true, so the loop runs for the full 0.2 and gives a late answer to
    // "Zu" the time to show up. Without this the count below could pass too early.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    ASSERT_EQ(delegate->updates.size(), 1u);
    EXPECT_EQ(delegate->updates[0].front(), "Zürich | Switzerland");
}

TEST_F(Search, CompleterFailureKeepsTheSuggestionsAndReportsTheError)
{
    completer->setQueryFragment("Zur");
    ASSERT_TRUE(waitForAnswers(1));
    scripted->setSearchAnswer("Zuri", { {}, Foundation::Error { MKErrorDomain, 2, "server down" } });
    completer->setQueryFragment("Zuri");
    // One update for "Zur" and one error for "Zuri" make two.
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(delegate->errors, std::vector<std::string> { "server down" });
    // These are still the suggestions for "Zur": a failure does not clear them.
    EXPECT_EQ(completer->results().size(), 2u);
    EXPECT_TRUE(delegate->onMainThread);
}

TEST_F(Search, ACompleterWithoutDelegateOrOwnerDropsItsAnswerQuietly)
{
    auto orphan = MKLocalSearchCompleter::create();
    orphan->setQueryFragment("Zur");
    // Released while its request is pending. The answer comes due while the loop runs below and
    // must cope with the completer being gone.
    orphan.reset();
    completer->delegate.reset();
    completer->setQueryFragment("Zur");
    // With no delegate there are no callbacks to count, so the wait watches the completer itself.
    RunLoop::main().runUntil([&] { return !completer->isSearching(); }, 30);
    // The suggestions are stored even when nobody is told about them.
    EXPECT_EQ(completer->results().size(), 2u);
    EXPECT_TRUE(delegate->updates.empty());
}

TEST_F(Search, LocalSearchForASuggestionGivesMapItemsWithCoordinates)
{
    MKLocalSearchCompletion zurich { "Zürich", "Switzerland" };
    // The request joins title and subtitle with a comma and a space, and the answer is scripted
    // under exactly that text. With another separator the search would find nothing.
    scripted->setSearchAnswer("Zürich, Switzerland",
        { { ScriptedPlaceDataSource::place("Zürich", 47.36667, 8.55, "Zurich", "Switzerland", "CH") },
            std::nullopt });
    auto search = MKLocalSearch::create(MKLocalSearch::Request(zurich));
    auto answer = runSearch(search);
    ASSERT_FALSE(answer.error);
    ASSERT_TRUE(answer.response);
    ASSERT_EQ(answer.response->mapItems.size(), 1u);
    const auto& item = answer.response->mapItems[0];
    EXPECT_EQ(item.name, "Zürich");
    EXPECT_EQ(item.placemark.coordinate, (CLLocationCoordinate2D { 47.36667, 8.55 }));
    ASSERT_TRUE(item.placemark.location);
    EXPECT_EQ(item.placemark.location->coordinate, item.placemark.coordinate);
    // With a single item, the region to show is centred on it.
    EXPECT_EQ(answer.response->boundingRegion.center, item.placemark.coordinate);

    // A suggestion without a subtitle looks for its title alone.
    EXPECT_EQ(MKLocalSearchRequest(MKLocalSearchCompletion { "Zug", "" }).naturalLanguageQuery, "Zug");
}

TEST_F(Search, LocalSearchErrors)
{
    // Nothing is scripted for "Atlantis". A local search reports an empty result as an error,
    // whereas the completer sends an update without suggestions.
    auto notFound = runSearch(
        MKLocalSearch::create(MKLocalSearch::Request(MKLocalSearchCompletion { "Atlantis", "" })));
    ASSERT_TRUE(notFound.error);
    EXPECT_EQ(notFound.error->domain, MKErrorDomain);
    EXPECT_EQ(notFound.error->code, int(MKError::placemarkNotFound));
    EXPECT_FALSE(notFound.response);

    // An empty query ends in the same error as a place that is not found.
    auto empty = runSearch(MKLocalSearch::create(MKLocalSearchRequest {}));
    ASSERT_TRUE(empty.error);
    EXPECT_EQ(empty.error->code, int(MKError::placemarkNotFound));

    // An error from the source reaches the caller with its own message and is not turned into
    // placemarkNotFound.
    scripted->setSearchAnswer("Zug", { {}, Foundation::Error { MKErrorDomain, 2, "server down" } });
    auto failed
        = runSearch(MKLocalSearch::create(MKLocalSearch::Request(MKLocalSearchCompletion { "Zug", "" })));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->localizedDescription, "server down");
}

TEST_F(Search, SuggestionsFromTheGazetteerFindTheirPlace)
{
    // Takes the scripted source out again, so that the installed gazetteer answers.
    PlaceDataSource::setShared(nullptr);
    // load() returns an error if there is one. Checking it first makes missing data fail here with
    // a hint, and not later as a wait that runs out.
    ASSERT_FALSE(GazetteerDataSource::create()->load()) << "run scripts/setup";
    // Lower case and without the accent, as people type it.
    completer->setQueryFragment("zur");
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_FALSE(completer->results().empty());
    const auto& first = completer->results().front();
    EXPECT_EQ(first.title, "Zürich");
    EXPECT_EQ(first.subtitle, "Switzerland");

    // The suggestion's text is the only link between the two steps: "Zürich, Switzerland" has to
    // lead back to the place it was made from.
    auto answer = runSearch(MKLocalSearch::create(MKLocalSearch::Request(first)));
    ASSERT_TRUE(answer.response);
    const auto& item = answer.response->mapItems.front();
    EXPECT_EQ(item.placemark.locality, "Zürich");
    EXPECT_EQ(item.placemark.isoCountryCode, "CH");
    // A hundredth of a degree of latitude is about 1.1 km, which leaves room for small differences
    // in the data.
    EXPECT_NEAR(item.placemark.coordinate.latitude, 47.37, 0.01);
}
