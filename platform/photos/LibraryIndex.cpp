/*
 * Keeps the photo library's records in a single SQLite file and hands them back at start. Opening
 * tries the file as found, checks that it is an index of this format and of this folder, and
 * replaces it with an empty one when it cannot be used. Loading then reads the rows into records
 * and learns the next free position, so it has to run before positions are handed out. Later
 * changes go through statements prepared once and kept with the connection, grouped into
 * transactions by the edit methods or by the caller. Methods that write return false on failure
 * and leave the reason in the last error.
 */
#include "platform/photos/LibraryIndex.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/photos/PHInfoDictionary.h"
#include "platform/photos/SnapshotEdit.h"

#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>

namespace Photos {

namespace fs = std::filesystem;

namespace {

// Both values are stored in the meta table and compared on every open. Changing either one makes
// existing files unusable to isUsable, so open moves them aside and starts with an empty index;
// nothing converts the old rows.
constexpr const char* indexFormat = "KaselsPhotoIndex";
constexpr const char* indexVersion = "1";

// A prepared statement that finalizes itself, or one the index keeps prepared, which is reset for
// its next use instead.
class Statement {
public:
    // A failed prepare leaves the pointer null, which the bool conversion reports. Test it before
    // binding where the SQL could fail, for example because a table is missing.
    Statement(sqlite3* database, const char* sql)
    {
        if (sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    explicit Statement(sqlite3_stmt* kept)
        : m_statement(kept)
        , m_kept(true)
    { }
    ~Statement()
    {
        // A kept statement belongs to LibraryIndex, which finalizes it on destruction. Resetting
        // it here ends a SELECT that was left after its first row, as in meta, which would
        // otherwise hold its read transaction open. Clearing drops the pointers into the caller's
        // strings and bytes before those go away.
        if (!m_kept) {
            sqlite3_finalize(m_statement);
        } else if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    // A copy would finalize or reset the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_statement != nullptr; }

    // Text and bytes are bound where they are, not copied: they outlive the statement's step, and
    // the bindings are cleared when it is reset.
    void bind(int index, const std::string& text)
    {
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    // A temporary string would be gone before step reads it, since only its address is bound.
    // Deleting this overload turns that mistake into a compile error.
    void bind(int index, std::string&& text) = delete;
    // An int, bool or unsigned 64-bit argument converts equally well to this overload and to the
    // double one, so the call would be ambiguous. That is why callers cast to std::int64_t first.
    void bind(int index, std::int64_t number) { sqlite3_bind_int64(m_statement, index, number); }
    void bind(int index, double number) { sqlite3_bind_double(m_statement, index, number); }
    void bind(int index, const Foundation::Data& bytes)
    {
        sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    }
    void bindNull(int index) { sqlite3_bind_null(m_statement, index); }
    // The bound bytes lie inside the optional itself, so the optional must outlive the step, just
    // like a plain string.
    template <typename T> void bind(int index, const std::optional<T>& value)
    {
        if (value)
            bind(index, *value);
        else
            bindNull(index);
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(m_statement); }
    // For statements that return no rows. One that yields a row gives SQLITE_ROW and counts as
    // failed here.
    bool run() { return step() == SQLITE_DONE; }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    // NULL and empty text both come back as an empty string; ask isNull where the difference
    // matters. The length is taken after the text call, so it counts UTF-8 bytes and keeps
    // embedded zeros. The copy is needed because SQLite's pointer is good only until the next step
    // or reset.
    std::string text(int column) const
    {
        auto bytes = sqlite3_column_text(m_statement, column);
        return bytes
            ? std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(m_statement, column))
            : std::string();
    }
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both become
    // empty data.
    Foundation::Data blob(int column) const
    {
        auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
        return bytes ? Foundation::Data(bytes, bytes + sqlite3_column_bytes(m_statement, column))
                     : Foundation::Data();
    }

private:
    sqlite3_stmt* m_statement { nullptr };
    bool m_kept { false };
};

// Run on every open, and IF NOT EXISTS leaves existing tables as they are, so a column added here
// does not reach an index already on disk. The location and adjustment columns may be NULL, which
// means the photo has none. The UNIQUE path matters to saveAsset, whose REPLACE removes whatever
// row already holds the path.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS assets (
    identifier TEXT PRIMARY KEY, position INTEGER NOT NULL, path TEXT NOT NULL UNIQUE,
    media_type INTEGER NOT NULL, media_subtypes INTEGER NOT NULL,
    pixel_width INTEGER NOT NULL, pixel_height INTEGER NOT NULL, orientation INTEGER NOT NULL, uti TEXT NOT NULL,
    creation_date REAL NOT NULL, modification_date REAL NOT NULL,
    latitude REAL, longitude REAL, altitude REAL, location_date REAL,
    is_favorite INTEGER NOT NULL, created_by_app INTEGER NOT NULL,
    file_size INTEGER NOT NULL, file_mtime INTEGER NOT NULL, file_inode INTEGER NOT NULL,
    adjustment_format TEXT, adjustment_version TEXT, adjustment_data BLOB,
    original_path TEXT NOT NULL, revision INTEGER NOT NULL, content_revision INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS albums (
    identifier TEXT PRIMARY KEY, position INTEGER NOT NULL, is_smart INTEGER NOT NULL, subtype INTEGER NOT NULL,
    path TEXT NOT NULL, title TEXT NOT NULL, title_follows_folder INTEGER NOT NULL, created_by_app INTEGER NOT NULL,
    inode INTEGER NOT NULL, revision INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS limited_selection (identifier TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS refused_files (
    path TEXT PRIMARY KEY, file_size INTEGER NOT NULL, file_mtime INTEGER NOT NULL, file_inode INTEGER NOT NULL);
)sql";

// Past this size the write-ahead log is cut back once written into the index.
constexpr const char* journalSizeLimit = "PRAGMA journal_size_limit = 4194304";
// Number of photo records in one edit from which finishEdit also runs a checkpoint: 1999 records
// only commit, 2000 commit and then cut the log.
constexpr std::size_t largeWrite = 2000;

// The folder itself, whatever path reaches it (a bind mount, a renamed parent): device and inode.
std::optional<std::string> folderIdentity(const fs::path& folder)
{
    // stat follows links, so a link to the folder gives the folder's own numbers. Device 2049 and
    // inode 131 become "2049:131". A missing path, or one that is not a folder, has no identity.
    struct stat facts {};
    if (::stat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode))
        return std::nullopt;
    return std::to_string(static_cast<unsigned long long>(facts.st_dev)) + ":"
        + std::to_string(static_cast<unsigned long long>(facts.st_ino));
}

// Whole seconds since 1970, so a file set aside gets a name ending such as ".damaged-1700000000".
std::string timestampSuffix()
{
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return std::to_string(seconds.count());
}

} // namespace

// Two attempts at most: the first with the file as it is, the second with a new file after the
// first was moved aside. Only when both fail is the result null.
std::unique_ptr<LibraryIndex> LibraryIndex::open(const fs::path& file, const fs::path& libraryFolder)
{
    std::error_code ignored;
    Foundation::FileManager::defaultManager().createDirectory(file.parent_path());
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<LibraryIndex> index(new LibraryIndex());
        index->m_file = file;
        // One thread at a time uses the index (the library's writer, or the thread it writes through),
        // so SQLite's own lock around every call would only cost.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        // The order of these tests matters. isUsable only reads, so a database of some other kind
        // is recognised before prepareSchema could create tables in it.
        if (sqlite3_open_v2(file.c_str(), &index->m_database, flags, nullptr) == SQLITE_OK
            && index->isUsable() && index->prepareSchema()) {
            auto folder = fs::weakly_canonical(libraryFolder, ignored).string();
            auto identity = folderIdentity(libraryFolder);
            // Has to come before the setMeta calls below, which overwrite the folder and identity
            // this compares with.
            if (!index->isIndexOf(folder, identity)) {
                Foundation::print("Photos: the index belonged to " + index->meta("libraryFolder").value_or("")
                    + "; starting afresh for " + folder);
                // The meta table stays, so the file remains a valid index and only its folder
                // entries are rewritten next.
                index->execute("DELETE FROM assets; DELETE FROM albums; DELETE FROM limited_selection;");
            }
            index->setMeta("libraryFolder", folder);
            if (identity)
                index->setMeta("libraryFolderIdentity", *identity);
            // The next free position is learnt by load, which reads every row anyway.
            return index;
        }
        // Closes the connection before the file is renamed and its companions are deleted.
        index.reset();
        setAside(file);
    }
    Foundation::print("Photos: cannot create the library index at " + file.string());
    return nullptr;
}

// The same folder by its real path (another spelling, a link) or by its device and inode (another
// path to it): a path change alone never costs the index, with the application's link to its photos.
bool LibraryIndex::isIndexOf(const std::string& realFolder, const std::optional<std::string>& identity)
{
    // A new index has no folder recorded yet and is accepted for whichever folder is being opened.
    auto knownFolder = meta("libraryFolder");
    if (!knownFolder)
        return true;
    std::error_code ignored;
    // The recorded path is resolved again now, because a link in it may point elsewhere than when
    // it was stored.
    if (fs::weakly_canonical(*knownFolder, ignored).string() == realFolder)
        return true;
    // A missing identity on either side counts as no match; two absent values never make the
    // folders equal.
    auto knownIdentity = meta("libraryFolderIdentity");
    return identity && knownIdentity && *identity == *knownIdentity;
}

void LibraryIndex::setAside(const fs::path& file)
{
    // Kept for whoever wants to look at it; a new index takes its place.
    std::error_code ignored;
    auto aside = file;
    aside += ".damaged-" + timestampSuffix();
    Foundation::print("Photos: the library index " + file.string() + " is damaged; moved it to "
        + aside.string() + " and rebuilding it from the photos folder");
    fs::rename(file, aside, ignored);
    // The log and its companions are found by the database's name, so leftovers would be taken for
    // those of the new index created under the same path.
    for (auto suffix : { "-wal", "-shm", "-journal" }) {
        auto companion = file;
        companion += suffix;
        fs::remove(companion, ignored);
    }
}

// The argument 1 stops the check at the first problem. A sound database answers with a single row
// "ok"; any other text, or a failure to run the check, counts as damage.
bool LibraryIndex::passesIntegrityCheck()
{
    Statement check(m_database, "PRAGMA quick_check(1)");
    return check && check.step() == SQLITE_ROW && check.text(0) == "ok";
}

LibraryIndex::~LibraryIndex()
{
    // Kept statements go first: with one still open, sqlite3_close_v2 would only postpone the real
    // close. The close is also needed after a failed open, since SQLite usually hands out a
    // connection even then.
    for (auto& [sql, statement] : m_prepared)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_database);
}

// The cache is keyed by the address of the text, not its content, so a string built at run time
// would miss the cache or, at a reused address, get another query's statement. A failed prepare is
// not remembered and is tried again on the next call. The same SQL must not be in use by two
// Statement objects at once, as they would share one cursor and one set of bindings.
sqlite3_stmt* LibraryIndex::prepared(const char* sql)
{
    auto known = m_prepared.find(sql);
    if (known != m_prepared.end())
        return known->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    m_prepared.emplace(sql, statement);
    return statement;
}

// Copies the log into the main file and shortens the log to zero bytes. The result is ignored
// because the data is already committed; if this cannot finish, the log simply stays for a later
// checkpoint.
void LibraryIndex::checkpoint()
{
    sqlite3_wal_checkpoint_v2(m_database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

bool LibraryIndex::isUsable()
{
    // Milliseconds: when another connection holds the lock, a call waits up to five seconds before
    // it reports the database busy.
    sqlite3_busy_timeout(m_database, 5000);
    // Only what costs the same for any size of library: the first frame waits for this. The pages
    // themselves are checked later (passesIntegrityCheck).
    Statement tables(m_database, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables)
        return false;
    bool hasMeta = false;
    bool hasOthers = false;
    int state;
    while ((state = tables.step()) == SQLITE_ROW) {
        auto name = tables.text(0);
        if (name == "meta")
            hasMeta = true;
        else if (name != "assets" && name != "albums" && name != "limited_selection" && name != "refused_files"
            && name.rfind("sqlite_", 0) != 0)
            hasOthers = true;
    }
    // Reading a file that is not a database, or one with a damaged schema, ends the loop with an
    // error code instead of SQLITE_DONE.
    if (state != SQLITE_DONE)
        return false;
    // Without a meta table, a file that is empty or holds only this index's own table names is
    // accepted, and prepareSchema completes it. One unknown table is enough to treat the file as
    // another program's database.
    if (!hasMeta)
        return !hasOthers;
    auto format = meta("format");
    auto version = meta("version");
    // An absent entry compares unequal to the constant, so a meta table without format or version
    // is refused too.
    return format == indexFormat && version == indexVersion;
}

// WAL mode is remembered in the file, but the other settings last only as long as the connection
// and must be made at each open. Their results are not checked; only the tables and the two meta
// entries decide whether the index can be used.
bool LibraryIndex::prepareSchema()
{
    execute("PRAGMA journal_mode = WAL");
    // Each commit reaches the disk as the photo files it records do: a photo the index forgot after
    // a power cut would come back as a stranger's, no longer the application's.
    execute("PRAGMA synchronous = FULL");
    execute(journalSizeLimit);
    // Room for the index of a large library, so a first index does not spill pages mid-write.
    execute("PRAGMA cache_size = -32768");
    if (!execute(schema))
        return false;
    return setMeta("format", indexFormat) && setMeta("version", indexVersion);
}

bool LibraryIndex::execute(const char* sql)
{
    // The message is allocated by SQLite, so it is copied and then released with sqlite3_free. It
    // can be null even on an error.
    char* message = nullptr;
    if (sqlite3_exec(m_database, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    return fail(text);
}

// The constant false lets callers write "run() || fail(...)" and return the outcome in one
// expression. The error stays until the next failure replaces it, so lastError says something
// about a call only when that call returned false.
bool LibraryIndex::fail(const std::string& what)
{
    m_lastError
        = makePhotosError(PHPhotosError::internalError, "the library index cannot be written: " + what);
    return false;
}

// None means either that the key is absent or that the query could not be prepared. The text is
// copied out before the statement's destructor resets it.
std::optional<std::string> LibraryIndex::meta(const std::string& key)
{
    Statement statement(prepared("SELECT value FROM meta WHERE key = ?1"));
    if (!statement)
        return std::nullopt;
    statement.bind(1, key);
    if (statement.step() == SQLITE_ROW)
        return statement.text(0);
    return std::nullopt;
}

// An absent key differs from every value, the empty string included, so the first write is never
// skipped.
bool LibraryIndex::setMeta(const std::string& key, const std::string& value)
{
    // Most values are written again unchanged at every start; each write would be a commit to disk.
    if (meta(key) == value)
        return true;
    Statement statement(prepared("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)"));
    if (!statement)
        return fail(sqlite3_errmsg(m_database));
    statement.bind(1, key);
    statement.bind(2, value);
    return statement.run() || fail(sqlite3_errmsg(m_database));
}

bool LibraryIndex::begin()
{
    // IMMEDIATE takes the write lock at once, so a conflict with another connection shows here and
    // not halfway through the records. Transactions do not nest: a second begin fails.
    return execute("BEGIN IMMEDIATE");
}

bool LibraryIndex::commit()
{
    if (execute("COMMIT"))
        return true;
    // A COMMIT that fails can leave the transaction open, and the next begin would then be
    // refused.
    rollback();
    return false;
}

void LibraryIndex::rollback()
{
    // Bypasses execute on purpose for the error state: a ROLLBACK with no transaction open fails,
    // and through execute that would overwrite the error which led here.
    sqlite3_exec(m_database, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Photos and albums are read in library order. Any failure while reading them returns none with
// the error set, because a partial list must not pass for the whole library.
std::optional<LibraryIndex::Contents> LibraryIndex::load(Foundation::Error& error)
{
    Contents contents;
    Statement assets(m_database,
        "SELECT identifier, position, path, media_type, media_subtypes, pixel_width, pixel_height, "
        "orientation, uti, "
        "creation_date, modification_date, latitude, longitude, altitude, location_date, is_favorite, "
        "created_by_app, "
        "file_size, file_mtime, file_inode, adjustment_format, adjustment_version, adjustment_data, "
        "original_path, "
        "revision, content_revision FROM assets ORDER BY position");
    if (!assets) {
        error = makePhotosError(PHPhotosError::internalError, sqlite3_errmsg(m_database));
        return std::nullopt;
    }
    int state;
    while ((state = assets.step()) == SQLITE_ROW) {
        AssetRecord record;
        record.localIdentifier = assets.text(0);
        record.order = assets.integer(1);
        record.relativePath = assets.text(2);
        // "2024/trip/a.jpg" gives the folder "2024/trip"; "a.jpg", directly in the library, gives
        // an empty folder.
        auto slash = record.relativePath.rfind('/');
        record.folder = slash == std::string::npos ? std::string() : record.relativePath.substr(0, slash);
        record.mediaType = static_cast<PHAssetMediaType>(assets.integer(3));
        // SQLite integers are signed, so unsigned values are stored by their bits and cast back
        // here: the largest 64-bit value is stored as -1 and returns unchanged.
        record.mediaSubtypes = static_cast<std::uint64_t>(assets.integer(4));
        record.pixelWidth = assets.integer(5);
        record.pixelHeight = assets.integer(6);
        record.orientation = static_cast<int>(assets.integer(7));
        record.uniformTypeIdentifier = assets.text(8);
        record.creationDate = Foundation::Date::fromTimeIntervalSinceReferenceDate(assets.real(9));
        record.modificationDate = Foundation::Date::fromTimeIntervalSinceReferenceDate(assets.real(10));
        // A location needs both coordinates. Altitude and time are optional extras, and a NULL
        // leaves the field at its default.
        if (!assets.isNull(11) && !assets.isNull(12)) {
            PHLocation location;
            location.coordinate = { assets.real(11), assets.real(12) };
            if (!assets.isNull(13))
                location.altitude = assets.real(13);
            if (!assets.isNull(14))
                location.timestamp = Foundation::Date::fromTimeIntervalSinceReferenceDate(assets.real(14));
            record.location = location;
        }
        record.isFavorite = assets.integer(15) != 0;
        record.createdByApp = assets.integer(16) != 0;
        // Columns are read from 0 while parameters are bound from 1, so column n here is parameter
        // n + 1 in saveAsset. Both lists and the SELECT must change together.
        record.file = { static_cast<std::uint64_t>(assets.integer(17)), assets.integer(18),
            static_cast<std::uint64_t>(assets.integer(19)) };
        // The format column alone decides whether there is an adjustment. Its data may be NULL,
        // which is read as empty bytes.
        if (!assets.isNull(20))
            record.adjustmentData = AdjustmentRecord { assets.text(20), assets.text(21), assets.blob(22) };
        record.originalPath = assets.text(23);
        record.revision = static_cast<std::uint64_t>(assets.integer(24));
        record.contentRevision = static_cast<std::uint64_t>(assets.integer(25));
        // Photos and albums share one counter. With photos at 3 and 7 and an album at 9, the next
        // position handed out is 10; with no rows it stays at 1.
        m_nextOrder = std::max(m_nextOrder, record.order + 1);
        contents.assets.push_back(std::move(record));
    }
    if (state != SQLITE_DONE) {
        error = makePhotosError(PHPhotosError::internalError, sqlite3_errmsg(m_database));
        return std::nullopt;
    }

    Statement albums(m_database,
        "SELECT identifier, position, is_smart, subtype, path, title, title_follows_folder, created_by_app, "
        "inode, "
        "revision FROM albums ORDER BY position");
    if (!albums) {
        error = makePhotosError(PHPhotosError::internalError, sqlite3_errmsg(m_database));
        return std::nullopt;
    }
    while ((state = albums.step()) == SQLITE_ROW) {
        AlbumRecord record;
        record.localIdentifier = albums.text(0);
        record.order = albums.integer(1);
        record.isSmart = albums.integer(2) != 0;
        record.subtype = static_cast<PHAssetCollectionSubtype>(albums.integer(3));
        record.relativePath = albums.text(4);
        record.title = albums.text(5);
        record.titleFollowsFolder = albums.integer(6) != 0;
        record.createdByApp = albums.integer(7) != 0;
        record.inode = static_cast<std::uint64_t>(albums.integer(8));
        record.revision = static_cast<std::uint64_t>(albums.integer(9));
        m_nextOrder = std::max(m_nextOrder, record.order + 1);
        contents.albums.push_back(std::move(record));
    }
    if (state != SQLITE_DONE) {
        error = makePhotosError(PHPhotosError::internalError, sqlite3_errmsg(m_database));
        return std::nullopt;
    }

    // Only photos and albums can make the load fail. An error in this table or the next ends its
    // loop, and the contents keep what was read so far.
    Statement selection(m_database, "SELECT identifier FROM limited_selection");
    if (selection) {
        while (selection.step() == SQLITE_ROW)
            contents.limitedSelection.insert(selection.text(0));
    }
    Statement refused(m_database, "SELECT path, file_size, file_mtime, file_inode FROM refused_files");
    if (refused) {
        while (refused.step() == SQLITE_ROW)
            contents.refusedFiles[refused.text(0)] = { static_cast<std::uint64_t>(refused.integer(1)),
                refused.integer(2), static_cast<std::uint64_t>(refused.integer(3)) };
    }
    return contents;
}

bool LibraryIndex::save(const SnapshotEdit& edit)
{
    return beginEdit(edit) && finishEdit(edit.assetEdits().size());
}

// A null record in the edit means the photo or album was removed; otherwise the record is written
// whole. After the first failure the && skips the remaining writes. On success the transaction is
// left open for finishEdit. It must not be called inside another transaction: begin would fail,
// and the rollback below would end the outer one.
bool LibraryIndex::beginEdit(const SnapshotEdit& edit)
{
    bool written = begin();
    for (auto& [identifier, album] : edit.albumEdits())
        written = written && (album ? saveAlbum(*album) : removeAlbum(identifier));
    for (auto& [identifier, asset] : edit.assetEdits())
        written = written && (asset ? saveAsset(*asset) : removeAsset(identifier));
    if (!written)
        rollback();
    return written;
}

// Commits whatever the transaction holds. A saveAsset or removeAsset that fails after beginEdit
// does not roll back by itself, so the caller has to call rollback then instead of coming here.
bool LibraryIndex::finishEdit(std::size_t assetsWritten)
{
    if (!commit())
        return false;
    // After the commit, since a checkpoint cannot run while this connection's write transaction is
    // open.
    if (assetsWritten >= largeWrite)
        checkpoint();
    return true;
}

// Runs in its own transaction. Deletions come first, so a path in both lists ends up stored with
// its new stamp.
bool LibraryIndex::saveRefusedFiles(
    const std::vector<std::string>& forgotten, const std::vector<std::pair<std::string, FileStamp>>& refused)
{
    bool written = begin();
    for (auto& path : forgotten) {
        // Declared inside the loop so that each pass resets the shared kept statement before the
        // next one binds to it.
        Statement remove(prepared("DELETE FROM refused_files WHERE path = ?1"));
        remove.bind(1, path);
        written = written && (remove.run() || fail(sqlite3_errmsg(m_database)));
    }
    for (auto& [path, stamp] : refused) {
        Statement insert(prepared("INSERT OR REPLACE INTO refused_files (path, file_size, file_mtime, "
                                  "file_inode) VALUES (?1, ?2, ?3, ?4)"));
        insert.bind(1, path);
        insert.bind(2, static_cast<std::int64_t>(stamp.size));
        insert.bind(3, stamp.modificationNanoseconds);
        insert.bind(4, static_cast<std::int64_t>(stamp.inode));
        written = written && (insert.run() || fail(sqlite3_errmsg(m_database)));
    }
    if (!written) {
        rollback();
        return false;
    }
    return commit();
}

// Replaces the row with this identifier and also any other row with the same path. Two photos that
// swap paths can therefore be written one after the other: the first write drops the second
// photo's old row, and the second write puts it back under its new path. Opens no transaction of
// its own; outside one, each call is a separate commit.
bool LibraryIndex::saveAsset(const AssetRecord& record)
{
    Statement statement(prepared(
        "INSERT OR REPLACE INTO assets (identifier, position, path, media_type, media_subtypes, pixel_width, "
        "pixel_height, orientation, uti, creation_date, modification_date, latitude, longitude, altitude, "
        "location_date, is_favorite, created_by_app, file_size, file_mtime, file_inode, adjustment_format, "
        "adjustment_version, adjustment_data, original_path, revision, content_revision) VALUES (?1, ?2, ?3, "
        "?4, ?5, "
        "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, "
        "?26)"));
    if (!statement)
        return fail(sqlite3_errmsg(m_database));
    statement.bind(1, record.localIdentifier);
    statement.bind(2, record.order);
    statement.bind(3, record.relativePath);
    statement.bind(4, static_cast<std::int64_t>(record.mediaType));
    statement.bind(5, static_cast<std::int64_t>(record.mediaSubtypes));
    statement.bind(6, record.pixelWidth);
    statement.bind(7, record.pixelHeight);
    statement.bind(8, static_cast<std::int64_t>(record.orientation));
    statement.bind(9, record.uniformTypeIdentifier);
    statement.bind(10, record.creationDate.timeIntervalSinceReferenceDate());
    statement.bind(11, record.modificationDate.timeIntervalSinceReferenceDate());
    if (record.location) {
        statement.bind(12, record.location->coordinate.latitude);
        statement.bind(13, record.location->coordinate.longitude);
        statement.bind(14, record.location->altitude);
        if (record.location->timestamp)
            statement.bind(15, record.location->timestamp->timeIntervalSinceReferenceDate());
        else
            statement.bindNull(15);
    } else {
        // Parameters 12 to 15 are the four location columns; NULL coordinates are what load reads
        // as no location.
        for (int column = 12; column <= 15; ++column)
            statement.bindNull(column);
    }
    statement.bind(16, static_cast<std::int64_t>(record.isFavorite));
    statement.bind(17, static_cast<std::int64_t>(record.createdByApp));
    statement.bind(18, static_cast<std::int64_t>(record.file.size));
    statement.bind(19, record.file.modificationNanoseconds);
    statement.bind(20, static_cast<std::int64_t>(record.file.inode));
    // The strings and bytes are bound in place, so the record must stay unchanged until run
    // returns.
    if (record.adjustmentData) {
        statement.bind(21, record.adjustmentData->formatIdentifier);
        statement.bind(22, record.adjustmentData->formatVersion);
        statement.bind(23, record.adjustmentData->data);
    } else {
        statement.bindNull(21);
        statement.bindNull(22);
        statement.bindNull(23);
    }
    statement.bind(24, record.originalPath);
    statement.bind(25, static_cast<std::int64_t>(record.revision));
    statement.bind(26, static_cast<std::int64_t>(record.contentRevision));
    return statement.run() || fail(sqlite3_errmsg(m_database));
}

// Removes the photo from the limited selection as well, so no choice is left for a photo that is
// gone. The two deletions are atomic only inside the caller's transaction. An identifier that is
// not there still counts as success.
bool LibraryIndex::removeAsset(const std::string& localIdentifier)
{
    Statement statement(prepared("DELETE FROM assets WHERE identifier = ?1"));
    if (!statement)
        return fail(sqlite3_errmsg(m_database));
    statement.bind(1, localIdentifier);
    if (!statement.run())
        return fail(sqlite3_errmsg(m_database));
    Statement selection(prepared("DELETE FROM limited_selection WHERE identifier = ?1"));
    if (!selection)
        return fail(sqlite3_errmsg(m_database));
    selection.bind(1, localIdentifier);
    return selection.run() || fail(sqlite3_errmsg(m_database));
}

// Parameter n is column n - 1 of the albums query in load. Unlike photos, albums have no unique
// path, so only a row with the same identifier is replaced.
bool LibraryIndex::saveAlbum(const AlbumRecord& record)
{
    Statement statement(prepared(
        "INSERT OR REPLACE INTO albums (identifier, position, is_smart, subtype, path, title, "
        "title_follows_folder, "
        "created_by_app, inode, revision) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
    if (!statement)
        return fail(sqlite3_errmsg(m_database));
    statement.bind(1, record.localIdentifier);
    statement.bind(2, record.order);
    statement.bind(3, static_cast<std::int64_t>(record.isSmart));
    statement.bind(4, static_cast<std::int64_t>(record.subtype));
    statement.bind(5, record.relativePath);
    statement.bind(6, record.title);
    statement.bind(7, static_cast<std::int64_t>(record.titleFollowsFolder));
    statement.bind(8, static_cast<std::int64_t>(record.createdByApp));
    statement.bind(9, static_cast<std::int64_t>(record.inode));
    statement.bind(10, static_cast<std::int64_t>(record.revision));
    return statement.run() || fail(sqlite3_errmsg(m_database));
}

// Deletes only the album's row; the photos are stored separately and stay. Removing an unknown
// identifier succeeds.
bool LibraryIndex::removeAlbum(const std::string& localIdentifier)
{
    Statement statement(prepared("DELETE FROM albums WHERE identifier = ?1"));
    if (!statement)
        return fail(sqlite3_errmsg(m_database));
    statement.bind(1, localIdentifier);
    return statement.run() || fail(sqlite3_errmsg(m_database));
}

// Replaces the whole selection; an empty set clears it. It opens no transaction, so the caller
// should wrap it in begin and commit: the emptied table and the new rows then appear together, and
// a false result can be undone with rollback.
bool LibraryIndex::saveLimitedSelection(const std::set<std::string>& selection)
{
    if (!execute("DELETE FROM limited_selection"))
        return false;
    for (auto& identifier : selection) {
        Statement insert(prepared("INSERT OR IGNORE INTO limited_selection (identifier) VALUES (?1)"));
        if (!insert)
            return fail(sqlite3_errmsg(m_database));
        insert.bind(1, identifier);
        if (!insert.run())
            return fail(sqlite3_errmsg(m_database));
    }
    return true;
}

} // namespace Photos
