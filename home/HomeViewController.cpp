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

namespace Kasels {

using namespace UIKit;
using ObjectStore::KeyPath;

namespace {

ObjectStore::Predicate notDeleted()
{
    return KeyPath("isDeleted") == false;
}

// The creation date of each split's highest-index tile (the first stored among equal indexes), by the
// split's uuid, read in one unsorted query.
std::unordered_map<std::string, Foundation::Date> newestTileDates(ObjectStore::Database& database)
{
    std::unordered_map<std::string, std::pair<std::int64_t, Foundation::Date>> newest;
    for (auto& image : database.objects<KaselImage>().array()) {
        auto [entry, added] = newest.try_emplace(image->uuid(), image->index(), image->assetCreationDate());
        if (!added && image->index() > entry->second.first)
            entry->second = { image->index(), image->assetCreationDate() };
    }
    std::unordered_map<std::string, Foundation::Date> dates;
    dates.reserve(newest.size());
    for (auto& [uuid, tile] : newest)
        dates.emplace(uuid, tile.second);
    return dates;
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
    setCurrentKasels(fetchVisibleKasels());
    auto& defaults = Foundation::UserDefaults::standard();
    if (!defaults.boolForKey("hasNumberOfKaselsCreatedFlag")) {
        defaults.setInteger("numberOfKaselsCreated", static_cast<long long>(currentKasels->size()));
        defaults.setBool("hasNumberOfKaselsCreatedFlag", true);
    }
    auto database = openDefaultDatabase();
    if (!database || database->objects<Kasel>().filter(notDeleted()).isEmpty()) {
        kaselsTableView->reloadData();
        return;
    }
    kaselsTableView->reloadData();
    std::weak_ptr<HomeViewController> weak = self();
    filterKaselsForLimitedLibrary([weak](std::vector<std::shared_ptr<Kasel>> visible) {
        if (auto screen = weak.lock())
            screen->applyVisibleKasels(std::move(visible));
    });
}

std::vector<std::shared_ptr<Kasel>> HomeViewController::fetchVisibleKasels()
{
    auto database = openDefaultDatabase();
    if (!database)
        return {};
    auto kasels = database->objects<Kasel>().filter(notDeleted()).filter(KeyPath("appVersion") != "1.3").array();
    auto dates = newestTileDates(*database);
    std::vector<std::pair<std::optional<Foundation::Date>, std::shared_ptr<Kasel>>> keyed;
    keyed.reserve(kasels.size());
    for (auto& kasel : kasels) {
        auto date = dates.find(kasel->uuid());
        keyed.emplace_back(date == dates.end() ? std::nullopt : std::optional(date->second), kasel);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return isNewerKasel(a.first, b.first); });
    std::vector<std::shared_ptr<Kasel>> sorted;
    sorted.reserve(keyed.size());
    for (auto& [date, kasel] : keyed)
        sorted.push_back(std::move(kasel));
    return sorted;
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
    std::vector<std::string> identifiers;
    identifiers.reserve(kasels.size());
    for (auto& kasel : kasels)
        identifiers.push_back(kasel->localIdentifier());
    m_photoSizes.clear();
    auto photos = Photos::PHAsset::fetchAssetsWithLocalIdentifiers(identifiers, std::nullopt);
    for (std::size_t index = 0; index < photos->count(); ++index) {
        auto photo = photos->objectAtIndex(index);
        m_photoSizes.emplace(photo->localIdentifier,
            CGSize { static_cast<CGFloat>(photo->pixelWidth), static_cast<CGFloat>(photo->pixelHeight) });
    }
    currentKasels = std::move(kasels);
}

} // namespace Kasels
