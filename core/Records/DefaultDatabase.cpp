#include "core/Records/DefaultDatabase.h"

#include "platform/foundation/Console.h"

namespace Kasels {

std::shared_ptr<ObjectStore::Database> openDefaultDatabase()
{
    Foundation::Error error;
    auto database = ObjectStore::Database::open(&error);
    if (!database)
        Foundation::print("The database cannot be opened: " + error.localizedDescription);
    return database;
}

} // namespace Kasels
