#pragma once

// The database half of start-up: the application's configuration (schema version 25, the migration of
// old stores), installed as the process-wide default, and the clean-up of migrated records.
#include "platform/objectstore/Configuration.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ObjectStore {
class Migration;
}

namespace Kasels {

inline constexpr std::uint64_t databaseSchemaVersion = 25;
// The app version that marks the splits of stores of schema version 8 or older, deleted at start-up.
inline constexpr const char* migratedRecordsAppVersion = "1.3";

// The default file, schema version 25, `migrateDatabase`, and the record classes Kasel and KaselImage.
ObjectStore::Configuration databaseConfiguration();

// Stores of schema version 8 or older: every split gets a new random identifier, the app version
// "1.3" and `isDeleted`, so that `setUpDatabase` removes it. Newer stores need only the automatic update.
void migrateDatabase(ObjectStore::Migration& migration, std::uint64_t oldSchemaVersion);

// Installs the configuration, opens the database (migrating an older file), prints the file's
// location and deletes every split whose app version is "1.3". A damaged file is moved aside under a
// new name beside it, never deleted, and a new one takes its place; `damagedFileKeptAs`, when given,
// then names where the damaged file was kept. When the file cannot be opened otherwise, one line says
// why and start-up goes on without it. Returns false only when start-up must stop: this build's own
// short version is "1.3", under which every split saved would be deleted at next launch.
bool setUpDatabase(std::optional<std::filesystem::path>* damagedFileKeptAs = nullptr);

} // namespace Kasels
