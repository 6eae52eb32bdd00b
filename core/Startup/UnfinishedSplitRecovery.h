#pragma once

// At every start, finishes or undoes each split that a kill, a failed flush or a refused store left
// unfinished (its journal is still there): a split whose photos were all saved gets its record; one
// that saved only some has them taken back (the library asks the user first) or, when the user
// declines, keeps a record that lists them so they can be deleted from the home list; a record
// whose photos are all gone goes too. A start without an unfinished split asks and waits for nothing.
#include "core/Records/SplitJournal.h"

#include <functional>
#include <memory>
#include <vector>

namespace Kasels {

class UnfinishedSplitRecovery {
public:
    // Main queue; returns at once. `completion` runs on the main queue once every journal has been
    // handled, or left for a later start (no photo access yet, the database cannot be opened).
    static void recover(std::function<void()> completion = {});

private:
    // One split, on the main queue, once the photo library is open.
    static void recoverSplit(const std::shared_ptr<SplitJournal>&, std::function<void()> completion);
    static void recoverInTurn(std::vector<std::shared_ptr<SplitJournal>> journals, std::size_t next,
        std::function<void()> completion);
};

} // namespace Kasels
