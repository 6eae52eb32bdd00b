/*
 * Looks up each query fragment on a global queue and brings the answer back to the main queue,
 * where the state changes and the delegate is told. A counter numbers the fragments, so answers
 * may arrive in any order and only the one for the latest number counts.
 */
#include "platform/location/MKLocalSearchCompleter.h"

#include "platform/foundation/DispatchQueue.h"

namespace Location {

std::shared_ptr<MKLocalSearchCompleter> MKLocalSearchCompleter::create(
    std::shared_ptr<PlaceDataSource> source)
{
    return std::make_shared<MKLocalSearchCompleter>(std::move(source));
}

MKLocalSearchCompleter::MKLocalSearchCompleter(std::shared_ptr<PlaceDataSource> source)
    : m_source(std::move(source))
{ }

void MKLocalSearchCompleter::setQueryFragment(std::string fragment)
{
    m_queryFragment = std::move(fragment);
    uint64_t generation = ++m_generation;
    m_isSearching = true;
    // Weak, so a pending lookup does not keep the completer alive; its answer is dropped if the
    // completer is gone. This needs a completer owned by a shared_ptr, as `create` makes it.
    std::weak_ptr<MKLocalSearchCompleter> weakSelf = weak_from_this();
    auto source = m_source ? m_source : PlaceDataSource::shared();
    Foundation::DispatchQueue::global(Foundation::QualityOfService::userInitiated)
        .async([weakSelf, source, generation, query = m_queryFragment] {
            auto lookup = source->search(query, maximumResults);
            Foundation::DispatchQueue::main().async([weakSelf, generation, lookup = std::move(lookup)] {
                if (auto self = weakSelf.lock())
                    self->deliver(generation, lookup);
            });
        });
}

// If fragment 2 is set while 1 is being looked up, answer 1 returns early and `isSearching` stays
// true until answer 2 arrives.
void MKLocalSearchCompleter::deliver(uint64_t generation, PlaceLookup lookup)
{
    // A newer fragment is on its way; this answer would only flash stale suggestions.
    if (generation != m_generation)
        return;
    // Cleared before the delegate is called, so a delegate that sets a new fragment from its
    // callback does not have the flag reset afterwards.
    m_isSearching = false;
    auto self = shared_from_this();
    if (lookup.error) {
        if (auto target = delegate.lock())
            target->didFailWithError(self, *lookup.error);
        return;
    }
    m_results.clear();
    for (const auto& placemark : lookup.placemarks)
        m_results.push_back(MKLocalSearchCompletion::forPlacemark(placemark));
    if (auto target = delegate.lock())
        target->completerDidUpdateResults(self);
}

} // namespace Location
