// A split that cannot be saved: the library folder or the album folder cannot be written, the disk
// fills up before the photo's copy is made or once it is, or the split's record cannot be written.
// Each ends in one alert and back on the home screen, with nothing left behind: no photo in the
// album, no record, the counters and the exported flag as they were, no temporary file, and the
// source photo untouched.
#include "core/Metadata/ImageFileCache.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "core/Records/SplitJournal.h"
#include "core/Startup/UnfinishedSplitRecovery.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "split/Export/SplitAlbumSaver.h"
#include "tests/faults/FaultsFixture.h"
#include "tests/home/DrawerFixture.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RefusedSplitWrites.h"
#include "tests/support/UnwritableFolder.h"

#include <sys/resource.h>

#include <csignal>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Every file the process writes may grow to `bytes` and no further, the way a disk fills up: a
// longer write is cut short and fails (with the signal that would end the process ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { bytes, m_previous.rlim_max };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) { nullptr };
};

constexpr rlim_t fullDisk = 4096;

// A camera photo of 300 narrow bands of changing colour, saved at low quality: small on disk, much
// larger once written again at full quality.
Foundation::Data detailedPhoto()
{
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = 1200;
    fixture.height = 400;
    fixture.quality = 30;
    for (int band = 0; band < 300; ++band)
        fixture.bands.push_back(
            { std::uint8_t(band * 37), std::uint8_t(band * 91), std::uint8_t(band * 53) });
    return TestSupport::makeJPEG(fixture);
}

class SplitFault : public FaultsFixture {
public:
    // For the table's faults.
    using FaultsFixture::libraryFolder;
    using FaultsFixture::tapSplit;

protected:
    void SetUp() override
    {
        placePhoto("IMG_source.jpg", detailedPhoto());
        launchWithDrawer();
        ASSERT_FALSE(HasFatalFailure());
        pickInDrawer("IMG_source.jpg");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(splitScreen());
        source = splitScreen()->asset->localIdentifier;
    }

public:
    void makeAlbum()
    {
        bool made = false;
        Kasels::SplitAlbumSaver::createAppAlbum([&](bool success, auto) { made = success; });
        ASSERT_TRUE(waitInRealTime([&] { return made; }));
    }

    // Room for the photo's copy and little more: the split's whole picture, written at full quality
    // from the sharply detailed photo, does not fit.
    rlim_t roomForTheCopyOnly() { return rlim_t(fs::file_size(libraryFolder() / "IMG_source.jpg") * 2); }

protected:
    // Nothing recorded, counted or left in the library, the documents or the temporary folder.
    void expectNothingLeft(const FolderContents& libraryBefore)
    {
        EXPECT_EQ(splitRecordCount(), 0u);
        auto database = Kasels::openDefaultDatabase();
        EXPECT_EQ(database ? database->objects<Kasels::KaselImage>().count() : 0u, 0u);
        auto& defaults = Foundation::UserDefaults::standard();
        EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 0);
        EXPECT_FALSE(defaults.boolForKey("EXPORTED"));
        EXPECT_EQ(folderContents(libraryFolder()), libraryBefore);
        EXPECT_TRUE(
            waitInRealTime([&] { return !fs::exists(Kasels::ImageFileCache::cachedImagePath(source)); }));
        for (auto& [name, bytes] : folderContents(Foundation::Sandbox::documents()))
            EXPECT_NE(fs::path(name).extension(), ".png") << name;
        for (auto& [name, bytes] : folderContents(Foundation::Sandbox::temporary()))
            ADD_FAILURE() << "left in the temporary folder: " << name;
    }

    std::string source;
};

struct Fault {
    std::string name;
    // The console line that shows where the run stopped.
    std::string stoppedAt;
    // Sets the fault up and taps Split; what it returns keeps the fault in place (nothing when this
    // machine cannot make the fault).
    std::function<std::shared_ptr<void>(SplitFault&)> split;
};

void PrintTo(const Fault& fault, std::ostream* stream)
{
    *stream << fault.name;
}

class SplitFaults : public SplitFault, public testing::WithParamInterface<Fault> { };

} // namespace

TEST_P(SplitFaults, OneAlertAndNothingLeftBehind)
{
    ASSERT_FALSE(HasFatalFailure());
    auto libraryBefore = folderContents(libraryFolder());
    Foundation::ConsoleCapture console;
    auto fault = GetParam().split(*this);
    if (!fault)
        GTEST_SKIP() << TestSupport::UnwritableFolder::unavailableReason();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitInRealTime([&] { return shownAlert() != nullptr; }, 120)) << "no alert";
    driver->advance(1);
    fault.reset();
    expectOneAlertThenDismiss("Split Not Saved", "faults-split-" + GetParam().name);
    EXPECT_TRUE(console.contains(GetParam().stoppedAt));
    EXPECT_FALSE(splitScreen()) << "still on the split screen";
    EXPECT_TRUE(driver->findView("kasels"));
    expectNothingLeft(libraryBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, SplitFaults,
    testing::Values(Fault { "read-only-library", "createAppAlbum: cannot make the album folder",
                        [](SplitFault& test) -> std::shared_ptr<void> {
                            auto folder
                                = std::make_shared<TestSupport::UnwritableFolder>(test.libraryFolder());
                            if (!folder->isSet())
                                return nullptr;
                            test.tapSplit();
                            return folder;
                        } },
        Fault { "read-only-album", "storeSplitRecord: the whole picture was not saved",
            [](SplitFault& test) -> std::shared_ptr<void> {
                test.makeAlbum();
                auto folder
                    = std::make_shared<TestSupport::UnwritableFolder>(test.libraryFolder() / "Kasels");
                if (!folder->isSet())
                    return nullptr;
                test.tapSplit();
                return folder;
            } },
        Fault { "disk-full-before-the-copy", "startExport: the photo's copy could not be read",
            [](SplitFault& test) -> std::shared_ptr<void> {
                auto full = std::make_shared<FileSizeLimit>(fullDisk);
                test.tapSplit();
                return full;
            } },
        Fault { "disk-full-after-the-copy", "storeSplitRecord: the whole picture was not saved",
            [](SplitFault& test) -> std::shared_ptr<void> {
                auto full = std::make_shared<FileSizeLimit>(test.roomForTheCopyOnly());
                test.tapSplit();
                return full;
            } },
 Fault { "album-file-not-flushed", "storeSplitRecord: the whole picture was not saved",
            [](SplitFault& test) -> std::shared_ptr<void> {
                test.makeAlbum();
                auto failing = std::make_shared<TestSupport::FileCallFaults>("/Kasels/");
                test.tapSplit();
                return failing;
            } },
        Fault { "record-not-written", "storeSplitRecord: running a statement: database or disk is full",
            [](SplitFault& test) -> std::shared_ptr<void> {
                auto database = Kasels::openDefaultDatabase();
                auto refused = std::make_shared<TestSupport::RefusedSplitWrites>(database->filePath());
                test.tapSplit();
                return refused;
            } }),
    [](const testing::TestParamInfo<Fault>& info) {
        auto name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A commit of the split's record that reports a failure may still be in the file at the next start.
// Read back, it is not there, so the photos are taken back; the split's journal stays, and the next
// start's recovery finds the record and the photos agreeing (here: neither), and clears it.
TEST_F(SplitFault, ARecordWhoseFlushFailsIsReadBackBeforeThePhotosAreTakenBack)
{
    ASSERT_FALSE(HasFatalFailure());
    auto libraryBefore = folderContents(libraryFolder());
    makeAlbum();
    Foundation::ConsoleCapture console;
    {
        TestSupport::FileCallFaults failing("default.sqlite-wal");
        tapSplit();
        ASSERT_TRUE(waitInRealTime([&] { return shownAlert() != nullptr; }, 120)) << "no alert";
        EXPECT_GE(TestSupport::FileCallFaults::failedFlushes(), 1);
    }
    driver->advance(1);
    EXPECT_TRUE(console.contains("storeSplitRecord: "));
    expectOneAlertThenDismiss("Split Not Saved", "faults-split-record-not-flushed");
    EXPECT_TRUE(waitInRealTime([&] { return folderContents(libraryFolder() / "Kasels").empty(); }));
    EXPECT_EQ(Kasels::SplitJournal::unfinished().size(), 1u);
    bool recovered = false;
    Kasels::UnfinishedSplitRecovery::recover([&] { recovered = true; });
    ASSERT_TRUE(waitInRealTime([&] { return recovered; }));
    EXPECT_TRUE(Kasels::SplitJournal::unfinished().empty());
    expectNothingLeft(libraryBefore);
}

// The user declines taking back the photos of a split that lost a tile: they stay, and a record
// lists them, so the home list can delete them later. No photo of the album is without a record.
TEST_F(SplitFault, DeclinedTakeBackKeepsARecordThatListsThePhotos)
{
    ASSERT_FALSE(HasFatalFailure());
    makeAlbum();
    photosPolicy->setDeletionAnswer(false);
    {
        // The whole picture reaches the disk; no tile does.
        TestSupport::FileCallFaults failing("/Kasels/", 1);
        tapSplit();
        ASSERT_TRUE(waitInRealTime([&] { return shownAlert() != nullptr; }, 120)) << "no alert";
    }
    driver->advance(1);
    expectOneAlertThenDismiss("Split Not Saved", "faults-split-take-back-declined");
    ASSERT_TRUE(waitInRealTime([&] { return splitRecordCount() == 1; }));
    auto album = folderContents(libraryFolder() / "Kasels");
    ASSERT_EQ(album.size(), 1u);
    auto database = Kasels::openDefaultDatabase();
    auto kasel = database->objects<Kasels::Kasel>().first();
    auto photo = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ kasel->localIdentifier() }, std::nullopt);
    ASSERT_EQ(photo->count(), 1u);
    EXPECT_EQ(fileNameOf(*photo->firstObject()), album.begin()->first);
    EXPECT_EQ(database->objects<Kasels::KaselImage>().count(), 0u);
    EXPECT_TRUE(Kasels::SplitJournal::unfinished().empty());
    EXPECT_EQ(rowTitles().size(), 1u);
}
