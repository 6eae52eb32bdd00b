/*
 * Gives tests a sample record type, a configuration that stores it, and raw access to files on
 * disk. Note's schema ties the parts together: its factories build notes with it, its accessors go
 * by the property names it lists, and noteConfiguration hands a pointer to it to the store, with a
 * file in the sandbox's documents folder. writeFile and readBytes go around the object store,
 * through SQLite and plain file reads.
 */
#pragma once

// Record classes and file helpers shared by the object store's tests.
#include "platform/foundation/Sandbox.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/Record.h"

#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace ObjectStoreTests {

using namespace ObjectStore;

// A record with one field of each kind and a text primary key.
class Note : public Record {
public:
    static const ObjectSchema& schema()
    {
        // Built on the first call and shared from then on, so its address stays valid for the
        // pointer in noteConfiguration. The lambda must not run during this initialisation,
        // because create() calls schema() again.
        static const ObjectSchema schema("Note",
            {
                { "identifier", PropertyType::String, std::string() },
                { "title", PropertyType::String, std::string("Untitled") },
                { "pinned", PropertyType::Bool, true },
                { "rank", PropertyType::Int, std::int64_t(0), true },
                { "weight", PropertyType::Double, 1.5 },
                { "created", PropertyType::Date },
            },
            "identifier", { "preview" }, [] { return create(); });
        return schema;
    }
    // Uses new directly because std::make_shared cannot reach the private constructor.
    static std::shared_ptr<Note> create() { return std::shared_ptr<Note>(new Note()); }
    static std::shared_ptr<Note> create(const std::string& identifier, std::int64_t rank = 0)
    {
        auto note = create();
        note->setValue("identifier", identifier);
        note->setValue("rank", rank);
        return note;
    }

    std::string identifier() const { return stringValue("identifier"); }
    std::string title() const { return stringValue("title"); }
    std::int64_t rank() const { return integerValue("rank"); }
    void setTitle(const std::string& title) { assign("title", title); }
    void setRank(std::int64_t rank) { assign("rank", rank); }

private:
    Note()
        : Record(schema())
    { }
};

inline Configuration noteConfiguration(std::uint64_t version = 1, MigrationBlock migration = {})
{
    Configuration configuration;
    configuration.filePath = Foundation::Sandbox::documents() / "notes.sqlite";
    configuration.schemaVersion = version;
    configuration.migrationBlock = std::move(migration);
    configuration.objectTypes = { &Note::schema() };
    return configuration;
}

// Runs SQL on a file directly, as an older program (or a damaged disk) would have left it.
inline void writeFile(const std::filesystem::path& path, const std::string& sql)
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    char* message = nullptr;
    if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before sqlite3_free releases the buffer it comes from.
        std::string text = message ? message : "?";
        sqlite3_free(message);
        sqlite3_close(handle);
        throw std::runtime_error("fixture SQL failed: " + text);
    }
    sqlite3_close(handle);
}

inline std::string readBytes(const std::filesystem::path& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty string as an empty one.
    if (!file)
        return {};
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    // A file of 10000 bytes arrives as 4096, 4096 and 1808 bytes, and the next read returns 0 and
    // ends the loop.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

} // namespace ObjectStoreTests
