/*
 * Keeps one open instance per file and thread, and maps table rows to shared Record objects. Each
 * class's `live` map holds weak references by row id, so a row already held by someone is handed
 * out as the same object. A change runs through `beginWrite`, then `add`, `deleteObject` or
 * `updateField`, then `commitWrite`; the first failure recorded on the way turns the commit into a
 * rollback. Own changes raise `m_version` directly, while commits by other connections are noticed
 * through `dataVersion` and make the live records read the file again.
 */
#include "platform/objectstore/Database.h"

#include "platform/foundation/FileManager.h"
#include "platform/objectstore/CollectionObserver.h"
#include "platform/objectstore/Connection.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/ObjectStoreError.h"
#include "platform/objectstore/Query.h"
#include "platform/objectstore/Record.h"
#include "platform/objectstore/StoreFile.h"

#include <set>
#include <system_error>

namespace ObjectStore {

using Foundation::Error;

namespace {

// One instance per file and thread.
thread_local std::unordered_map<std::string, std::shared_ptr<Database>> t_instances;

std::string sqlName(const std::string& identifier)
{
    return Connection::quoted(identifier);
}

std::optional<Error> validate(const Configuration& configuration)
{
    std::set<std::string> classNames;
    for (auto* schema : configuration.objectTypes) {
        if (!schema)
            return makeError(ErrorCode::invalidSchema, "a record class is missing from the configuration");
        if (auto error = schema->validate())
            return error;
        // `m_tables` is keyed by class name, and its `emplace` would silently ignore a second
        // schema with the same name.
        if (!classNames.insert(schema->className()).second)
            return makeError(
                ErrorCode::invalidSchema, schema->className() + " is named twice in the configuration");
    }
    return std::nullopt;
}

bool sameClasses(const Configuration& a, const Configuration& b)
{
    if (a.objectTypes.size() != b.objectTypes.size())
        return false;
    // Names are compared position by position, so the same classes listed in another order count
    // as different.
    for (std::size_t i = 0; i < a.objectTypes.size(); ++i) {
        if (a.objectTypes[i]->className() != b.objectTypes[i]->className())
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<Database> Database::open(Error* error)
{
    return open(Configuration::defaultConfiguration(), error);
}

std::shared_ptr<Database> Database::open(const Configuration& configuration, Error* error)
{
    auto fail = [&](Error failure) -> std::shared_ptr<Database> {
        if (error)
            *error = std::move(failure);
        return nullptr;
    };
    std::error_code ignored;
    // The path is made absolute and normalized because it is the map key: data/../a.sqlite and
    // a.sqlite must find the same instance.
    auto path = std::filesystem::absolute(configuration.filePath, ignored).lexically_normal();
    auto found = t_instances.find(path.string());
    if (found != t_instances.end()) {
        auto& existing = found->second->m_configuration;
        // An open instance keeps the schema it was opened with. A request for another version or
        // class list is refused rather than served with tables that do not match.
        if (existing.schemaVersion != configuration.schemaVersion || !sameClasses(existing, configuration)) {
            return fail(makeError(ErrorCode::migrationRequired,
                path.string() + " is already open on this thread with another schema"));
        }
        return found->second;
    }
    // Validation comes before the directory is created, so a bad schema leaves nothing on disk.
    if (auto failure = validate(configuration))
        return fail(*failure);
    if (auto directoryError = Foundation::FileManager::defaultManager().createDirectory(path.parent_path()))
        return fail(makeError(ErrorCode::fileAccess,
            "cannot create " + path.parent_path().string() + ": " + directoryError->localizedDescription));

    Error failure;
    auto connection = Connection::open(path, failure);
    if (!connection)
        return fail(failure);
    if (auto prepared = StoreFile::prepare(*connection, configuration))
        return fail(makeError(
            static_cast<ErrorCode>(prepared->code), path.string() + ": " + prepared->localizedDescription));
    // This must follow a successful `prepare`. On the earlier returns the connection closes
    // without it and leaves the write-ahead log as it was.
    connection->acceptFile();

    Configuration opened = configuration;
    opened.filePath = path;
    auto database = std::shared_ptr<Database>(new Database(std::move(opened), std::move(connection)));
    // The map holds a strong reference, so the instance stays open at least until its thread ends,
    // even when every caller has let go of it.
    t_instances[path.string()] = database;
    return database;
}

Database::Database(Configuration configuration, std::unique_ptr<Connection> connection)
    : m_configuration(std::move(configuration))
    , m_connection(std::move(connection))
{
    // The SQL for each class is built once. A class Item with fields name and count gets INSERT
    // INTO "Item" ("name", "count") VALUES (?, ?), and updateSQL[1] sets "count". Columns follow
    // the order of `properties()`, which `add`, `record` and `reload` rely on when they index
    // `m_values`.
    for (auto* schema : m_configuration.objectTypes) {
        Table table;
        table.schema = schema;
        auto name = sqlName(schema->className());
        std::string columns;
        std::string placeholders;
        for (auto& property : schema->properties()) {
            columns += (columns.empty() ? "" : ", ") + sqlName(property.name);
            placeholders += placeholders.empty() ? "?" : ", ?";
            table.updateSQL.push_back(
                "UPDATE " + name + " SET " + sqlName(property.name) + " = ? WHERE _id = ?");
        }
        // A class without fields selects `_id`, so the statement stays valid and still shows
        // whether the row exists. The insert uses DEFAULT VALUES for the same reason, as an empty
        // column list is not valid SQL.
        table.selectSQL = "SELECT " + (columns.empty() ? std::string("_id") : columns) + " FROM " + name
            + " WHERE _id = ?";
        table.insertSQL = columns.empty()
            ? "INSERT INTO " + name + " DEFAULT VALUES"
            : "INSERT INTO " + name + " (" + columns + ") VALUES (" + placeholders + ")";
        table.deleteSQL = "DELETE FROM " + name + " WHERE _id = ?";
        m_tables.emplace(schema->className(), std::move(table));
    }
    // Taking the starting value here keeps the first refresh from reloading for commits made
    // before the instance was opened.
    m_dataVersion = dataVersion();
}

Database::~Database()
{
    if (m_transaction)
        m_connection->execute("ROLLBACK");
}

Database::Table* Database::table(const std::string& className)
{
    auto found = m_tables.find(className);
    return found == m_tables.end() ? nullptr : &found->second;
}

Results<Record> Database::objects(const ObjectSchema& schema)
{
    // Failures travel inside the returned query, so the caller gets a Results object in every
    // case.
    if (!isOwnerThread())
        return Results<Record>(std::make_shared<Query>(
            makeError(ErrorCode::wrongThread, "a database instance is used on another thread")));
    if (!table(schema.className())) {
        return Results<Record>(std::make_shared<Query>(makeError(
            ErrorCode::objectTypeNotInSchema, schema.className() + " is not a class of this database")));
    }
    refresh();
    return Results<Record>(std::make_shared<Query>(shared_from_this(), schema, Predicate(), std::nullopt));
}

// MARK: Write transactions

std::optional<Error> Database::write(const std::function<void()>& block)
{
    if (auto error = beginWrite())
        return error;
    block();
    // The block may have ended the transaction itself, for example with `cancelWrite`. Nothing is
    // left to commit then, and that counts as success.
    if (!m_transaction)
        return std::nullopt;
    return commitWrite();
}

std::optional<Error> Database::beginWrite()
{
    if (!isOwnerThread())
        return makeError(ErrorCode::wrongThread, "a database instance is used on another thread");
    if (m_transaction)
        return makeError(ErrorCode::alreadyInWriteTransaction, "a write transaction is already open");
    // IMMEDIATE takes the write lock now, so a competing writer is waited for here and not in the
    // middle of the block. Once it is held, no other connection can commit until this transaction
    // ends.
    if (auto error = m_connection->execute("BEGIN IMMEDIATE"))
        return error;
    // From here on `refresh` returns early, which is why `refreshIfChanged` is called directly
    // below.
    m_transaction = std::make_unique<Transaction>();
    // The write starts from the latest committed state, whoever committed it.
    refreshIfChanged();
    return std::nullopt;
}

std::optional<Error> Database::commitWrite()
{
    if (!m_transaction)
        return makeError(ErrorCode::notInWriteTransaction, "no write transaction is open");
    // A failed change prevents the commit even if the block ignored the error it returned. The
    // failure is copied because `rollback` destroys the transaction that holds it.
    if (m_transaction->failure) {
        auto failure = m_transaction->failure;
        rollback();
        return failure;
    }
    // A COMMIT that fails can leave the transaction open in SQLite, so it is rolled back
    // explicitly.
    if (auto error = m_connection->execute("COMMIT")) {
        rollback();
        return error;
    }
    // The flag is read before the transaction is dropped, and the transaction is dropped before
    // observers are told, so that a refresh of this instance is no longer skipped. A write that
    // changed nothing notifies no one.
    bool changed = m_transaction->changed;
    m_transaction.reset();
    if (changed)
        CollectionObserver::didCommit();
    return std::nullopt;
}

void Database::cancelWrite()
{
    if (m_transaction && isOwnerThread())
        rollback();
}

void Database::rollback()
{
    // The file is rolled back first, because the reload at the end must read the restored rows.
    m_connection->execute("ROLLBACK");
    auto transaction = std::move(m_transaction);
    ++m_version;
    // Records deleted in the transaction exist again; records added in it are unmanaged again and
    // keep their values; every other record reads the file again.
    for (auto& record : transaction->deleted) {
        // Deleted records are handled before added ones because a record added and then deleted is
        // in both lists. It is put back into `live` here and taken out again below. In the
        // opposite order it would end up in `live` under id 0.
        record->m_invalidated = false;
        if (auto* table = this->table(record->objectSchema().className()))
            table->live[record->m_id] = record;
    }
    for (auto& record : transaction->added) {
        if (auto* table = this->table(record->objectSchema().className()))
            table->live.erase(record->m_id);
        record->m_database.reset();
        record->m_id = 0;
        record->m_invalidated = false;
    }
    reloadLiveRecords();
}

std::optional<Error> Database::checkWritable(const char* operation)
{
    if (!isOwnerThread())
        return makeError(ErrorCode::wrongThread,
            std::string(operation) + ": a database instance is used on another thread");
    if (!m_transaction)
        return makeError(
            ErrorCode::notInWriteTransaction, std::string(operation) + " outside a write transaction");
    // After the first failure every later change returns that same error without touching the
    // file, since the transaction can no longer commit.
    if (m_transaction->failure)
        return m_transaction->failure;
    return std::nullopt;
}

std::optional<Error> Database::failed(Error error)
{
    // Only the first failure is kept for `commitWrite`; the caller still gets its own error.
    if (m_transaction && !m_transaction->failure)
        m_transaction->failure = error;
    return error;
}

std::optional<Error> Database::add(const std::shared_ptr<Record>& record)
{
    if (auto error = checkWritable("add"))
        return error;
    if (!record)
        return failed(makeError(ErrorCode::invalidatedObject, "add: no record"));
    // Adding a record that this instance already manages succeeds and does nothing.
    if (record->m_database.get() == this && !record->m_invalidated)
        return std::nullopt;
    // A record that still has a database here was either deleted or is managed by another
    // instance; the invalidated flag picks the error code.
    if (record->m_database) {
        return failed(makeError(
            record->m_invalidated ? ErrorCode::invalidatedObject : ErrorCode::objectBelongsToAnotherDatabase,
            "add: the " + record->objectSchema().className()
                + " record was deleted or belongs to another database instance"));
    }
    auto* table = this->table(record->objectSchema().className());
    if (!table) {
        return failed(makeError(ErrorCode::objectTypeNotInSchema,
            record->objectSchema().className() + " is not a class of this database"));
    }
    Error error;
    auto insert = m_connection->prepare(table->insertSQL, error);
    if (!insert)
        return failed(error);
    // SQL parameters count from 1, so field 0 goes to parameter 1.
    for (std::size_t i = 0; i < record->m_values.size(); ++i)
        insert->bind(static_cast<int>(i + 1), record->m_values[i]);
    // An insert yields no row, so the result of `step` says nothing; the error is checked instead.
    insert->step();
    if (insert->error()) {
        auto failure = *insert->error();
        if (hasCode(failure, ErrorCode::duplicatePrimaryKey)) {
            auto key = record->objectSchema().primaryKeyIndex();
            failure.localizedDescription = "a " + record->objectSchema().className()
                + " with the primary key "
                + (key ? valueDescription(record->m_values[*key]) : std::string("?")) + " is already stored";
        }
        return failed(failure);
    }
    // The record is tied to the database only after the insert succeeded, so a refused one stays
    // unmanaged. The row id must be read before another insert runs on this connection.
    record->m_id = m_connection->lastInsertRowid();
    record->m_database = shared_from_this();
    record->m_invalidated = false;
    remember(*table, record);
    // The list also holds the record strongly until the transaction ends, so `rollback` can detach
    // it even if the caller has released it.
    m_transaction->added.push_back(record);
    m_transaction->changed = true;
    ++m_version;
    return std::nullopt;
}

std::optional<Error> Database::deleteObject(const std::shared_ptr<Record>& record)
{
    if (auto error = checkWritable("delete"))
        return error;
    // A null record and one that was never added are refused here too, with the same code.
    if (!record || record->m_database.get() != this)
        return failed(makeError(ErrorCode::objectBelongsToAnotherDatabase,
            "delete: the record is not stored through this instance"));
    if (record->m_invalidated)
        return failed(makeError(ErrorCode::invalidatedObject, "delete: the record was already deleted"));
    // The table is not checked for null: a record managed by this instance was added or read
    // through one of its tables.
    auto* table = this->table(record->objectSchema().className());
    if (auto error = m_connection->execute(table->deleteSQL, { record->m_id }))
        return failed(*error);
    // The id and database stay set, so `rollback` can put the record back under its old id. They
    // also make `add` refuse a deleted record.
    record->m_invalidated = true;
    table->live.erase(record->m_id);
    m_transaction->deleted.push_back(record);
    m_transaction->changed = true;
    ++m_version;
    return std::nullopt;
}

std::optional<Error> Database::updateField(Record& record, std::size_t index, const Value& value)
{
    if (auto error = checkWritable("changing a stored record"))
        return error;
    // Only the file is written here; `m_values` is left alone. `index` is the field's position in
    // the schema and must be below `updateSQL.size()`.
    auto* table = this->table(record.objectSchema().className());
    if (auto error = m_connection->execute(table->updateSQL[index], { value, record.m_id }))
        return failed(*error);
    m_transaction->changed = true;
    ++m_version;
    return std::nullopt;
}

// MARK: Records of rows

void Database::remember(Table& table, const std::shared_ptr<Record>& record)
{
    table.live[record->m_id] = record;
    // Released records leave expired entries behind; sweep them now and then.
    if (table.live.size() >= table.purgeAt) {
        std::erase_if(table.live, [](auto& entry) { return entry.second.expired(); });
        // The next sweep waits until the map has doubled, so its cost is spread over many
        // additions. With 50 entries left it comes at 100; with 10 left, at 64.
        table.purgeAt = std::max<std::size_t>(64, table.live.size() * 2);
    }
}

std::shared_ptr<Record> Database::record(Table& table, std::int64_t id)
{
    auto found = table.live.find(id);
    if (found != table.live.end()) {
        // An expired entry falls through to a fresh read, and `remember` then overwrites it.
        if (auto record = found->second.lock())
            return record;
    }
    auto record = table.schema->makeRecord();
    // The id is set before `reload`, which selects by it. The database is attached only once the
    // row was found.
    record->m_id = id;
    if (!reload(table, *record))
        return nullptr;
    record->m_database = shared_from_this();
    remember(table, record);
    return record;
}

std::shared_ptr<Record> Database::record(Table& table, std::int64_t id, const Statement& row, int firstColumn)
{
    auto found = table.live.find(id);
    // When the record is already alive it is returned as it is, and the row's columns are not
    // copied into it.
    if (found != table.live.end()) {
        if (auto record = found->second.lock())
            return record;
    }
    auto record = table.schema->makeRecord();
    record->m_id = id;
    auto& properties = table.schema->properties();
    // The row must hold the fields in schema order. With `firstColumn` 1, field 2 is read from
    // column 3.
    for (std::size_t i = 0; i < properties.size(); ++i)
        record->m_values[i] = row.value(firstColumn + static_cast<int>(i), properties[i].type);
    record->m_database = shared_from_this();
    remember(table, record);
    return record;
}

bool Database::reload(Table& table, Record& record)
{
    Error error;
    auto select = m_connection->prepare(table.selectSQL, error);
    if (!select)
        return false;
    select->bind(1, record.m_id);
    // The values are replaced only when a row came back; otherwise the record keeps what it had.
    if (!select->step())
        return false;
    auto& properties = table.schema->properties();
    for (std::size_t i = 0; i < properties.size(); ++i)
        record.m_values[i] = select->value(static_cast<int>(i), properties[i].type);
    return true;
}

void Database::reloadLiveRecords()
{
    for (auto& [name, table] : m_tables) {
        for (auto entry = table.live.begin(); entry != table.live.end();) {
            auto record = entry->second.lock();
            // The iterator advances only past records that were read again. Expired entries and
            // records without a row are erased, and `erase` returns the next position, so the loop
            // stays valid.
            if (record && reload(table, *record)) {
                ++entry;
                continue;
            }
            if (record)
                record->m_invalidated = true;
            entry = table.live.erase(entry);
        }
    }
}

// MARK: Refreshing

std::int64_t Database::dataVersion()
{
    Error error;
    auto statement = m_connection->prepare("PRAGMA data_version", error);
    // SQLite changes this number when another connection commits, not for this connection's own
    // writes. If it cannot be read, the last known value is returned, which callers take as no
    // change.
    if (!statement || !statement->step())
        return m_dataVersion;
    return statement->integer(0);
}

void Database::refresh()
{
    // During a write there is nothing to fetch: `beginWrite` has already refreshed, and the write
    // lock keeps other commits out.
    if (!isOwnerThread() || m_transaction)
        return;
    refreshIfChanged();
}

void Database::refreshThreadInstances()
{
    for (auto& [path, database] : t_instances)
        database->refresh();
}

void Database::refreshIfChanged()
{
    auto current = dataVersion();
    // Only a difference matters: with 7 remembered and 8 read, the version rises and the live
    // records are read again; with 7 read, nothing happens.
    if (current == m_dataVersion)
        return;
    m_dataVersion = current;
    ++m_version;
    reloadLiveRecords();
}

} // namespace ObjectStore
