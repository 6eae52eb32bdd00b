#pragma once

// The records' way into the database: this thread's instance of the default configuration's file.
#include "platform/objectstore/Database.h"

#include <memory>

namespace Kasels {

// nullptr when the file cannot be opened (damaged, written by a newer version, no space, no access);
// one console line then says why (also in `error`, when given), and the file is left as it is.
std::shared_ptr<ObjectStore::Database> openDefaultDatabase(Foundation::Error* error = nullptr);

} // namespace Kasels
