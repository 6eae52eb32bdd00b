#pragma once

// One thread's instance of a database file. Each thread gets its own instance (and its own SQLite
// connection) per file, and the records read through it belong to that thread. Changes happen only
// inside a write transaction, which commits all of its changes or none.
#include "platform/foundation/Error.h"
#include "platform/objectstore/Configuration.h"
#include "platform/objectstore/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ObjectStore {

class Connection;
class ObjectSchema;
class Predicate;
class Query;
class Record;
class Statement;
template <typename T> class Results;

class Database : public std::enable_shared_from_this<Database> {
public:
    // This thread's instance for the configuration's file, opened (and created, updated or migrated)
    // on first use. On failure: nullptr, the reason in `error` when given, and the file left exactly
    // as it was; nothing is ever deleted or overwritten to make an open succeed.
    static std::shared_ptr<Database> open(
        const Configuration& configuration, Foundation::Error* error = nullptr);
    // With the default configuration.
    static std::shared_ptr<Database> open(Foundation::Error* error = nullptr);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const Configuration& configuration() const { return m_configuration; }
    const std::filesystem::path& filePath() const { return m_configuration.filePath; }

    // Every stored record of the class, in the order they were added; live (see Results).
    template <typename T> Results<T> objects();

    // Runs the block in one write transaction and commits it. When any change inside fails, or the
    // commit fails, everything the block did is rolled back and the first failure is returned.
    std::optional<Foundation::Error> write(const std::function<void()>& block);
    std::optional<Foundation::Error> beginWrite();
    std::optional<Foundation::Error> commitWrite();
    void cancelWrite();
    bool isInWriteTransaction() const { return m_transaction != nullptr; }

    // Inside a write transaction. Adding makes the record managed by this instance; a record whose
    // primary key is already stored is refused (and the transaction will roll back).
    std::optional<Foundation::Error> add(const std::shared_ptr<Record>& record);
    template <typename T>
    std::optional<Foundation::Error> add(const std::vector<std::shared_ptr<T>>& records);
    // Deleting invalidates the record: later reads give no value, writes are refused.
    std::optional<Foundation::Error> deleteObject(const std::shared_ptr<Record>& record);
    template <typename T>
    std::optional<Foundation::Error> deleteObjects(const std::vector<std::shared_ptr<T>>& records);
    template <typename T> std::optional<Foundation::Error> deleteObjects(const Results<T>& results);

    // Brings this instance to the latest committed state, so its records and results see what other
    // threads and processes wrote. Happens by itself when a query is made and when a write begins, and
    // on the main thread after every commit of this process.
    void refresh();
    // Refreshes every instance of the calling thread; the main queue does this after each commit,
    // so the main thread's records and results follow other threads' writes.
    static void refreshThreadInstances();

    bool isOwnerThread() const { return std::this_thread::get_id() == m_thread; }

private:
    friend class Record;
    friend class Query;
    friend class CollectionObserver;

    struct Table {
        const ObjectSchema* schema { nullptr };
        std::unordered_map<std::int64_t, std::weak_ptr<Record>> live;
        std::size_t purgeAt { 64 };
        std::string selectSQL; // the fields of one row, by _id
        std::string insertSQL;
        std::string deleteSQL;
        std::vector<std::string> updateSQL; // one per field
    };
    struct Transaction {
        std::optional<Foundation::Error> failure;
        std::vector<std::shared_ptr<Record>> added;
        std::vector<std::shared_ptr<Record>> deleted;
        bool changed { false };
    };

    Database(Configuration, std::unique_ptr<Connection>);

    Results<Record> objects(const ObjectSchema&);
    Table* table(const std::string& className);
    std::optional<Foundation::Error> checkWritable(const char* operation);
    std::optional<Foundation::Error> failed(Foundation::Error);
    // Called by a managed record's setValue.
    std::optional<Foundation::Error> updateField(Record&, std::size_t index, const Value&);

    // The managed record of a row: the one already alive on this instance, or a new one read from
    // the file; nullptr when the row is gone.
    std::shared_ptr<Record> record(Table&, std::int64_t id);
    // The same, with the row's fields already read by a statement, from column `firstColumn` on.
    std::shared_ptr<Record> record(Table&, std::int64_t id, const Statement& row, int firstColumn);
    void remember(Table&, const std::shared_ptr<Record>&);
    bool reload(Table&, Record&);
    void reloadLiveRecords();
    void refreshIfChanged();
    void rollback();
    std::int64_t dataVersion();

    Configuration m_configuration;
    std::unique_ptr<Connection> m_connection;
    std::thread::id m_thread { std::this_thread::get_id() };
    std::unordered_map<std::string, Table> m_tables;
    std::unique_ptr<Transaction> m_transaction;
    // Rises with every change this instance makes or sees; live results re-evaluate when it moved.
    std::uint64_t m_version { 1 };
    std::int64_t m_dataVersion { 0 };
};

} // namespace ObjectStore

#include "platform/objectstore/Results.h"
