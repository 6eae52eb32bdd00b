// The drawer as it looks: collapsed, revealed with its photos and albums, and open.
#include "tests/home/DrawerFixture.h"

using namespace Kasels;

namespace {

// Seven photos give the pictures some variety: indexes 0, 3 and 6 are wide at 1200 by 400, the
// others 800 by 600. Three lie in the library's root and four in albums of their own.
class DrawerSnapshotTest : public DrawerFixture {
protected:
    void SetUp() override
    {
        DrawerFixture::SetUp();
        launch();
        const char* folders[] = { "", "", "Holidays/", "Family/", "Trips/", "", "Screenshots/" };
        for (int index = 0; index < 7; ++index)
            addPhotoFile(std::string(folders[index]) + "IMG_" + std::to_string(index) + ".jpg", index % 3 == 0 ? 1200 : 800,
                index % 3 == 0 ? 400 : 600, "2024:05:0" + std::to_string(index + 1) + " 10:00:00");
        rescan();
        showDrawer();
        // Images arrive after the cells do, so a screenshot taken earlier could show blank cells.
        // One visible cell without its image keeps the wait going.
        ASSERT_TRUE(driver->waitUntil([&] {
            for (auto& cell : drawer->photosCollectionView->visibleCells()) {
                auto photo = std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(cell);
                if (!photo || !photo->photoView->image())
                    return false;
            }
            return true;
        }));
        driver->advance(1);
    }
};

TEST_F(DrawerSnapshotTest, CollapsedRevealedAndOpen)
{
    ASSERT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
    writeScreenshot("drawer-revealed");

    drawer->setDrawerPosition(KSLDrawerPosition::open);
    // Gives the move time to finish before the picture is taken.
    driver->advance(1);
    writeScreenshot("drawer-albums-open");

    drawer->closeDrawer();
    driver->advance(1);
    // The collapsed top is 844 - 68 = 776.
    EXPECT_EQ(drawerTop(), 776);
    writeScreenshot("drawer-collapsed");
}

} // namespace
