// Photos the application cannot open, picked in the drawer: cut short, not a picture at all, or
// larger than the pixel limit. The drawer keeps listing the rest, picking one shows one alert, and
// nothing is written anywhere; a good photo beside them still opens.
#include "core/Metadata/ImageFileCache.h"
#include "platform/foundation/Sandbox.h"
#include "tests/faults/FaultsFixture.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class BadPhoto : public FaultsFixture {
protected:
    void SetUp() override
    {
        // Four million pixels: the good photo and the screen's own picture fit, the huge one does not.
        ::setenv("KASELS_MAX_IMAGE_PIXELS", "4000000", 1);
    }
};

Foundation::Data cutShort(Foundation::Data bytes)
{
    bytes.resize(bytes.size() * 2 / 5);
    return bytes;
}

Foundation::Data garbage()
{
    Foundation::Data bytes(40000);
    unsigned state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

} // namespace

TEST_F(BadPhoto, EachGivesOneAlertAndWritesNothing)
{
    // Panoramas all, as the drawer first shows the panoramas. A file that is no picture at all is
    // left out of the library, so it is never offered.
    struct Case {
        std::string fileName;
        Foundation::Data bytes;
        bool listed;
        std::string title;
    };
    std::vector<Case> cases {
        { "IMG_cut_short.jpg", cutShort(cameraPhoto(1800, 600)), true, "Photo Can't Be Opened" },
        { "IMG_garbage.jpg", garbage(), false, "" },
        { "IMG_huge.jpg", cameraPhoto(4000, 1500), true, "Photo Too Large" },
    };
    placePhoto("IMG_good.jpg", cameraPhoto(600, 300));
    for (auto& one : cases)
        placePhoto(one.fileName, one.bytes);
    launchWithDrawer();
    ASSERT_FALSE(HasFatalFailure());
    auto names = drawerFileNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "IMG_good.jpg"), names.end());
    writeScreenshot("faults-drawer-with-bad-photos");

    auto before = folderContents(libraryFolder());
    for (auto& one : cases) {
        SCOPED_TRACE(one.fileName);
        bool listed = std::find(names.begin(), names.end(), one.fileName) != names.end();
        EXPECT_EQ(listed, one.listed);
        if (!listed)
            continue;
        pickInDrawer(one.fileName);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(splitScreen());
        expectOneAlertThenDismiss(one.title, "faults-" + fs::path(one.fileName).stem().string());
        EXPECT_FALSE(splitScreen());
        EXPECT_EQ(folderContents(libraryFolder()), before);
        EXPECT_EQ(splitRecordCount(), 0u);
    }
    // The drawer is usable again: the good photo opens.
    pickInDrawer("IMG_good.jpg");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(splitScreen());
    EXPECT_FALSE(shownAlert());
}
