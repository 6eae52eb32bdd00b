/*
 * Configures the default database, opens it at launch and clears out the splits of old stores.
 * Migration and clean-up work as a pair: migrateDatabase stamps old records with
 * migratedRecordsAppVersion, and setUpDatabase, once opening has run the migration, deletes
 * whatever bears that stamp. A damaged file is renamed aside and a second open starts afresh. The
 * configuration must be set before the first open, which relies on it.
 */
#include "core/Startup/DatabaseSetup.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "core/Services/KSLAppVersion.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/Migration.h"
#include "platform/objectstore/ObjectStoreError.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

namespace Kasels {

ObjectStore::Configuration databaseConfiguration()
{
    ObjectStore::Configuration configuration;
    configuration.schemaVersion = databaseSchemaVersion;
    configuration.migrationBlock = migrateDatabase;
    configuration.objectTypes = { &Kasel::schema(), &KaselImage::schema() };
    return configuration;
}

void migrateDatabase(ObjectStore::Migration& migration, std::uint64_t oldSchemaVersion)
{
    // Records of schema version 8 and below are stamped for deletion; a store at version 9 keeps
    // its records.
    if (oldSchemaVersion > 8)
        return;
    migration.enumerateObjects(
        "Kasel", [](const ObjectStore::MigrationObject&, ObjectStore::MigrationObject& newObject) {
            newObject.setValue("localIdentifier", Foundation::UUID().uuidString());
            newObject.setValue("appVersion", std::string(migratedRecordsAppVersion));
            newObject.setValue("isDeleted", true);
        });
}

namespace {

// "default (damaged).sqlite", then "default (damaged 2).sqlite", ...: the first name not taken. The
// file's journal files go with it, so none is ever applied to the new file.
std::optional<std::filesystem::path> setAsideDamagedFile(const std::filesystem::path& file)
{
    // After 999 taken names the loop gives up, and the damaged file stays where it is.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        auto mark = attempt == 1 ? std::string(" (damaged)") : " (damaged " + std::to_string(attempt) + ")";
        auto aside = file.parent_path() / (file.stem().string() + mark + file.extension().string());
        // RENAME_NOREPLACE checks for a free name and moves the file in one step, so an earlier
        // damaged copy is not overwritten. Only EEXIST leads on to the next name; another error
        // ends the attempt.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            Foundation::print(
                "The damaged database file cannot be moved aside: " + std::string(std::strerror(errno)));
            return std::nullopt;
        }
        for (auto* journal : { "-wal", "-shm", "-journal" }) {
            // A side file that does not exist just makes its rename fail, which is ignored.
            auto from = file.string() + journal, to = aside.string() + journal;
            ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        }
        return aside;
    }
    return std::nullopt;
}

} // namespace

bool setUpDatabase(std::optional<std::filesystem::path>* damagedFileKeptAs)
{
    // SplitRecordWriter stamps new records with the running version, so under this one the
    // clean-up below could not tell them from migrated ones. The check comes before the database
    // is opened or changed.
    if (KSLAppVersion::versionString() == migratedRecordsAppVersion) {
        Foundation::print(
            "Start-up stopped: the short version \"1.3\" marks the splits of old stores for deletion, "
            "so every split saved by this build would be lost at the next launch");
        return false;
    }
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    Foundation::Error error;
    auto database = openDefaultDatabase(&error);
    // Only damage moves the file; after another kind of failure it stays in place for a later
    // launch.
    if (!database && ObjectStore::hasCode(error, ObjectStore::ErrorCode::damagedFile)) {
        auto aside = setAsideDamagedFile(ObjectStore::Configuration::defaultConfiguration().filePath);
        if (aside)
            database = openDefaultDatabase();
        // Reported even when the second open fails, because the old file has been moved by then.
        if (aside && damagedFileKeptAs)
            *damagedFileKeptAs = aside;
    }
    // True without a database lets the launch go on to its first screen; false is kept for the
    // refused version.
    if (!database)
        return true;
    Foundation::print("Database file: " + database->filePath().string());

    auto migrated
        = database->objects<Kasel>().filter(ObjectStore::KeyPath("appVersion") == migratedRecordsAppVersion);
    // With no stamped records the write is skipped, so a launch without migrated splits changes
    // nothing here.
    if (migrated.count() > 0)
        database->write([&] { database->deleteObjects(migrated); });
    return true;
}

} // namespace Kasels
