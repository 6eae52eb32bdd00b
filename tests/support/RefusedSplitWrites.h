#pragma once

// A full disk for the split records: while the object lives, every addition, change or removal of a
// `Kasel` row of the database file fails (other records and reads are untouched).
#include <filesystem>

namespace TestSupport {

class RefusedSplitWrites {
public:
    explicit RefusedSplitWrites(std::filesystem::path databaseFile);
    ~RefusedSplitWrites();
    RefusedSplitWrites(const RefusedSplitWrites&) = delete;
    RefusedSplitWrites& operator=(const RefusedSplitWrites&) = delete;

private:
    std::filesystem::path m_file;
};

} // namespace TestSupport
