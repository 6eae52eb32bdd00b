#pragma once

// Suggests places while the user types: each new query fragment is looked up off the main thread and
// the suggestions handed to the delegate on the main queue. Only the answer to the latest fragment
// is delivered; answers to earlier ones are dropped. Used on the main thread.
#include "platform/foundation/Error.h"
#include "platform/location/MKLocalSearchCompletion.h"
#include "platform/location/PlaceDataSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Location {

class MKLocalSearchCompleter;

class MKLocalSearchCompleterDelegate {
public:
    virtual ~MKLocalSearchCompleterDelegate() = default;
    // `results` holds the new suggestions (possibly none).
    virtual void completerDidUpdateResults(const std::shared_ptr<MKLocalSearchCompleter>&) { }
    // The suggestions could not be looked up; `results` keeps what it held.
    virtual void didFailWithError(const std::shared_ptr<MKLocalSearchCompleter>&, const Foundation::Error&) {
    }
};

class MKLocalSearchCompleter : public std::enable_shared_from_this<MKLocalSearchCompleter> {
public:
    static constexpr size_t maximumResults = 15;

    // Without a source, each lookup asks the shared one (PlaceDataSource::shared) at that time.
    static std::shared_ptr<MKLocalSearchCompleter> create(std::shared_ptr<PlaceDataSource> source = nullptr);

    std::weak_ptr<MKLocalSearchCompleterDelegate> delegate;

    const std::string& queryFragment() const { return m_queryFragment; }
    // Starts a lookup; a fragment without letters or digits gives no suggestions.
    void setQueryFragment(std::string);
    const std::vector<MKLocalSearchCompletion>& results() const { return m_results; }
    bool isSearching() const { return m_isSearching; }

    explicit MKLocalSearchCompleter(std::shared_ptr<PlaceDataSource> source);

private:
    void deliver(uint64_t generation, PlaceLookup);

    std::shared_ptr<PlaceDataSource> m_source;
    std::string m_queryFragment;
    std::vector<MKLocalSearchCompletion> m_results;
    uint64_t m_generation { 0 };
    bool m_isSearching { false };
};

} // namespace Location
