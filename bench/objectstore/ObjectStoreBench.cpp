// Times the object store at the size of a heavy user's library: 10,000 splits of 5 tiles each.
// Run by hand: build/bench/objectstore/objectstore_bench. Uses a fresh temporary sandbox.
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "core/Startup/DatabaseSetup.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

using namespace Kasels;
using Clock = std::chrono::steady_clock;

namespace {

// These two sizes shape the whole run: the write, the range of the random look-ups and the length
// check of the sorted list. The printed labels spell the totals out as text, so a change here has
// to be carried into them, and the fixed splits 4242 and 1234 used further down must stay below
// splitCount.
constexpr int splitCount = 10000;
constexpr int tilesPerSplit = 5;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, double milliseconds)
{
    std::printf("%-58s %10.3f ms\n", what, milliseconds);
}

// Depends on the number alone, so lookUps and changeNotification can rebuild the key of a stored
// split without keeping a list: split 42 gives "PHOTO-42/L0/001".
std::string identifier(int split)
{
    return "PHOTO-" + std::to_string(split) + "/L0/001";
}

// Builds all 60,000 records before the clock starts, so the figure holds only the adding and the
// commit, not the making of strings and UUIDs.
void addSplits(ObjectStore::Database& database)
{
    std::vector<std::shared_ptr<ObjectStore::Record>> records;
    for (int split = 0; split < splitCount; ++split) {
        // One UUID per split, repeated on its tiles: it is what ties them together, while each
        // tile has a local identifier of its own.
        auto uuid = Foundation::UUID().uuidString();
        auto kasel = Kasel::create();
        kasel->setUuid(uuid);
        kasel->setLocalIdentifier(identifier(split));
        kasel->setTitle("Split " + std::to_string(split));
        kasel->setKeywords("sea,harbour,evening");
        kasel->setAppVersion("2.0");
        // Dates lie one minute apart, so no two splits tie in the sort by date and split 9999 is
        // the newest.
        kasel->setAssetCreationDate(
            Foundation::Date::fromTimeIntervalSinceReferenceDate(600000000.0 + split * 60));
        records.push_back(kasel);
        for (int index = 0; index < tilesPerSplit; ++index) {
            auto tile = KaselImage::create();
            tile->setUuid(uuid);
            tile->setLocalIdentifier(identifier(split) + "/tile-" + std::to_string(index));
            tile->setIndex(index);
            records.push_back(tile);
        }
    }
    auto start = Clock::now();
    auto error = database.write([&] {
        for (auto& record : records)
            database.add(record);
    });
    report("add 10,000 splits and 50,000 tiles in one write", millisecondsSince(start));
    if (error)
        std::printf("write failed: %s\n", error->localizedDescription.c_str());
}

void lookUps()
{
    // The fixed seed gives the same sequence of splits on every run, which keeps the figures
    // comparable.
    std::mt19937 random(7);
    constexpr int count = 1000;
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (!kaselWithLocalIdentifier(identifier(random() % splitCount)))
            std::printf("look-up failed\n");
    }
    report("look up one split by identifier (mean of 1,000)", millisecondsSince(start) / count);
    start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // A UUID made here belongs to no stored split, so the right count is zero. Making it is
        // part of the time.
        if (images(Foundation::UUID().uuidString()).count() != 0)
            std::printf("unexpected tiles\n");
    }
    report("count the tiles of one split by uuid (mean of 1,000)", millisecondsSince(start) / count);

    // Written on the other thread and read after join(), which orders the two, so a plain double
    // is enough.
    double background = 0;
    std::thread([&] {
        auto start = Clock::now();
        kaselWithLocalIdentifier(identifier(4242));
        background = millisecondsSince(start);
    }).join();
    report("first look-up on a new thread (opens its instance)", background);
}

void listSorted(ObjectStore::Database& database)
{
    // Takes the database as a parameter so that the thread below can run the same query on an
    // instance of its own.
    auto query = [](ObjectStore::Database& db) {
        return db.objects<Kasel>()
            .filter(ObjectStore::KeyPath("isDeleted") == false)
            .sorted("assetCreationDate", false);
    };
    double cold = 0;
    std::thread([&] {
        // Opened before the clock starts, so this figure leaves out the opening, unlike the one
        // for a new thread in lookUps.
        auto own = ObjectStore::Database::open();
        auto start = Clock::now();
        auto list = query(*own).array();
        cold = millisecondsSince(start);
        if (list.size() != splitCount)
            std::printf("listed %zu\n", list.size());
    }).join();
    report("list all splits sorted by date, on a thread's first read", cold);
    auto start = Clock::now();
    // This list has to live until the next query has run: it holds the records that the third
    // figure expects to find alive.
    auto list = query(database).array();
    report("list all splits sorted by date, file pages cached", millisecondsSince(start));
    start = Clock::now();
    auto again = query(database).array();
    report("list all splits sorted by date, records alive", millisecondsSince(start));
}

void changeNotification(ObjectStore::Database& database)
{
    auto& runLoop = Foundation::RunLoop::main();
    int deliveries = 0;
    std::size_t modifications = 0;
    auto start = Clock::now();
    // The callback writes to the counters above by reference. The token is declared after them and
    // so is destroyed first.
    auto token = database.objects<Kasel>()
                     .filter(ObjectStore::KeyPath("isDeleted") == false)
                     .sorted("assetCreationDate", false)
                     .observe([&](auto& change) {
                         ++deliveries;
                         modifications = change.modifications.size();
                     });
    runLoop.runUntil([&] { return deliveries == 1; }, 30);
    report("initial delivery of an observed query of 10,000 splits", millisecondsSince(start));

    // Fetched before the clock is restarted, so the look-up stays out of the time of the change.
    auto kasel = kaselWithLocalIdentifier(identifier(1234));
    start = Clock::now();
    database.write([&] { kasel->setTitle("Renamed"); });
    runLoop.runUntil([&] { return deliveries == 2; }, 30);
    report("change one split: write, commit and deliver the change", millisecondsSince(start));
    if (modifications != 1)
        std::printf("expected one modification, got %zu\n", modifications);
}

} // namespace

int main()
{
    // The random suffix keeps runs apart, and KASELS_HOME is set before the database is set up or
    // opened.
    auto sandbox = std::filesystem::temp_directory_path()
        / ("kasels-bench-" + std::to_string(std::random_device {}()));
    std::filesystem::create_directories(sandbox);
    ::setenv("KASELS_HOME", sandbox.c_str(), 1);

    setUpDatabase();
    auto database = ObjectStore::Database::open();
    if (!database)
        return 1;
    // Has to come first: the other three steps read the splits it stores.
    addSplits(*database);
    lookUps();
    listSorted(*database);
    changeNotification(*database);
    std::printf("file size: %.1f MB\n", std::filesystem::file_size(database->filePath()) / 1048576.0);

    // Lets go of the database before its folder is deleted. A failed deletion is ignored, as the
    // figures are already printed.
    database.reset();
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
    return 0;
}
