// The image file cache: one file per photo in Documents, named after the photo's identifier, written
// atomically on the background queue with the completion on the main queue.
#include "core/Metadata/ImageFileCache.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kasels;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<Photos::PHAsset> photoWithIdentifier(const std::string& identifier)
{
    Photos::AssetRecord record;
    record.localIdentifier = identifier;
    return Photos::PHAsset::fromRecord(std::make_shared<const Photos::AssetRecord>(record));
}

// Keeps a file from being removed or replaced while alive: the immutable flag for a superuser, a
// read-only folder for anyone else.
class UnremovableFile {
public:
    explicit UnremovableFile(fs::path file)
        : m_file(std::move(file))
    {
        if (::geteuid() == 0) {
            int descriptor = ::open(m_file.c_str(), O_RDONLY);
            int flags = 0;
            if (descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                m_immutable = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
            }
            if (descriptor >= 0)
                ::close(descriptor);
        } else {
            m_readOnlyFolder = ::chmod(m_file.parent_path().c_str(), 0555) == 0;
        }
    }
    ~UnremovableFile()
    {
        if (m_immutable) {
            int descriptor = ::open(m_file.c_str(), O_RDONLY);
            int flags = 0;
            if (descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
            }
            if (descriptor >= 0)
                ::close(descriptor);
        }
        if (m_readOnlyFolder)
            ::chmod(m_file.parent_path().c_str(), 0755);
    }
    bool locked() const { return m_immutable || m_readOnlyFolder; }

private:
    fs::path m_file;
    bool m_immutable { false };
    bool m_readOnlyFolder { false };
};

class ImageFileCacheTest : public testing::Test {
protected:
    void SetUp() override { Foundation::RunLoop::main().useVirtualClock(true); }

    // Saves and runs the main queue until the completion ran; how often it ran and on which thread.
    int save(const Photos::PHAsset& photo, Foundation::Data bytes)
    {
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto onMain = std::make_shared<std::atomic<bool>>(true);
        ImageFileCache::saveCachedImage(
            photo, std::make_shared<const Foundation::Data>(std::move(bytes)), [calls, onMain] {
                *onMain = *onMain && Foundation::DispatchQueue::isMainThread();
                ++*calls;
            });
        EXPECT_TRUE(Foundation::RunLoop::main().runUntil([&] { return *calls > 0; }, 10));
        // Anything else that was going to arrive has arrived by now.
        Foundation::RunLoop::main().runUntil([] { return false; }, 0.2);
        EXPECT_TRUE(*onMain);
        return *calls;
    }

    std::shared_ptr<Photos::PHAsset> photo
        = photoWithIdentifier("1F0C9A3E-7B2D-4E4A-9C51-2B7D1E0A6F33/L0/001");
    fs::path expectedFile
        = Foundation::Sandbox::documents() / "1F0C9A3E-7B2D-4E4A-9C51-2B7D1E0A6F33_L0_001.png";
};

} // namespace

TEST_F(ImageFileCacheTest, StoresTheBytesAsTheyAreUnderTheIdentifierWithSlashesReplaced)
{
    // HEIF bytes stay HEIF: the name's ending says nothing about the format.
    Foundation::Data heif { 0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 1, 2, 3 };
    Foundation::ConsoleCapture capture;
    EXPECT_EQ(ImageFileCache::cachedImagePath(photo->localIdentifier), expectedFile);
    EXPECT_FALSE(ImageFileCache::hasCachedImage(*photo));

    EXPECT_EQ(save(*photo, heif), 1);

    EXPECT_TRUE(capture.contains("#saveCachedImage"));
    EXPECT_TRUE(ImageFileCache::hasCachedImage(*photo));
    EXPECT_EQ(Foundation::FileManager::defaultManager().contents(expectedFile), heif);
    EXPECT_EQ(ImageFileCache::loadCachedImageData(*photo), heif);
    // Nothing else lies beside it: no temporary file of the atomic write is left over.
    EXPECT_EQ(Foundation::FileManager::defaultManager()
                  .contentsOfDirectory(Foundation::Sandbox::documents())
                  .size(),
        1u);
}

TEST_F(ImageFileCacheTest, SavingAgainLeavesOneFileWithTheNewBytes)
{
    EXPECT_EQ(save(*photo, { 1, 2, 3 }), 1);
    EXPECT_EQ(save(*photo, { 4, 5 }), 1);

    EXPECT_EQ(ImageFileCache::loadCachedImageData(*photo), (Foundation::Data { 4, 5 }));
    EXPECT_EQ(Foundation::FileManager::defaultManager()
                  .contentsOfDirectory(Foundation::Sandbox::documents())
                  .size(),
        1u);
}

TEST_F(ImageFileCacheTest, APhotoNeverCachedLoadsNothingAndRemovingItDoesNothing)
{
    EXPECT_EQ(ImageFileCache::loadCachedImageData(*photo), std::nullopt);
    ImageFileCache::removeCachedImage(*photo);
    Foundation::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(ImageFileCache::hasCachedImage(*photo));
}

TEST_F(ImageFileCacheTest, RemovingDeletesTheFileOffTheMainQueue)
{
    save(*photo, { 1, 2, 3 });
    auto other = photoWithIdentifier("other/L0/001");
    save(*other, { 9 });

    ImageFileCache::removeCachedImage(*photo);

    EXPECT_TRUE(Foundation::RunLoop::main().runUntil([&] { return !fs::exists(expectedFile); }, 10));
    EXPECT_TRUE(ImageFileCache::hasCachedImage(*other));
}

// An old entry that cannot be removed must not make the save try again without end: the save ends
// once, having tried the removal once.
TEST_F(ImageFileCacheTest, AnOldEntryThatCannotBeRemovedEndsTheSaveOnce)
{
    std::ofstream(expectedFile, std::ios::binary) << "old";
    UnremovableFile lock(expectedFile);
    if (!lock.locked())
        GTEST_SKIP() << "this system lets the test remove any file";
    Foundation::ConsoleCapture capture;

    EXPECT_EQ(save(*photo, { 1, 2, 3 }), 1);

    auto lines = capture.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#saveCachedImage"), 2);
    EXPECT_EQ(ImageFileCache::loadCachedImageData(*photo), (Foundation::Data { 'o', 'l', 'd' }));
}
