#pragma once

// Stores a split: its record and its tile records in one database write, and one more in the count
// of splits made. A commit that reports a failure may still have reached the file, so what it wrote
// is read back before anyone acts on the failure.
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "platform/foundation/Error.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class SplitRecordWriter {
public:
    enum class Outcome {
        stored,
        // Nothing was written.
        notStored,
        // The commit failed and reading back finds nothing, but what the file holds shows only at
        // the next start: a split in this state is left to the start's recovery.
        uncertain,
    };
    // Main queue. The record takes the application's short version first. `failure` receives the
    // reason when the split was not stored.
    static Outcome store(const std::shared_ptr<Kasel>& kasel, const std::vector<std::shared_ptr<KaselImage>>& tiles,
        std::optional<Foundation::Error>* failure = nullptr);
    // The same for a split known by its saved photos, position (0 the whole picture, k tile k) to
    // identifier: the record takes the first one's identifier and each tile a record.
    static Outcome storeListing(const std::shared_ptr<Kasel>& kasel, const std::map<int, std::string>& photos,
        std::optional<Foundation::Error>* failure = nullptr);
    static std::vector<std::shared_ptr<KaselImage>> tileRecords(
        const std::string& uuid, const std::map<int, std::string>& photos);
    // Removes the split's record and tile records in one write; true when none is left. Main queue.
    static bool removeSplit(const std::string& uuid);
    // Whether the split's record is stored.
    static bool isStored(const std::string& uuid);
};

} // namespace Kasels
