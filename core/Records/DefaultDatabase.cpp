/*
 * Opens the database and reports a failure on the console and, if asked, to the caller; `error` is
 * written only on failure.
 */
#include "core/Records/DefaultDatabase.h"

#include "platform/foundation/Console.h"

namespace Kasels {

std::shared_ptr<ObjectStore::Database> openDefaultDatabase(Foundation::Error* error)
{
    Foundation::Error failure;
    auto database = ObjectStore::Database::open(&failure);
    if (!database) {
        Foundation::print("The database cannot be opened: " + failure.localizedDescription);
        if (error)
            *error = std::move(failure);
    }
    return database;
}

} // namespace Kasels
