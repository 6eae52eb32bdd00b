#pragma once

// How a database file is opened: where it is, the schema version its record classes make, the
// migration run when the file's version is lower, and the record classes it holds. One configuration
// is installed as the process-wide default.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace ObjectStore {

class Migration;
class ObjectSchema;

using MigrationBlock = std::function<void(Migration& migration, std::uint64_t oldSchemaVersion)>;

struct Configuration {
    // Documents/default.sqlite in the sandbox.
    std::filesystem::path filePath { defaultFilePath() };
    std::uint64_t schemaVersion { 0 };
    // Runs inside the transaction that updates an older file, after the automatic update (new fields
    // hold their defaults, removed fields are gone).
    MigrationBlock migrationBlock;
    std::vector<const ObjectSchema*> objectTypes;

    static std::filesystem::path defaultFilePath();

    // Thread-safe; a copy of the installed default.
    static Configuration defaultConfiguration();
    static void setDefaultConfiguration(Configuration);
};

} // namespace ObjectStore
