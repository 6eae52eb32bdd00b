/*
 * Builds SQLite files in the table layouts of schema versions 8, 12 and 25, and reads tables back
 * as text for comparison. A version writer joins one script from the metadata table, the split
 * table, the shared tile table and the rows, and hands it to execute. The tables are made with
 * plain CREATE TABLE, so a writer needs a place where they do not exist yet. The helpers share
 * nothing but the files: each connection is closed before its helper returns, so the code under
 * test finds no connection of theirs open.
 */
#pragma once

// Database files as earlier versions of the application left them, written directly with SQLite.
#include "platform/objectstore/Configuration.h"

#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace DatabaseSetupFixtures {

inline std::filesystem::path defaultFile()
{
    return ObjectStore::Configuration::defaultFilePath();
}

// Opening creates the file if it is missing, so the first call also makes the store. A failing
// statement ends the script and is thrown with SQLite's own message, which stops a test from going
// on with a half-built fixture.
inline void execute(const std::string& sql, const std::filesystem::path& path = defaultFile())
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    char* message = nullptr;
    int result = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message);
    // SQLite owns the message and leaves it null on success, so it is copied before it is freed.
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(handle);
    // Thrown only after the connection is closed, so that a failure leaves no handle behind.
    if (result != SQLITE_OK)
        throw std::runtime_error("fixture SQL failed: " + text);
}

// Commits the SQL in write-ahead-log mode and leaves it in the log beside the file, as a process
// that died after its commits left it: the file itself does not change.
inline void executeIntoLog(const std::string& sql, const std::filesystem::path& path = defaultFile())
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    // Closing the last connection normally copies the log into the file and deletes the log. This
    // switch prevents that, so the log outlives the close below.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* message = nullptr;
    // The automatic checkpoint is off as well, since a long script could otherwise move pages into
    // the file while it still runs. The caller's SQL comes last, when both settings are in force.
    int result = sqlite3_exec(handle, ("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;" + sql).c_str(),
        nullptr, nullptr, &message);
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(handle);
    // The -shm file is only an index into the log. SQLite builds it anew from the log at the next
    // open, so nothing committed is lost.
    std::filesystem::remove(path.string() + "-shm");
    if (result != SQLITE_OK)
        throw std::runtime_error("fixture SQL failed: " + text);
}

// Every row of a table as text, in stored order, to compare a file before and after.
inline std::vector<std::string> rows(
    const std::string& table, const std::filesystem::path& path = defaultFile())
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> result;
    // A table that does not exist fails to prepare and gives an empty list, not an exception.
    if (sqlite3_prepare_v2(
            handle, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &statement, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The text is null for an SQL NULL and stays valid only until the next step, so it
                // is copied into the row at once. A row reads like "_id=1;isDeleted=0;uuid=U1;".
                auto text = sqlite3_column_text(statement, i);
                row += std::string(sqlite3_column_name(statement, i)) + "="
                    + (text ? reinterpret_cast<const char*>(text) : "NULL") + ";";
            }
            result.push_back(row);
        }
    }
    // The statement has to go first, because sqlite3_close refuses a connection that still has
    // one. Finalizing a null statement after a failed prepare does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return result;
}

// Used alone, as with metadata(26), this makes a store that has a version but no record tables.
inline std::string metadata(int version)
{
    return "CREATE TABLE objectstore_metadata (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO objectstore_metadata VALUES ('schemaVersion', "
        + std::to_string(version) + ");";
}

// The three layouts share this table. "index" is a keyword in SQL and must be quoted wherever it
// names the column.
inline const char* tileTable()
{
    return R"(CREATE TABLE "KaselImage" ("_id" INTEGER PRIMARY KEY, "isDeleted" BOOLEAN NOT NULL, "uuid" TEXT NOT NULL,
        "localIdentifier" TEXT NOT NULL UNIQUE, "index" INTEGER NOT NULL, "assetCreationDate" DATE NOT NULL);)";
}

// Schema version 8: no location text, location switch, modification date or watermark yet.
inline void writeVersion8WithThreeSplits()
{
    std::string sql = metadata(8) + R"(
        CREATE TABLE "Kasel" ("_id" INTEGER PRIMARY KEY, "isDeleted" BOOLEAN NOT NULL, "uuid" TEXT NOT NULL,
            "localIdentifier" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "originalTitle" TEXT NOT NULL,
            "body" TEXT NOT NULL, "keywords" TEXT NOT NULL, "appVersion" TEXT NOT NULL, "location" TEXT NOT NULL,
            "lens" TEXT NOT NULL, "exposure" TEXT NOT NULL, "focal" TEXT NOT NULL, "iso" TEXT NOT NULL,
            "filesize" TEXT NOT NULL, "assetCreationDate" DATE NOT NULL);
    )" + tileTable();
    // Split n gets the uuid "Un" and two tiles, "tile-n-0" and "tile-n-1", with the same uuid,
    // which is what ties them to it. Three splits make six tiles.
    for (int split = 1; split <= 3; ++split) {
        auto n = std::to_string(split);
        sql += "INSERT INTO \"Kasel\" VALUES (" + n + ", 0, 'U" + n + "', 'photo-" + n + "', 'Split " + n
            + "', '', '', '', '1.0', '', 'Not available', 'Not available', 'Not available', 'Not available', "
              "'Not available', 1000);";
        for (int index = 0; index < 2; ++index) {
            // The _id is left out, so SQLite numbers the tiles in the order they are inserted and
            // "tile-1-0" comes first.
            sql += "INSERT INTO \"KaselImage\" (isDeleted, uuid, localIdentifier, \"index\", "
                   "assetCreationDate) VALUES (0, 'U"
                + n + "', 'tile-" + n + "-" + std::to_string(index) + "', " + std::to_string(index)
                + ", 1000);";
        }
    }
    execute(sql);
}

// Schema version 12: the location switch, the modification date and the watermark came later; "rating"
// was dropped since.
inline void writeVersion12WithOneSplit()
{
    // The rows name no columns, so the values must follow the table's order exactly: 2000 is the
    // creation date and the final 5 the rating.
    execute(metadata(12) + R"(
        CREATE TABLE "Kasel" ("_id" INTEGER PRIMARY KEY, "isDeleted" BOOLEAN NOT NULL, "uuid" TEXT NOT NULL,
            "localIdentifier" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "originalTitle" TEXT NOT NULL,
            "body" TEXT NOT NULL, "keywords" TEXT NOT NULL, "appVersion" TEXT NOT NULL, "location" TEXT NOT NULL,
            "locationString" TEXT NOT NULL, "lens" TEXT NOT NULL, "exposure" TEXT NOT NULL, "focal" TEXT NOT NULL,
            "iso" TEXT NOT NULL, "filesize" TEXT NOT NULL, "assetCreationDate" DATE NOT NULL, "rating" INTEGER NOT NULL);
        INSERT INTO "Kasel" VALUES (1, 0, 'BATCH', 'photo/L0/001', 'Dunes', '', 'Sand at dusk', 'desert,sand', '1.1',
            '48.8584,2.2945', 'Paris, France', 'iPhone 8 back camera', '1/250s ƒ/1.8', '28mm', 'ISO 20', '3.2 MB', 2000, 5);
    )" + tileTable()
        + R"(
        INSERT INTO "KaselImage" VALUES (1, 0, 'BATCH', 'photo/L0/002', 0, 2001);
    )");
}

// Schema version 25, as this version writes it.
inline void writeVersion25(const std::vector<std::pair<std::string, std::string>>& identifiersAndVersions)
{
    std::string sql = metadata(25) + R"(
        CREATE TABLE "Kasel" ("_id" INTEGER PRIMARY KEY, "isDeleted" BOOLEAN NOT NULL, "uuid" TEXT NOT NULL,
            "localIdentifier" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "originalTitle" TEXT NOT NULL,
            "body" TEXT NOT NULL, "keywords" TEXT NOT NULL, "appVersion" TEXT NOT NULL, "location" TEXT NOT NULL,
            "locationString" TEXT NOT NULL, "storeLocation" BOOLEAN NOT NULL, "lens" TEXT NOT NULL,
            "exposure" TEXT NOT NULL, "focal" TEXT NOT NULL, "iso" TEXT NOT NULL, "filesize" TEXT NOT NULL,
            "assetCreationDate" DATE NOT NULL, "assetModificationDate" DATE NOT NULL, "copyrightName" TEXT NOT NULL,
            "copyrightNotice" TEXT NOT NULL, "_copyrightPosition" TEXT NOT NULL);
    )" + tileTable();
    // The pair { "photo-a", "2.0" } becomes a split with uuid "U-photo-a" and app version "2.0",
    // plus one tile "tile-photo-a". The identifiers in a list must differ, as localIdentifier is
    // unique in both tables. An empty list leaves both tables empty.
    for (auto& [identifier, version] : identifiersAndVersions) {
        sql += "INSERT INTO \"Kasel\" (isDeleted, uuid, localIdentifier, title, originalTitle, body, "
               "keywords, appVersion, "
               "location, locationString, storeLocation, lens, exposure, focal, iso, filesize, "
               "assetCreationDate, "
               "assetModificationDate, copyrightName, copyrightNotice, _copyrightPosition) VALUES (0, 'U-"
            + identifier + "', '" + identifier + "', 'Title', '', '', '', '" + version
            + "', '', '', 0, 'Not available', 'Not available', 'Not available', 'Not available', 'Not "
              "available', "
              "3000, 3001, 'Ana', '', 'bottomLeft');";
        sql += "INSERT INTO \"KaselImage\" (isDeleted, uuid, localIdentifier, \"index\", assetCreationDate) "
               "VALUES (0, 'U-"
            + identifier + "', 'tile-" + identifier + "', 0, 3002);";
    }
    execute(sql);
}

} // namespace DatabaseSetupFixtures
