/*
 * Runs SQL for the object store on one SQLite handle. `prepare` lends out a compiled statement
 * from a cache keyed by SQL text, the caller binds and steps it, and the Statement's destructor
 * resets it and gives it back. A Statement must therefore end before its Connection does. Failures
 * are turned into ObjectStore errors by `codeFor`, and binding or stepping errors stay in the
 * Statement until the caller asks for them.
 */
#include "platform/objectstore/Connection.h"

#include "platform/objectstore/ObjectStoreError.h"

#include <sqlite3.h>

namespace ObjectStore {

namespace {

ErrorCode codeFor(int result)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and
    // 266 & 0xff is 10, SQLITE_IOERR. Masking lets one case cover a whole family.
    switch (result & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrorCode::damagedFile;
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
        return ErrorCode::fileAccess;
    default:
        break;
    }
    // These two are compared unmasked, because every constraint failure shares the same primary
    // code. A NOT NULL violation, for example, falls through to `storage`.
    if (result == SQLITE_CONSTRAINT_UNIQUE || result == SQLITE_CONSTRAINT_PRIMARYKEY)
        return ErrorCode::duplicatePrimaryKey;
    return ErrorCode::storage;
}

} // namespace

Statement::Statement(Connection& connection, sqlite3_stmt* statement, bool owned)
    : m_connection(&connection)
    , m_statement(statement)
    , m_owned(owned)
{
    // Marking the handle as in use makes a nested `prepare` of the same SQL compile its own copy
    // instead of disturbing this one's rows.
    if (!owned)
        connection.m_inUse.insert(statement);
}

Statement::Statement(Statement&& other) noexcept
    : m_connection(other.m_connection)
    , m_statement(other.m_statement)
    , m_owned(other.m_owned)
    , m_error(std::move(other.m_error))
{
    // Without this the moved-from object's destructor would reset the handle and mark it free
    // while the new owner still uses it.
    other.m_statement = nullptr;
}

Statement::~Statement()
{
    if (!m_statement)
        return;
    if (m_owned) {
        sqlite3_finalize(m_statement);
        return;
    }
    // Resetting ends a read that was not stepped to its end, and clearing the bindings keeps old
    // values from reaching the next borrower. Only then is the handle free to lend again.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_connection->m_inUse.erase(m_statement);
}

void Statement::bind(int index, const Value& value)
{
    struct Bind {
        sqlite3_stmt* statement;
        int index;
        int operator()(std::monostate) const { return sqlite3_bind_null(statement, index); }
        int operator()(bool b) const { return sqlite3_bind_int64(statement, index, b ? 1 : 0); }
        int operator()(const std::string& s) const
        {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value may go away before the
            // statement runs.
            return sqlite3_bind_text64(statement, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        int operator()(std::int64_t i) const { return sqlite3_bind_int64(statement, index, i); }
        int operator()(double d) const { return sqlite3_bind_double(statement, index, d); }
        int operator()(const Foundation::Date& d) const
        {
            return sqlite3_bind_double(statement, index, d.timeIntervalSinceReferenceDate());
        }
    };
    int result = std::visit(Bind { m_statement, index }, value);
    // The first failure is kept, and `step` then refuses to run, so a statement never executes
    // with a parameter that failed to bind.
    if (result != SQLITE_OK && !m_error)
        m_error = m_connection->lastError("binding a value");
}

bool Statement::step()
{
    if (m_error)
        return false;
    int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // False means either the end or a failure; `error()` tells which. Callers stop at false, since
    // stepping a finished statement would start it again.
    if (result != SQLITE_DONE)
        m_error = m_connection->lastError("running a statement");
    return false;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}
int Statement::columnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}
std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}
double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}
bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const
{
    return std::string(textView(column));
}

std::string_view Statement::textView(int column) const
{
    // The text is fetched before its byte count because fetching may convert the column and change
    // its size. SQL NULL gives a null pointer and so an empty view.
    auto bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes)
        return {};
    return std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

Value Statement::value(int column, PropertyType type) const
{
    // The declared type decides how the column is read, not the stored one. SQL NULL reads as
    // false, an empty string, zero or the reference date, so callers that must tell it apart use
    // `isNull`.
    switch (type) {
    case PropertyType::Bool:
        return sqlite3_column_int64(m_statement, column) != 0;
    case PropertyType::String:
        return text(column);
    case PropertyType::Int:
        return static_cast<std::int64_t>(sqlite3_column_int64(m_statement, column));
    case PropertyType::Double:
        return real(column);
    case PropertyType::Date:
        return Foundation::Date::fromTimeIntervalSinceReferenceDate(real(column));
    }
    return {};
}

std::unique_ptr<Connection> Connection::open(const std::filesystem::path& path, Foundation::Error& error)
{
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int result = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (result != SQLITE_OK) {
        // A failed open usually still yields a handle, which has to be closed. Its message is
        // copied first, since closing frees it.
        std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(result);
        sqlite3_close_v2(handle);
        error = makeError(
            codeFor(result) == ErrorCode::damagedFile ? ErrorCode::damagedFile : ErrorCode::fileAccess,
            "cannot open " + path.string() + ": " + message);
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    // Another thread's write transaction is waited for rather than failed at once.
    sqlite3_busy_timeout(handle, 5000);
    // Pages enough for a long list's records to stay read between the scans of one screen's update
    // (the engine's default holds 2 MB), so each scan does not read the file again.
    sqlite3_exec(handle, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    // Until the file is accepted, closing the connection must not fold a write-ahead log lying
    // beside it into the file: a refused store stays exactly as it was, its log beside it.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::unique_ptr<Connection>(new Connection(handle));
}

Connection::Connection(sqlite3* handle)
    : m_handle(handle)
{ }

Connection::~Connection()
{
    // Statements are finalized first; otherwise `sqlite3_close_v2` would keep the handle alive
    // until the last of them is gone.
    clearStatementCache();
    sqlite3_close_v2(m_handle);
}

void Connection::acceptFile()
{
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void Connection::clearStatementCache()
{
    // No borrowed Statement may be alive here, since its destructor would reset a finalized
    // handle.
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
}

std::optional<Statement> Connection::prepare(const std::string& sql, Foundation::Error& error)
{
    auto found = m_statements.find(sql);
    bool cached = found != m_statements.end();
    if (cached && !m_inUse.count(found->second))
        return Statement(*this, found->second, false);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_handle, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT,
            &statement, nullptr)
        != SQLITE_OK) {
        error = lastError("preparing a statement");
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    // The cache slot for this SQL is taken by the handle in use, so the second one belongs to its
    // Statement and is finalized with it.
    if (cached)
        return Statement(*this, statement, true);
    m_statements.emplace(sql, statement);
    return Statement(*this, statement, false);
}

std::optional<Foundation::Error> Connection::execute(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        return lastError("running a statement");
    }
    return std::nullopt;
}

std::optional<Foundation::Error> Connection::execute(
    const std::string& sql, const std::vector<Value>& arguments)
{
    Foundation::Error error;
    auto statement = prepare(sql, error);
    if (!statement)
        return error;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), arguments[i]);
    // Rows are discarded. A failed bind makes the first `step` return false, so it too comes out
    // through `error()`.
    while (statement->step()) { }
    return statement->error();
}

Foundation::Error Connection::lastError(const std::string& context) const
{
    // This reads the handle's most recent result, so it must be called before anything else runs
    // on the connection.
    int result = sqlite3_extended_errcode(m_handle);
    return makeError(codeFor(result), context + ": " + sqlite3_errmsg(m_handle));
}

std::int64_t Connection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_handle);
}
int Connection::changes() const
{
    return sqlite3_changes(m_handle);
}

std::string Connection::quoted(const std::string& identifier)
{
    std::string result = "\"";
    for (char c : identifier) {
        // A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + "\"";
}

} // namespace ObjectStore
