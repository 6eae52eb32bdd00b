/*
 * Brings a database file to the shape and schema version the configuration declares, or refuses
 * it. prepare is the entry: it makes the checks that need no write, sets the journal modes, then
 * runs updateInTransaction between BEGIN and COMMIT. The stored version picks the path there: none
 * creates the tables, an equal one adds what is absent, an older one migrates, a newer one is an
 * error. The helpers return the first failure and leave undoing to prepare, whose rollback takes
 * back all their steps together.
 */
#include "platform/objectstore/StoreFile.h"

#include "platform/objectstore/Configuration.h"
#include "platform/objectstore/Connection.h"
#include "platform/objectstore/Migration.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/ObjectStoreError.h"

#include <algorithm>
#include <set>

namespace ObjectStore {

namespace {

using Foundation::Error;

// Table and column names cannot be bound as parameters in SQL, so they go into the statement text
// and must be quoted.
std::string sqlName(const std::string& identifier)
{
    return Connection::quoted(identifier);
}

// The set also holds SQLite's own tables, whose names begin with sqlite_; readVersion allows for
// them.
std::optional<std::set<std::string>> tableNames(Connection& connection, Error& error)
{
    auto statement = connection.prepare("SELECT name FROM sqlite_master WHERE type = 'table'", error);
    if (!statement)
        return std::nullopt;
    std::set<std::string> names;
    while (statement->step())
        names.insert(statement->text(0));
    // step gives false both at the end of the rows and on a failure, so the error has to be asked
    // for, or a partial list would pass as complete.
    if (statement->error()) {
        error = *statement->error();
        return std::nullopt;
    }
    return names;
}

// The stored version; none for a file without any table (a new file).
std::optional<Error> readVersion(Connection& connection, std::optional<std::uint64_t>& version)
{
    version.reset();
    Error error;
    auto tables = tableNames(connection, error);
    if (!tables)
        return error;
    if (!tables->count(StoreFile::metadataTable)) {
        // True for an empty set as well, so a file with no tables counts as new. A single foreign
        // table is enough to refuse the file, which keeps other programs' databases from being
        // written to.
        bool onlyInternal = std::all_of(
            tables->begin(), tables->end(), [](auto& name) { return name.rfind("sqlite_", 0) == 0; });
        if (onlyInternal)
            return std::nullopt;
        return makeError(
            ErrorCode::damagedFile, "the file is a database, but not one of this program's object stores");
    }
    auto statement = connection.prepare(
        std::string("SELECT value FROM ") + StoreFile::metadataTable + " WHERE key = 'schemaVersion'", error);
    if (!statement)
        return error;
    if (statement->step())
        version = static_cast<std::uint64_t>(statement->integer(0));
    if (statement->error())
        return statement->error();
    if (!version)
        return makeError(ErrorCode::damagedFile, "the file does not say which schema version it holds");
    return std::nullopt;
}

// The key column is the table's primary key, so OR REPLACE overwrites the one schemaVersion row
// instead of adding a second. readVersion casts the signed number back to unsigned.
std::optional<Error> writeVersion(Connection& connection, std::uint64_t version)
{
    return connection.execute(std::string("INSERT OR REPLACE INTO ") + StoreFile::metadataTable
            + " (key, value) VALUES ('schemaVersion', ?)",
        { static_cast<std::int64_t>(version) });
}

std::optional<Error> createIndexes(Connection& connection, const ObjectSchema& schema)
{
    for (auto& property : schema.properties()) {
        if (!property.indexed)
            continue;
        // Index names share one namespace across the whole database file, hence the class name in
        // them: field name of class Item gives objectstore_index_Item_name.
        auto name = "objectstore_index_" + schema.className() + "_" + property.name;
        if (auto error = connection.execute("CREATE INDEX IF NOT EXISTS " + sqlName(name) + " ON "
                + sqlName(schema.className()) + " (" + sqlName(property.name) + ")"))
            return error;
    }
    return std::nullopt;
}

std::optional<Error> createFile(Connection& connection, const Configuration& configuration)
{
    if (auto error = connection.execute(std::string("CREATE TABLE ") + StoreFile::metadataTable
            + " (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"))
        return error;
    for (auto* schema : configuration.objectTypes) {
        if (auto error = connection.execute(StoreFile::createTableSQL(*schema)))
            return error;
        if (auto error = createIndexes(connection, *schema))
            return error;
    }
    return writeVersion(connection, configuration.schemaVersion);
}

// Compares names and types and ignores column order. Equal counts plus a match for each column
// mean that neither side has a field the other lacks, because a table cannot hold the same column
// name twice. A column whose declared type is not recognised has no type and never matches.
bool columnsMatch(const std::vector<StoreFile::Column>& columns, const ObjectSchema& schema)
{
    std::vector<StoreFile::Column> fields;
    for (auto& column : columns) {
        if (column.name != "_id")
            fields.push_back(column);
    }
    if (fields.size() != schema.properties().size())
        return false;
    for (auto& field : fields) {
        auto index = schema.indexOf(field.name);
        if (!index || field.type != schema.properties()[*index].type)
            return false;
    }
    return true;
}

// Same version: the file must hold exactly the declared fields.
std::optional<Error> checkCurrentFields(Connection& connection, const Configuration& configuration)
{
    Error error;
    auto tables = tableNames(connection, error);
    if (!tables)
        return error;
    for (auto* schema : configuration.objectTypes) {
        // A class without a table is no mismatch; completeCurrentFile creates the table later.
        if (!tables->count(schema->className()))
            continue;
        auto columns = StoreFile::columns(connection, schema->className(), error);
        // columns reports failure by an empty list, with the reason in error.
        if (columns.empty())
            return error;
        if (!columnsMatch(columns, *schema)) {
            return makeError(ErrorCode::migrationRequired,
                "the fields of " + schema->className()
                    + " in the file differ from the declared ones at schema version "
                    + std::to_string(configuration.schemaVersion));
        }
    }
    return std::nullopt;
}

// Same version: classes new to the file get their tables, and every index exists.
std::optional<Error> completeCurrentFile(Connection& connection, const Configuration& configuration)
{
    // prepare has made this check already, but before the transaction began; repeating it here
    // covers a change to the file in between.
    if (auto failure = checkCurrentFields(connection, configuration))
        return failure;
    Error error;
    auto tables = tableNames(connection, error);
    if (!tables)
        return error;
    for (auto* schema : configuration.objectTypes) {
        if (!tables->count(schema->className())) {
            if (auto failure = connection.execute(StoreFile::createTableSQL(*schema)))
                return failure;
        }
        if (auto failure = createIndexes(connection, *schema))
            return failure;
    }
    return std::nullopt;
}

// Moves a class's records into a table of the new shape: kept fields keep their values, new fields
// take their defaults, removed fields are dropped. The old rows stay in the old table until the
// migration block has seen them.
std::optional<Error> rebuildTable(Connection& connection, const ObjectSchema& schema)
{
    auto oldTable = Migration::oldTableName(schema.className());
    Error error;
    auto oldColumns = StoreFile::columns(connection, schema.className(), error);
    if (oldColumns.empty())
        return error;
    if (auto failure = connection.execute(
            "ALTER TABLE " + sqlName(schema.className()) + " RENAME TO " + sqlName(oldTable)))
        return failure;
    if (auto failure = connection.execute(StoreFile::createTableSQL(schema)))
        return failure;

    std::string columns = sqlName("_id");
    // The old rowid becomes the new _id, so records keep their identity and their order.
    std::string sources = "rowid";
    std::vector<Value> defaults;
    for (auto& property : schema.properties()) {
        columns += ", " + sqlName(property.name);
        // A field is kept only if both name and type match; one whose type changed starts again
        // from its default, and the old value can be read only from the old table.
        auto kept = std::find_if(oldColumns.begin(), oldColumns.end(),
            [&](auto& column) { return column.name == property.name && column.type == property.type; });
        // Each property adds exactly one placeholder, so the defaults line up with them by
        // position. With old fields a Int, b String and new fields a Int, b Int, c Bool, the
        // sources are rowid, COALESCE(a, ?), ?, ? and three defaults are bound. COALESCE puts the
        // default where an old value is NULL, which the new NOT NULL column would reject.
        sources += kept != oldColumns.end() ? ", COALESCE(" + sqlName(property.name) + ", ?)" : ", ?";
        defaults.push_back(property.makeDefault());
    }
    return connection.execute("INSERT INTO " + sqlName(schema.className()) + " (" + columns + ") SELECT "
            + sources + " FROM " + sqlName(oldTable),
        defaults);
}

// The order matters: new tables are filled first, the migration block then runs while old and new
// tables both exist, and the old ones are dropped after it. Tables of classes the configuration
// does not list are left alone.
std::optional<Error> migrateFile(
    Connection& connection, const Configuration& configuration, std::uint64_t oldVersion)
{
    Error error;
    auto tables = tableNames(connection, error);
    if (!tables)
        return error;
    // Only classes that had a table before are listed, as only they have an old table to read and
    // to drop.
    std::vector<std::string> migrated;
    for (auto* schema : configuration.objectTypes) {
        if (tables->count(schema->className())) {
            if (auto failure = rebuildTable(connection, *schema))
                return failure;
            migrated.push_back(schema->className());
        } else if (auto failure = connection.execute(StoreFile::createTableSQL(*schema))) {
            return failure;
        }
    }
    if (configuration.migrationBlock) {
        Migration migration(connection, oldVersion, configuration.objectTypes, migrated);
        configuration.migrationBlock(migration, oldVersion);
        if (migration.error())
            return makeError(ErrorCode::migrationFailed,
                "the migration failed: " + migration.error()->localizedDescription);
    }
    // Statements cached during the block refer to the old tables.
    connection.clearStatementCache();
    for (auto& className : migrated) {
        if (auto failure = connection.execute("DROP TABLE " + sqlName(Migration::oldTableName(className))))
            return failure;
    }
    // Indexes come after the drops. A renamed table keeps its indexes under their old names, so IF
    // NOT EXISTS would find the name taken and leave the new table without one.
    for (auto* schema : configuration.objectTypes) {
        if (auto failure = createIndexes(connection, *schema))
            return failure;
    }
    return writeVersion(connection, configuration.schemaVersion);
}

// With a file at version 3 and a program at 5, migrateFile gets 3 as the old version and writes 5
// as its last step.
std::optional<Error> updateInTransaction(Connection& connection, const Configuration& configuration)
{
    std::optional<std::uint64_t> version;
    if (auto error = readVersion(connection, version))
        return error;
    if (!version)
        return createFile(connection, configuration);
    if (*version > configuration.schemaVersion) {
        return makeError(ErrorCode::newerSchema,
            "the file holds schema version " + std::to_string(*version) + ", newer than this program's "
                + std::to_string(configuration.schemaVersion));
    }
    if (*version == configuration.schemaVersion)
        return completeCurrentFile(connection, configuration);
    return migrateFile(connection, configuration, *version);
}

} // namespace

// These names are part of the file format: propertyType reads them back to learn a column's type.
// Bool and Date have names of their own so that they stay distinct from Int and Double.
const char* StoreFile::declaredType(PropertyType type)
{
    switch (type) {
    case PropertyType::Bool:
        return "BOOLEAN";
    case PropertyType::String:
        return "TEXT";
    case PropertyType::Int:
        return "INTEGER";
    case PropertyType::Double:
        return "REAL";
    case PropertyType::Date:
        return "DATE";
    }
    return "";
}

std::optional<PropertyType> StoreFile::propertyType(const std::string& declared)
{
    for (auto type : { PropertyType::Bool, PropertyType::String, PropertyType::Int, PropertyType::Double,
             PropertyType::Date }) {
        // The match is exact, including case; any other declaration yields no type.
        if (declared == declaredType(type))
            return type;
    }
    return std::nullopt;
}

std::string StoreFile::createTableSQL(const ObjectSchema& schema)
{
    // An INTEGER PRIMARY KEY column is SQLite's rowid under another name. It takes the table's one
    // primary key, so the class's own key is declared UNIQUE instead.
    std::string sql
        = "CREATE TABLE " + sqlName(schema.className()) + " (" + sqlName("_id") + " INTEGER PRIMARY KEY";
    for (auto& property : schema.properties()) {
        sql += ", " + sqlName(property.name) + " " + declaredType(property.type) + " NOT NULL";
        if (property.name == schema.primaryKey())
            sql += " UNIQUE";
    }
    return sql + ")";
}

// An empty result means failure, with the reason in error; a table that yields no columns is
// reported as damaged.
std::vector<StoreFile::Column> StoreFile::columns(
    Connection& connection, const std::string& table, Error& error)
{
    auto statement = connection.prepare("SELECT name, type FROM pragma_table_info(?)", error);
    if (!statement)
        return {};
    statement->bind(1, table);
    std::vector<Column> columns;
    while (statement->step())
        columns.push_back({ statement->text(0), propertyType(statement->text(1)) });
    if (statement->error()) {
        error = *statement->error();
        return {};
    }
    if (columns.empty())
        error = makeError(ErrorCode::damagedFile, "the table " + table + " has no columns");
    return columns;
}

// A store with damaged pages may read well enough to pass the checks above and then lose or
// garble records once written to; it is refused before anything is written.
std::optional<Error> checkPages(Connection& connection)
{
    Error error;
    // The argument 1 ends the check at the first problem found, which is enough to refuse the
    // file.
    auto statement = connection.prepare("PRAGMA quick_check(1)", error);
    if (!statement)
        return makeError(ErrorCode::damagedFile, "the file's pages cannot be checked: " + error.localizedDescription);
    // A sound file gives the single row "ok". If no row comes back, the verdict stays empty and
    // the file is refused too.
    std::string verdict = statement->step() ? statement->text(0) : "";
    if (statement->error())
        return makeError(ErrorCode::damagedFile, "the file's pages cannot be checked: "
                + statement->error()->localizedDescription);
    if (verdict != "ok")
        return makeError(ErrorCode::damagedFile, "the file has damaged pages: " + verdict);
    return std::nullopt;
}

std::optional<Error> StoreFile::prepare(Connection& connection, const Configuration& configuration)
{
    // Refusals that need no write come first, so a file this program must not touch stays untouched.
    std::optional<std::uint64_t> version;
    if (auto error = readVersion(connection, version))
        return error;
    // A new file has no version and nothing stored to check yet.
    if (version) {
        if (auto error = checkPages(connection))
            return error;
    }
    // Called for its newerSchema error, which it returns ahead of the steps that write.
    if (version && *version > configuration.schemaVersion)
        return updateInTransaction(connection, configuration);
    if (version && *version == configuration.schemaVersion) {
        if (auto error = checkCurrentFields(connection, configuration))
            return error;
    }

    // Both settings must come before BEGIN, since SQLite does not change them inside a
    // transaction.
    if (auto error = connection.execute("PRAGMA journal_mode = WAL"))
        return error;
    if (auto error = connection.execute("PRAGMA synchronous = FULL"))
        return error;
    // IMMEDIATE takes the write lock at once, so no other connection can change the file between
    // the version read and the update based on it.
    if (auto error = connection.execute("BEGIN IMMEDIATE"))
        return error;
    // Read again inside the transaction: another process may have updated the file meanwhile.
    auto error = updateInTransaction(connection, configuration);
    if (error) {
        connection.execute("ROLLBACK");
        // Statements cached during the failed update may refer to tables the rollback has just
        // removed.
        connection.clearStatementCache();
        return error;
    }
    if (auto failure = connection.execute("COMMIT")) {
        // A failed COMMIT can leave the transaction open, and the connection would then keep its
        // write lock.
        connection.execute("ROLLBACK");
        return failure;
    }
    return std::nullopt;
}

} // namespace ObjectStore
