#pragma once

// A split's intent, kept in the sandbox from before its first photo enters the album until its
// record is stored: the record's values, how many photos it saves and the identifier of each photo
// about to be saved. A start after a kill, a failed flush or a refused store reads what is left
// here and finishes or undoes that split, so no photo of the album is ever without a record.
#include "core/Records/Kasel.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class SplitJournal {
public:
    // Written and flushed before it returns; nullptr (with the reason) when it cannot be. Any thread
    // that may read `kasel`.
    static std::shared_ptr<SplitJournal> begin(const Kasel& kasel, const std::string& uuid, int photoCount,
        Foundation::Error* error = nullptr);
    // The journals left by earlier runs, oldest first; a damaged one is set aside with a console line.
    static std::vector<std::shared_ptr<SplitJournal>> unfinished();
    static std::filesystem::path folder();

    // Notes the photo about to be saved at `position` (0 the whole picture, k tile k), flushed before
    // it returns; false when it cannot be, and then the photo must not be saved. Any thread, one
    // call at a time.
    bool notePhoto(int position, const std::string& localIdentifier);
    // Where the split's photos wait, written out, to be moved into the library; it goes with the
    // journal.
    std::filesystem::path stagingFolder() const;
    // The split is recorded or wholly taken back: the journal goes, and whatever still waits in its
    // staging folder.
    void finish();

    const std::string& uuid() const { return m_uuid; }
    int photoCount() const { return m_photoCount; }
    // Position to identifier of every photo noted.
    std::map<int, std::string> photos() const;
    // A new, unsaved record with the split's values.
    std::shared_ptr<Kasel> makeRecord() const;

private:
    SplitJournal(std::filesystem::path file, std::string uuid, int photoCount, Foundation::JSON record);
    std::optional<Foundation::Error> write();

    std::filesystem::path m_file;
    std::string m_uuid;
    int m_photoCount { 0 };
    Foundation::JSON m_record;
    mutable std::mutex m_mutex;
    std::map<int, std::string> m_photos;
};

} // namespace Kasels
