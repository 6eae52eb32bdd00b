#include "home/HomeViewController.h"

#include "core/Photos/AssetImageRequest.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <algorithm>
#include <cmath>

namespace Kasels {

using namespace UIKit;
using ObjectStore::KeyPath;

namespace {

ObjectStore::Predicate notDeleted()
{
    return KeyPath("isDeleted") == false;
}

// The creation date of each split's highest-index tile (the first stored among equal indexes), by the
// split's uuid, read in one unsorted pass over the three fields it needs rather than whole records.
std::unordered_map<std::string, Foundation::Date> newestTileDates(ObjectStore::Database& database)
{
    std::unordered_map<std::string, std::pair<std::int64_t, Foundation::Date>> newest;
    for (auto& tile : database.objects<KaselImage>().values({ "uuid", "index", "assetCreationDate" })) {
        // Absent fields read as the records give them: empty, 0 and the reference date.
        auto* uuid = std::get_if<std::string>(&tile[0]);
        auto* index = std::get_if<std::int64_t>(&tile[1]);
        auto* stored = std::get_if<Foundation::Date>(&tile[2]);
        auto date = stored ? *stored : Foundation::Date::fromTimeIntervalSinceReferenceDate(0);
        auto [entry, added]
            = newest.try_emplace(uuid ? std::move(*uuid) : std::string(), index ? *index : 0, date);
        if (!added && index && *index > entry->second.first)
            entry->second = { *index, date };
    }
    std::unordered_map<std::string, Foundation::Date> dates;
    dates.reserve(newest.size());
    for (auto& [uuid, tile] : newest)
        dates.emplace(uuid, tile.second);
    return dates;
}

// The local identifiers (the primary keys) of the splits to list, in list order: newest first by
// the creation date of each split's highest-index tile, splits without tiles after those with
// tiles, in query order. Reads only the fields the order needs.
std::vector<std::string> orderedKaselIdentifiers(ObjectStore::Database& database)
{
    auto rows = database.objects<Kasel>()
                    .filter(notDeleted())
                    .filter(KeyPath("appVersion") != "1.3")
                    .values({ "localIdentifier", "uuid" });
    auto dates = newestTileDates(database);
    std::vector<std::pair<std::optional<Foundation::Date>, std::string>> keyed;
    keyed.reserve(rows.size());
    for (auto& row : rows) {
        auto* identifier = std::get_if<std::string>(&row[0]);
        auto* uuid = std::get_if<std::string>(&row[1]);
        auto date = dates.find(uuid ? *uuid : std::string());
        keyed.emplace_back(date == dates.end() ? std::nullopt : std::optional(date->second),
            identifier ? std::move(*identifier) : std::string());
    }
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto& a, const auto& b) { return HomeViewController::isNewerKasel(a.first, b.first); });
    std::vector<std::string> identifiers;
    identifiers.reserve(keyed.size());
    for (auto& [date, identifier] : keyed)
        identifiers.push_back(std::move(identifier));
    return identifiers;
}

// The split records of these local identifiers, in the same order; one deleted meanwhile is left
// out. A few are looked up one by one, more are read in one pass.
std::vector<std::shared_ptr<Kasel>> kaselsInOrder(
    ObjectStore::Database& database, const std::vector<std::string>& identifiers)
{
    constexpr std::size_t fewLookups = 64;
    std::vector<std::shared_ptr<Kasel>> kasels;
    kasels.reserve(identifiers.size());
    auto query = database.objects<Kasel>().filter(notDeleted());
    if (identifiers.size() <= fewLookups) {
        for (auto& identifier : identifiers) {
            if (auto kasel = query.filter(KeyPath("localIdentifier") == identifier).first())
                kasels.push_back(std::move(kasel));
        }
        return kasels;
    }
    std::unordered_map<std::string, std::shared_ptr<Kasel>> byIdentifier;
    for (auto& kasel : query.array())
        byIdentifier.emplace(kasel->localIdentifier(), kasel);
    for (auto& identifier : identifiers) {
        auto found = byIdentifier.find(identifier);
        if (found != byIdentifier.end())
            kasels.push_back(std::move(found->second));
    }
    return kasels;
}

} // namespace

Photos::PHImageRequestOptions HomeViewController::imageRequestOptions()
{
    Photos::PHImageRequestOptions options;
    options.deliveryMode = Photos::PHImageRequestOptionsDeliveryMode::highQualityFormat;
    options.isNetworkAccessAllowed = true;
    options.isSynchronous = true;
    return options;
}

std::shared_ptr<HomeViewController> HomeViewController::create()
{
    return std::shared_ptr<HomeViewController>(new HomeViewController());
}

HomeViewController::HomeViewController()
    : splitButtonContainerView(KSLSplitButtonContainerView::create())
    , noPhotosSelectedView(KSLNoPhotosSelectedView::create())
{
}

std::shared_ptr<HomeViewController> HomeViewController::self()
{
    return std::static_pointer_cast<HomeViewController>(sharedController());
}

void HomeViewController::observeKasels()
{
    auto database = openDefaultDatabase();
    if (!database)
        return;
    std::weak_ptr<HomeViewController> weak = self();
    auto token = database->objects<Kasel>().filter(notDeleted()).observe([weak](const auto& change) {
        if (auto screen = weak.lock())
            screen->reloadKasels(change);
    });
    // Releasing the previous token ends its observation, so only one runs.
    databaseNotificationToken = std::move(token);
}

void HomeViewController::reloadKasels(const ObjectStore::CollectionChange<Kasel>& change)
{
    // An error delivery keeps the list as it was: the records it would read are what failed.
    if (change.kind == ObjectStore::ChangeSet::Kind::error) {
        Foundation::print(change.error ? change.error->description() : "The split list could not be read");
        return;
    }
    auto database = openDefaultDatabase();
    auto order = database ? orderedKaselIdentifiers(*database) : std::vector<std::string> {};
    auto screenful = screenfulRowCount();
    bool firstList = !currentKasels || currentKasels->empty();
    if (!firstList || order.size() <= screenful) {
        showKasels(database ? kaselsInOrder(*database, order) : std::vector<std::shared_ptr<Kasel>> {});
        return;
    }
    // A long list shown for the first time shows from its top: the splits of the first screenful
    // are read and shown at once, the whole list one turn of the main queue later.
    setCurrentKasels(kaselsInOrder(*database, { order.begin(), order.begin() + static_cast<long>(screenful) }));
    seedKaselCounter(order.size());
    kaselsTableView->reloadData();
    std::weak_ptr<HomeViewController> weak = self();
    Foundation::DispatchQueue::main().async([weak, generation = m_listGeneration, order = std::move(order)] {
        auto screen = weak.lock();
        // A newer list was set meanwhile, from a later delivery of its own.
        if (!screen || generation != screen->m_listGeneration)
            return;
        if (auto database = openDefaultDatabase())
            screen->showKasels(kaselsInOrder(*database, order));
    });
}

void HomeViewController::showKasels(std::vector<std::shared_ptr<Kasel>> kasels)
{
    setCurrentKasels(std::move(kasels));
    seedKaselCounter(currentKasels->size());
    kaselsTableView->reloadData();
    // Every listed split is one not deleted, so only an empty list needs the count.
    if (currentKasels->empty()) {
        auto database = openDefaultDatabase();
        if (!database || database->objects<Kasel>().filter(notDeleted()).isEmpty())
            return;
    }
    std::weak_ptr<HomeViewController> weak = self();
    filterKaselsForLimitedLibrary([weak](std::vector<std::shared_ptr<Kasel>> visible) {
        if (auto screen = weak.lock())
            screen->applyVisibleKasels(std::move(visible));
    });
}

void HomeViewController::seedKaselCounter(std::size_t count)
{
    auto& defaults = Foundation::UserDefaults::standard();
    if (defaults.boolForKey("hasNumberOfKaselsCreatedFlag"))
        return;
    defaults.setInteger("numberOfKaselsCreated", static_cast<long long>(count));
    defaults.setBool("hasNumberOfKaselsCreatedFlag", true);
}

std::size_t HomeViewController::screenfulRowCount()
{
    // Every row is at least as high as its fixed space.
    return static_cast<std::size_t>(
        std::ceil(kaselsTableView->bounds().height() / HomeCollectionViewCell::fixedVerticalSpace) + 1);
}

std::vector<std::shared_ptr<Kasel>> HomeViewController::fetchVisibleKasels()
{
    auto database = openDefaultDatabase();
    if (!database)
        return {};
    return kaselsInOrder(*database, orderedKaselIdentifiers(*database));
}

bool HomeViewController::isNewerKasel(
    const std::optional<Foundation::Date>& first, const std::optional<Foundation::Date>& second)
{
    if (!first || !second)
        return first.has_value() && !second.has_value();
    return *first > *second;
}

void HomeViewController::filterKaselsForLimitedLibrary(
    std::function<void(std::vector<std::shared_ptr<Kasel>>)> completion)
{
    if (!currentKasels
        || Photos::PHPhotoLibrary::authorizationStatusForAccessLevel(Photos::PHAccessLevel::readWrite)
            != Photos::PHAuthorizationStatus::limited)
        return;
    auto generation = ++m_filterGeneration;
    auto kasels = *currentKasels;
    auto survivors = std::make_shared<std::vector<bool>>(kasels.size(), false);
    auto group = Foundation::DispatchGroup::create();
    CGFloat side = view()->frame().width();
    for (std::size_t position = 0; position < kasels.size(); ++position) {
        group->enter();
        auto photo
            = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ kasels[position]->localIdentifier() }, std::nullopt)
                  ->firstObject();
        if (!photo) {
            group->leave();
            continue;
        }
        auto queue = Foundation::OperationQueue::create();
        queue->setMaxConcurrentOperationCount(10);
        queue->addOperation([photo, side, survivors, group, position] {
            requestAssetImage(imageRequestOptions(), photo, { side, side }, Photos::PHImageContentMode::aspectFill,
                [survivors, group, position](std::shared_ptr<UIImage> image, auto) {
                    if (image)
                        (*survivors)[position] = true;
                    group->leave();
                });
        });
    }
    std::weak_ptr<HomeViewController> weak = self();
    group->notify(Foundation::DispatchQueue::main(), [weak, generation, kasels, survivors, completion] {
        auto screen = weak.lock();
        // A later delivery started its own run: this one's list is out of date.
        if (!screen || generation != screen->m_filterGeneration)
            return;
        std::vector<std::shared_ptr<Kasel>> visible;
        for (std::size_t position = 0; position < kasels.size(); ++position) {
            if ((*survivors)[position])
                visible.push_back(kasels[position]);
        }
        completion(std::move(visible));
    });
}

void HomeViewController::applyVisibleKasels(std::vector<std::shared_ptr<Kasel>> kasels)
{
    std::weak_ptr<HomeViewController> weak = self();
    Foundation::DispatchQueue::main().async([weak, kasels = std::move(kasels)]() mutable {
        auto screen = weak.lock();
        if (!screen)
            return;
        // A split deleted while its picture was being checked must not come back.
        std::erase_if(kasels, [](const auto& kasel) { return kasel->isInvalidated() || kasel->isDeleted(); });
        screen->setCurrentKasels(std::move(kasels));
        screen->kaselsTableView->reloadData();
    });
}

void HomeViewController::setCurrentKasels(std::vector<std::shared_ptr<Kasel>> kasels)
{
    currentKasels = std::move(kasels);
    ++m_listGeneration;
    m_photoSizes.clear();
    readPhotoSizes();
}

void HomeViewController::readPhotoSizes()
{
    std::vector<std::string> identifiers;
    identifiers.reserve(currentKasels->size());
    for (auto& kasel : *currentKasels)
        identifiers.push_back(kasel->localIdentifier());
    auto photos = Photos::PHAsset::fetchAssetsWithLocalIdentifiers(identifiers, std::nullopt);
    for (std::size_t index = 0; index < photos->count(); ++index) {
        auto photo = photos->objectAtIndex(index);
        m_photoSizes.emplace(photo->localIdentifier,
            CGSize { static_cast<CGFloat>(photo->pixelWidth), static_cast<CGFloat>(photo->pixelHeight) });
    }
}

} // namespace Kasels
