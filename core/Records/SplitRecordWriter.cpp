/*
 * Writes a split's record and tile records to the default database, looks them up again by uuid
 * and deletes them. storeListing turns a map of saved photos into tile records and hands them to
 * store, which opens the database, stamps the version, commits and, if the commit reports an
 * error, reads the record back. The uuid is what ties tiles to their record, so lookup and removal
 * filter on it alone.
 */
#include "core/Records/SplitRecordWriter.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Services/KSLAppVersion.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/objectstore/Predicate.h"

namespace Kasels {

using ObjectStore::KeyPath;

namespace {

void countSplitMade()
{
    // Counted only once the record is stored: the defaults are no part of the database's write.
    auto& defaults = Foundation::UserDefaults::standard();
    defaults.setInteger("numberOfKaselsCreated", defaults.integerForKey("numberOfKaselsCreated") + 1);
}

} // namespace

SplitRecordWriter::Outcome SplitRecordWriter::store(const std::shared_ptr<Kasel>& kasel,
    const std::vector<std::shared_ptr<KaselImage>>& tiles, std::optional<Foundation::Error>* failure)
{
    Foundation::Error openFailure;
    auto database = openDefaultDatabase(&openFailure);
    if (!database) {
        if (failure)
            *failure = openFailure;
        return Outcome::notStored;
    }
    if (auto version = KSLAppVersion::versionString(); !version.empty())
        kasel->setAppVersion(version);
    // The write gives back an error or nothing, so an empty `written` means the commit succeeded.
    auto written = database->write([&] {
        database->add(kasel);
        database->add(tiles);
    });
    if (!written) {
        countSplitMade();
        return Outcome::stored;
    }
    if (failure)
        *failure = written;
    // Record and tiles share one write, so finding the record by its uuid shows that its tiles
    // reached the file too.
    if (isStored(kasel->uuid())) {
        countSplitMade();
        return Outcome::stored;
    }
    return Outcome::uncertain;
}

SplitRecordWriter::Outcome SplitRecordWriter::storeListing(const std::shared_ptr<Kasel>& kasel,
    const std::map<int, std::string>& photos, std::optional<Foundation::Error>* failure)
{
    // An empty map has no first photo, and begin() below must not be dereferenced then.
    if (photos.empty())
        return Outcome::notStored;
    // The map is sorted by position, so this is the whole picture when it was saved and otherwise
    // the lowest tile: {2: "b", 3: "c"} gives the record "b".
    kasel->setLocalIdentifier(photos.begin()->second);
    return store(kasel, tileRecords(kasel->uuid(), photos), failure);
}

std::vector<std::shared_ptr<KaselImage>> SplitRecordWriter::tileRecords(
    const std::string& uuid, const std::map<int, std::string>& photos)
{
    std::vector<std::shared_ptr<KaselImage>> tiles;
    for (auto& [position, identifier] : photos) {
        if (position == 0)
            continue;
        auto tile = KaselImage::create();
        tile->setUuid(uuid);
        tile->setLocalIdentifier(identifier);
        // Positions count tiles from 1, stored indexes from 0: photos at 0, 1 and 2 give two
        // tiles, with indexes 0 and 1.
        tile->setIndex(position - 1);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

bool SplitRecordWriter::isStored(const std::string& uuid)
{
    auto database = openDefaultDatabase();
    return database && database->objects<Kasel>().filter(KeyPath("uuid") == uuid).count() > 0;
}

bool SplitRecordWriter::removeSplit(const std::string& uuid)
{
    auto database = openDefaultDatabase();
    if (!database)
        return false;
    auto records = database->objects<Kasel>().filter(KeyPath("uuid") == uuid);
    auto tiles = database->objects<KaselImage>().filter(KeyPath("uuid") == uuid);
    // Nothing to delete counts as removed, so a repeated call succeeds without a write.
    if (records.count() == 0 && tiles.count() == 0)
        return true;
    return !database->write([&] {
        database->deleteObjects(tiles);
        database->deleteObjects(records);
    });
}

} // namespace Kasels
