/*
 * Checks how read buffers are kept and reused while files are open, and when they are freed. As
 * long as one buffer is out, those given back stay as spares; they go when the last one returns or
 * when they have lain unused too long. The tests share one pool, so each has to hand back what it
 * took before the next one counts spares.
 */
#include "platform/foundation/FileManager.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ReadBufferPool.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ImageIO;

namespace {

constexpr std::size_t megabyte = 1u << 20;

} // namespace

TEST(ReadBufferPool, ABufferGivenBackDuringABurstServesTheNextFileThatFitsAndTheBurstsEndFreesIt)
{
    auto& pool = ReadBufferPool::shared();
    auto held = pool.take(3 * megabyte);
    auto first = pool.take(2 * megabyte);
    auto* memory = first->data();
    first.reset();
    EXPECT_EQ(pool.spareCount(), 1u);

    // Too large for the spare: a buffer of its own, the spare stays.
    auto larger = pool.take(5 * megabyte);
    EXPECT_NE(larger->data(), memory);
    EXPECT_EQ(larger->size(), 5 * megabyte);
    larger.reset();
    // Two spares lie ready now, of 2 and 5 megabytes. The smaller one that fits is chosen, and the
    // size reported is the size asked for.
    auto smaller = pool.take(megabyte + 5);
    EXPECT_EQ(smaller->data(), memory);
    EXPECT_EQ(smaller->size(), megabyte + 5);

    // Bytes moved out (an image destination taking over a source's buffer) leave nothing to keep.
    auto given = std::move(*smaller);
    smaller.reset();
    EXPECT_EQ(pool.spareCount(), 1u);
    held.reset();
    EXPECT_EQ(pool.spareCount(), 0u);
}

TEST(ReadBufferPool, SparesUnusedForAWhileAreGivenBackThoughABufferIsStillOut)
{
    auto& pool = ReadBufferPool::shared();
    // An editor's photo, kept open.
    auto held = pool.take(3 * megabyte);
    pool.take(2 * megabyte).reset();
    auto returned = ReadBufferPool::Clock::now();
    // The spare was last used just before returned: a cutoff keepTime earlier leaves it, one
    // keepTime later frees it. Passing the time in spares the test a wait.
    pool.releaseSparesUsedBefore(returned - ReadBufferPool::keepTime);
    EXPECT_EQ(pool.spareCount(), 1u);
    pool.releaseSparesUsedBefore(returned + ReadBufferPool::keepTime);
    EXPECT_EQ(pool.spareCount(), 0u);
}

TEST(ReadBufferPool, AFileReadIntoAReusedBufferHoldsExactlyItsOwnBytes)
{
    auto folder = std::filesystem::temp_directory_path() / ("read-buffers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, std::size_t size, char fill) {
        std::ofstream(folder / name, std::ios::binary) << std::string(size, fill);
        return folder / name;
    };
    auto other = CGImageSource::createWithURL(write("other.bin", megabyte, 'o'));
    auto big = CGImageSource::createWithURL(write("big.bin", 3 * megabyte, 'b'));
    ASSERT_TRUE(other && big);
    // other stays open, so big's 3 megabyte buffer can be kept for small. If the old length or
    // contents showed through, small's 2 megabytes and 3 bytes would be followed by big's 'b's.
    big.reset();
    auto smallFile = write("small.bin", 2 * megabyte + 3, 's');
    auto small = CGImageSource::createWithURL(smallFile);
    ASSERT_TRUE(small);
    auto expected = Foundation::FileManager::defaultManager().contents(smallFile);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(small->data() == *expected);
    // Not a picture: the source says so, as one read into new memory would.
    ASSERT_TRUE(small->getStatus());
    EXPECT_NE(small->getStatus()->localizedDescription.find("not a JPEG, PNG or HEIF"), std::string::npos);
    std::filesystem::remove_all(folder);
}
