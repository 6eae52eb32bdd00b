#include "platform/imageio/StripWorkers.h"

#include <gtest/gtest.h>

using namespace ImageIO;

// Strips that waited for their file's head are joined all at once and give their blocks back
// together: the slabs they filled go back to the system, but for one kept for the strips still to
// come; the end of the last encode gives that one back too.
TEST(StripWorkers, SlabsEmptiedWhileAnEncodeRunsGoBackButOne)
{
    auto& workers = StripWorkers::shared();
    workers.beginEncode();
    std::vector<std::uint8_t*> blocks;
    for (int k = 0; k < 3 * StripWorkers::blocksPerSlab; ++k)
        blocks.push_back(workers.takeBlock());
    ASSERT_EQ(workers.slabCount(), 3u);

    // One slab's worth spare is kept: the next strips write into it.
    for (int k = 0; k < StripWorkers::blocksPerSlab; ++k)
        workers.giveBack(blocks[static_cast<std::size_t>(k)]);
    EXPECT_EQ(workers.slabCount(), 3u);
    for (auto k = static_cast<std::size_t>(StripWorkers::blocksPerSlab); k < blocks.size(); ++k)
        workers.giveBack(blocks[k]);
    EXPECT_EQ(workers.slabCount(), 1u);

    auto* again = workers.takeBlock();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(workers.slabCount(), 1u);
    workers.giveBack(again);
    workers.endEncode();
    EXPECT_EQ(workers.slabCount(), 0u);
}
