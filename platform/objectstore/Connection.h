#pragma once

// One SQLite connection with a cache of prepared statements. Values only ever reach SQL as bound
// parameters; the SQL texts are built from declared class and field names alone.
#include "platform/foundation/Error.h"
#include "platform/objectstore/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ObjectStore {

class Connection;

// A prepared statement borrowed from the connection's cache; it is reset when it goes out of scope.
class Statement {
public:
    Statement(Connection&, sqlite3_stmt*, bool owned);
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values in order, from parameter 1.
    void bind(int index, const Value&);
    // True while there is a row to read; a failure ends the rows and is kept in `error`.
    bool step();
    const std::optional<Foundation::Error>& error() const { return m_error; }

    int columnCount() const;
    // The kind of value stored in the column of this row (an engine type code).
    int columnType(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    // The text in place, valid until the next step or the end of the statement.
    std::string_view textView(int column) const;
    bool isNull(int column) const;
    Value value(int column, PropertyType) const;

private:
    Connection* m_connection { nullptr };
    sqlite3_stmt* m_statement { nullptr };
    // Not from the cache (the cached one was in use); finalized at the end.
    bool m_owned { false };
    std::optional<Foundation::Error> m_error;
};

class Connection {
public:
    // The connection leaves the file's write-ahead log alone when it closes until `acceptFile`.
    static std::unique_ptr<Connection> open(const std::filesystem::path&, Foundation::Error& error);
    ~Connection();

    // A statement of the cache, or the preparation error.
    std::optional<Statement> prepare(const std::string& sql, Foundation::Error& error);
    // Runs a statement without results (or whose results are not needed).
    std::optional<Foundation::Error> execute(const std::string& sql);
    // Runs a statement with bound values to completion.
    std::optional<Foundation::Error> execute(const std::string& sql, const std::vector<Value>& arguments);

    // The error the engine reports for its last failure, as an ObjectStore error.
    Foundation::Error lastError(const std::string& context) const;
    std::int64_t lastInsertRowid() const;
    int changes() const;
    sqlite3* handle() const { return m_handle; }

    // The file passed every check and is this program's store: from now on the last connection to
    // close folds the write-ahead log into it, as usual.
    void acceptFile();
    // Forgets cached statements (their tables changed shape).
    void clearStatementCache();

    static std::string quoted(const std::string& identifier);

private:
    friend class Statement;
    explicit Connection(sqlite3*);
    sqlite3* m_handle { nullptr };
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
    std::unordered_set<sqlite3_stmt*> m_inUse;
};

} // namespace ObjectStore
