#pragma once

// The library's index in the sandbox: one SQLite file with every photo and album the library knows,
// the authorization the user gave and the photos chosen under limited access. Values are always
// bound to statements, never written into SQL text. Used under the library's writer lock only.
#include "platform/foundation/Error.h"
#include "platform/photos/LibraryRecords.h"

#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Photos {

class SnapshotEdit;

class LibraryIndex {
public:
    // Opens or creates the index. A file that cannot be opened or is not an index of this kind is
    // moved aside (setAside) and a new one made; an index of another library folder is emptied of
    // photos and albums. Null only when no index can be made at all. Its pages are not read here:
    // the time this takes does not grow with the library.
    static std::unique_ptr<LibraryIndex> open(
        const std::filesystem::path& file, const std::filesystem::path& libraryFolder);
    // Moves a damaged index file aside, with a console line, and removes its journal files.
    static void setAside(const std::filesystem::path& file);
    // Reads every page of the index (SQLite's quick check); false when one is damaged.
    bool passesIntegrityCheck();
    ~LibraryIndex();

    struct Contents {
        std::vector<AssetRecord> assets;
        std::vector<AlbumRecord> albums;
        std::set<std::string> limitedSelection;
        // Files that are not readable pictures, with the stamp they had when refused.
        std::map<std::string, FileStamp> refusedFiles;
    };
    std::optional<Contents> load(Foundation::Error& error);

    std::optional<std::string> meta(const std::string& key);
    bool setMeta(const std::string& key, const std::string& value);

    // The next free position of a photo or album in library order; known once load has run.
    std::int64_t takeOrder() { return m_nextOrder++; }

    bool begin();
    bool commit();
    void rollback();

    bool saveAsset(const AssetRecord&);
    bool removeAsset(const std::string& localIdentifier);
    bool saveAlbum(const AlbumRecord&);
    bool removeAlbum(const std::string& localIdentifier);
    bool saveLimitedSelection(const std::set<std::string>&);
    // Every record the edit changed, in one transaction.
    bool save(const SnapshotEdit&);
    // The same for an edit still being made: what it holds so far, then each record as it is added
    // (saveAsset, removeAsset), then finishEdit, all in one transaction. On a failure the
    // transaction is rolled back and nothing is written.
    bool beginEdit(const SnapshotEdit&);
    bool finishEdit(std::size_t assetsWritten);
    bool saveRefusedFiles(const std::vector<std::string>& forgotten,
        const std::vector<std::pair<std::string, FileStamp>>& refused);

    const std::optional<Foundation::Error>& lastError() const { return m_lastError; }
    const std::filesystem::path& file() const { return m_file; }

private:
    LibraryIndex() = default;
    bool execute(const char* sql);
    bool prepareSchema();
    bool isUsable();
    bool isIndexOf(const std::string& realFolder, const std::optional<std::string>& folderIdentity);
    bool fail(const std::string& what);
    // Prepared once for the life of the index; `sql` is a literal.
    sqlite3_stmt* prepared(const char* sql);
    // Keeps the write-ahead log from growing without end after large writes.
    void checkpoint();

    sqlite3* m_database { nullptr };
    std::unordered_map<const char*, sqlite3_stmt*> m_prepared;
    std::filesystem::path m_file;
    std::int64_t m_nextOrder { 1 };
    std::optional<Foundation::Error> m_lastError;
};

} // namespace Photos
