#pragma once

// Taking back a split that cannot be kept whole: its saved photos are deleted in one library change
// (the library asks the user first, as for any deletion). Declined or failed, the split's record is
// stored listing them instead, so the home list can still delete them: no photo of the album is
// ever left without a record.
#include "core/Records/Kasel.h"
#include "core/Records/SplitJournal.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kasels {

class SplitTakeBack {
public:
    // Position in the split (0 the whole picture, k tile k) to the saved photo's identifier.
    using SavedPhotos = std::map<int, std::string>;

    // Takes back `saved`, falling back on storing `record` listing them. The journal, when given,
    // ends once either is done; when neither could be, it stays for the next start to finish.
    // `completion` runs on the main queue.
    static void takeBack(std::shared_ptr<SplitJournal> journal, std::shared_ptr<Kasel> record, SavedPhotos saved,
        std::function<void()> completion = {});
};

} // namespace Kasels
