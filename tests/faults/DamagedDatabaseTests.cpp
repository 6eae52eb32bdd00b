// The split records' database file damaged before launch: garbage in its place, or cut short. The
// application starts, says once that the records could not be read, keeps the damaged file aside
// under another name, and records the next split in a new file.
#include "core/Records/Kasel.h"
#include "core/Startup/DatabaseSetup.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/Database.h"
#include "tests/faults/FaultsFixture.h"

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string garbage()
{
    std::string bytes(20000, '\0');
    unsigned state = 777;
    for (auto& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// A database of earlier splits as this version writes it, cut off two thirds of the way in.
std::string cutShortDatabase(const fs::path& file)
{
    std::thread([&] {
        auto database = ObjectStore::Database::open(Kasels::databaseConfiguration());
        ASSERT_TRUE(database);
        database->write([&] {
            for (int split = 0; split < 200; ++split) {
                auto kasel = Kasels::Kasel::create();
                kasel->setLocalIdentifier(Foundation::UUID().uuidString() + "/L0/001");
                kasel->setUuid(Foundation::UUID().uuidString());
                kasel->setTitle("Harbour at dusk, number " + std::to_string(split));
                database->add(kasel);
            }
        });
    }).join();
    auto bytes = readFile(file);
    bytes.resize(bytes.size() * 2 / 3 + 100);
    return bytes;
}

struct Damage {
    std::string name;
    std::function<std::string(const fs::path&)> bytes;
};

void PrintTo(const Damage& damage, std::ostream* stream)
{
    *stream << damage.name;
}

class DamagedDatabase : public FaultsFixture, public testing::WithParamInterface<Damage> { };

} // namespace

TEST_P(DamagedDatabase, StartsSaysSoOnceKeepsTheFileAndStillSplits)
{
    auto file = ObjectStore::Configuration::defaultFilePath();
    auto damaged = GetParam().bytes(file);
    writeFile(file, damaged);
    placePhoto("IMG_source.jpg", cameraPhoto(1200, 400));

    launchWithDrawer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitInRealTime([&] { return shownAlert() != nullptr; })) << "no alert";
    driver->advance(1);
    expectOneAlertThenDismiss("Splits Could Not Be Read", "faults-database-" + GetParam().name);

    // The damaged bytes are kept, next to where they were, under another name.
    std::vector<std::string> keptAs;
    for (auto& [name, bytes] : folderContents(file.parent_path())) {
        if (bytes == damaged)
            keptAs.push_back(name);
    }
    ASSERT_EQ(keptAs.size(), 1u);
    EXPECT_NE(keptAs.front(), file.filename().string());

    pickInDrawer("IMG_source.jpg");
    ASSERT_FALSE(HasFatalFailure());
    tapSplit();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(splitScreen()->exported);
    EXPECT_EQ(splitRecordCount(), 1u);
    EXPECT_EQ(readFile(file.parent_path() / keptAs.front()), damaged);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedDatabase,
    testing::Values(Damage { "garbage", [](const fs::path&) { return garbage(); } },
        Damage { "cut-short", cutShortDatabase }),
    [](const testing::TestParamInfo<Damage>& info) {
        auto name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });
