#pragma once

// The failures the database hands back. Every one is a Foundation::Error of the domain "ObjectStore".
#include "platform/foundation/Error.h"

#include <string>

namespace ObjectStore {

inline constexpr const char* errorDomain = "ObjectStore";

enum class ErrorCode {
    fileAccess = 1, // the file cannot be opened, read or written (missing folder, permissions, full disk)
    damagedFile = 2, // not a database file, or a database that is not an object store
    newerSchema = 3, // written with a schema version above the configured one
    migrationRequired = 4, // the file's fields differ from the declared ones at the same schema version
    migrationFailed = 5,
    invalidSchema = 6,
    notInWriteTransaction = 7,
    alreadyInWriteTransaction = 8,
    duplicatePrimaryKey = 9,
    invalidatedObject = 10, // the record was deleted
    wrongThread = 11, // a managed record or a database used on a thread it does not belong to
    unknownProperty = 12,
    typeMismatch = 13,
    objectTypeNotInSchema = 14,
    objectBelongsToAnotherDatabase = 15,
    invalidQuery = 16,
    primaryKeyChange = 17, // the primary key of a stored record cannot change
    storage = 18, // any other failure reported by the storage engine
};

inline Foundation::Error makeError(ErrorCode code, std::string description)
{
    return Foundation::Error { errorDomain, static_cast<int>(code), std::move(description) };
}

inline bool hasCode(const Foundation::Error& error, ErrorCode code)
{
    return error.domain == errorDomain && error.code == static_cast<int>(code);
}

} // namespace ObjectStore
