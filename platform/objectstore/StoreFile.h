#pragma once

// The layout of a database file, and bringing a file to the configured schema when it is opened.
//
// A file holds the table objectstore_metadata (key TEXT PRIMARY KEY, value INTEGER) with the row
// ("schemaVersion", <version>), and one table per record class, named after the class:
//     "_id" INTEGER PRIMARY KEY, then one column per field, named after it, NOT NULL, declared as
//     BOOLEAN (0 or 1), TEXT, INTEGER, REAL or DATE (seconds since 2001-01-01 UTC, as a real);
//     the primary-key field is UNIQUE.
// Tables of classes the configuration does not name are left alone.
#include "platform/foundation/Error.h"
#include "platform/objectstore/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ObjectStore {

class Connection;
class ObjectSchema;
struct Configuration;

class StoreFile {
public:
    struct Column {
        std::string name;
        std::optional<PropertyType> type; // none for a declared type this layout does not use
    };

    // Creates a new file's tables, checks a current one, or updates an older one and runs the
    // migration block, all in one transaction: on any failure the file is left as it was.
    static std::optional<Foundation::Error> prepare(Connection&, const Configuration&);

    static const char* declaredType(PropertyType);
    static std::optional<PropertyType> propertyType(const std::string& declaredType);
    static std::string createTableSQL(const ObjectSchema&);
    static std::vector<Column> columns(Connection&, const std::string& table, Foundation::Error& error);

    static constexpr const char* metadataTable = "objectstore_metadata";
};

} // namespace ObjectStore
