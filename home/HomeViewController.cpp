#include "home/HomeViewController.h"

#include "home/KaselListOrder.h"

#include "core/Photos/AssetImageRequest.h"
#include "core/Records/DefaultDatabase.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Kasels {

using namespace UIKit;
using ObjectStore::KeyPath;

namespace {

ObjectStore::Predicate notDeleted()
{
    return KeyPath("isDeleted") == false;
}

// The split records of the first `count` splits of the order, in the same order; one deleted
// meanwhile is left out. A few are looked up one by one, more are read in one pass.
std::vector<std::shared_ptr<Kasel>> kaselsInOrder(
    ObjectStore::Database& database, const KaselListOrder& order, std::size_t count)
{
    constexpr std::size_t fewLookups = 64;
    count = std::min(count, order.size());
    std::vector<std::shared_ptr<Kasel>> kasels;
    kasels.reserve(count);
    auto query = database.objects<Kasel>().filter(notDeleted());
    if (count <= fewLookups) {
        for (std::size_t position = 0; position < count; ++position) {
            if (auto kasel = query.filter(KeyPath("localIdentifier") == std::string(order.identifier(position))).first())
                kasels.push_back(std::move(kasel));
        }
        return kasels;
    }
    std::unordered_map<std::string, std::shared_ptr<Kasel>> byIdentifier;
    for (auto& kasel : query.array())
        byIdentifier.emplace(kasel->localIdentifier(), kasel);
    for (std::size_t position = 0; position < count; ++position) {
        auto found = byIdentifier.find(std::string(order.identifier(position)));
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
    if (!database) {
        showKasels({});
        return;
    }
    auto order = KaselListOrder::read(*database);
    auto screenful = screenfulRowCount();
    bool firstList = !currentKasels || currentKasels->empty();
    if (!firstList || order.size() <= screenful) {
        showKasels(kaselsInOrder(*database, order, order.size()));
        return;
    }
    // A long list shown for the first time shows from its top: the splits of the first screenful
    // are read and shown at once, the whole list one turn of the main queue later.
    setCurrentKasels(kaselsInOrder(*database, order, screenful));
    seedKaselCounter(order.size());
    kaselsTableView->reloadData();
    std::weak_ptr<HomeViewController> weak = self();
    Foundation::DispatchQueue::main().async([weak, generation = m_listGeneration, order = std::move(order)] {
        auto screen = weak.lock();
        // A newer list was set meanwhile, from a later delivery of its own.
        if (!screen || generation != screen->m_listGeneration)
            return;
        if (auto database = openDefaultDatabase())
            screen->showKasels(kaselsInOrder(*database, order, order.size()));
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
    auto order = KaselListOrder::read(*database);
    return kaselsInOrder(*database, order, order.size());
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
    readPhotoSizes();
}

void HomeViewController::readPhotoSizes()
{
    std::vector<std::string> identifiers;
    identifiers.reserve(currentKasels->size());
    for (auto& kasel : *currentKasels)
        identifiers.push_back(kasel->localIdentifier());
    // The photos come in the library's order.
    std::unordered_map<std::string_view, std::size_t> rowOfIdentifier;
    rowOfIdentifier.reserve(identifiers.size());
    for (std::size_t row = 0; row < identifiers.size(); ++row)
        rowOfIdentifier.emplace(identifiers[row], row);
    m_photoSizes.assign(identifiers.size(), CGSize {});
    std::unordered_set<std::string> seen;
    auto photos = Photos::PHAsset::fetchAssetsWithLocalIdentifiers(identifiers, std::nullopt);
    for (std::size_t index = 0; index < photos->count(); ++index) {
        auto photo = photos->objectAtIndex(index);
        seen.insert(photo->localIdentifier);
        auto row = rowOfIdentifier.find(photo->localIdentifier);
        if (row != rowOfIdentifier.end())
            m_photoSizes[row->second]
                = CGSize { static_cast<CGFloat>(photo->pixelWidth), static_cast<CGFloat>(photo->pixelHeight) };
    }
    // Under limited access a split whose photo the user did not pick must not show even until the
    // pictures are checked: only the rows whose photo the library lets the application see stay.
    if (Photos::PHPhotoLibrary::authorizationStatusForAccessLevel(Photos::PHAccessLevel::readWrite)
        != Photos::PHAuthorizationStatus::limited)
        return;
    std::size_t kept = 0;
    for (std::size_t row = 0; row < identifiers.size(); ++row) {
        if (!seen.count(identifiers[row]))
            continue;
        (*currentKasels)[kept] = (*currentKasels)[row];
        m_photoSizes[kept++] = m_photoSizes[row];
    }
    currentKasels->resize(kept);
    m_photoSizes.resize(kept);
}

} // namespace Kasels
