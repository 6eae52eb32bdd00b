#include "platform/photos/ThumbnailStore.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/ThreadPool.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace Photos {

namespace fs = std::filesystem;
using CoreGraphics::CGImage;

namespace {

// An entry: this mark, the stamp of the file the copy was made from, the photo's identifier (two
// photos may share a file name), then the copy as a JPEG file.
constexpr std::string_view entryMark = "KSLCOPY1";
// Smaller photos decode fast enough by themselves.
constexpr std::int64_t smallestShortSideWorthACopy = 2 * ThumbnailStore::copyShortSide;
constexpr double copyQuality = 0.85;

template <class Value>
void append(Foundation::Data& bytes, Value value)
{
    auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

template <class Value>
bool take(const Foundation::Data& bytes, std::size_t& offset, Value& value)
{
    if (bytes.size() - offset < sizeof value)
        return false;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    offset += sizeof value;
    return true;
}

Foundation::Data header(const std::string& identifier, const FileStamp& stamp)
{
    Foundation::Data bytes(entryMark.begin(), entryMark.end());
    append(bytes, stamp.size);
    append(bytes, stamp.modificationNanoseconds);
    append(bytes, stamp.inode);
    append(bytes, static_cast<std::uint32_t>(identifier.size()));
    bytes.insert(bytes.end(), identifier.begin(), identifier.end());
    return bytes;
}

// The picture from a copy's JPEG bytes, as the decoder makes it at the smallest reduced scale that
// covers `longSide`: a cell shows it filled or fitted in any case, so a second pass to bring it to
// exactly that size would be work for nothing.
std::shared_ptr<CGImage> pictureFromCopy(
    std::shared_ptr<const Foundation::Data> jpeg, std::size_t longSide, Foundation::Error* error)
{
    auto source = ImageIO::CGImageSource::createWithData(std::move(jpeg));
    ImageIO::CGImageSourceThumbnailOptions options;
    options.maxPixelSize = longSide;
    options.createThumbnailWithTransform = false;
    options.scaleToMaxPixelSize = false;
    return source->createThumbnailAtIndex(0, options, error);
}

// FNV-1a: short and stable whatever characters the identifier holds.
std::uint64_t identifierHash(const std::string& identifier)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char character : identifier)
        hash = (hash ^ character) * 1099511628211ull;
    return hash;
}

} // namespace

ThumbnailStore::ThumbnailStore(fs::path folder)
    : m_folder(std::move(folder))
{
}

const ThumbnailStore& ThumbnailStore::shared()
{
    // Never destroyed: requests still running on worker threads at exit may use it.
    static const auto* store = new ThumbnailStore(PHPhotoLibrary::sharedPhotoLibrary()->indexFolder() / "Thumbnails");
    return *store;
}

bool ThumbnailStore::covers(std::int64_t width, std::int64_t height, std::size_t longSide)
{
    auto shorter = std::min(width, height);
    auto longer = std::max(width, height);
    if (shorter < smallestShortSideWorthACopy)
        return false;
    auto pictureShortSide = static_cast<double>(longSide) * static_cast<double>(shorter) / static_cast<double>(longer);
    return pictureShortSide <= static_cast<double>(copyShortSide);
}

std::unique_lock<std::mutex> ThumbnailStore::lockPhoto(const std::string& identifier) const
{
    std::unique_lock lock(m_photoLocks[identifierHash(identifier) % m_photoLocks.size()], std::defer_lock);
    if (!lock.try_lock()) {
        Foundation::ThreadPool::BlockingScope waiting;
        lock.lock();
    }
    return lock;
}

fs::path ThumbnailStore::entryFile(const std::string& identifier) const
{
    auto hash = identifierHash(identifier);
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return m_folder / name;
}

std::shared_ptr<CGImage> ThumbnailStore::picture(
    const std::string& identifier, const FileStamp& stamp, std::size_t longSide) const
{
    {
        std::lock_guard lock(m_unwrittenMutex);
        if (auto found = m_unwritten.find(identifier); found != m_unwritten.end() && found->second.stamp == stamp)
            return found->second.picture;
    }
    auto bytes = Foundation::FileManager::defaultManager().contents(entryFile(identifier));
    auto expected = header(identifier, stamp);
    if (!bytes || bytes->size() <= expected.size() || !std::equal(expected.begin(), expected.end(), bytes->begin()))
        return nullptr;
    auto jpeg = std::make_shared<const Foundation::Data>(bytes->begin() + long(expected.size()), bytes->end());
    return pictureFromCopy(std::move(jpeg), longSide, nullptr);
}

std::shared_ptr<CGImage> ThumbnailStore::makeCopyPicture(const ImageIO::CGImageSource& source, Foundation::Error* error)
{
    auto longer = std::max(source.pixelWidth(), source.pixelHeight());
    auto shorter = std::max<std::size_t>(1, std::min(source.pixelWidth(), source.pixelHeight()));
    ImageIO::CGImageSourceThumbnailOptions options;
    options.maxPixelSize = static_cast<std::size_t>(
        std::ceil(static_cast<double>(longer) * static_cast<double>(copyShortSide) / static_cast<double>(shorter)));
    return source.createThumbnailAtIndex(0, options, error);
}

void ThumbnailStore::keepCopy(
    const std::string& identifier, const FileStamp& stamp, std::shared_ptr<CGImage> copyPicture) const
{
    if (!copyPicture)
        return;
    Unwritten copy { stamp, std::move(copyPicture) };
    {
        std::lock_guard lock(m_unwrittenMutex);
        m_unwritten[identifier] = copy;
    }
    Foundation::ThreadPool::shared().submit(
        [this, identifier, copy] {
            write(identifier, copy);
            std::lock_guard lock(m_unwrittenMutex);
            // A newer picture of a changed file may have taken its place meanwhile.
            if (auto found = m_unwritten.find(identifier);
                found != m_unwritten.end() && found->second.picture == copy.picture)
                m_unwritten.erase(found);
        },
        Foundation::QualityOfService::background);
}

void ThumbnailStore::write(const std::string& identifier, const Unwritten& copy) const
{
    auto destination = ImageIO::CGImageDestination::createWithData(ImageIO::kUTTypeJPEG, 1);
    if (!destination)
        return;
    ImageIO::PropertyDictionary properties;
    properties.set(ImageIO::kCGImageDestinationLossyCompressionQuality, copyQuality);
    destination->addImage(copy.picture, properties);
    if (!destination->finalize())
        return;
    Foundation::FileManager::defaultManager().createDirectory(m_folder);
    auto file = Foundation::AtomicFile::create(entryFile(identifier));
    if (!file)
        return;
    auto bytes = [](const Foundation::Data& data) {
        return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
    };
    // The header, then the JPEG file as it was made. One lost to a crash reads as no copy.
    if (!file->append(bytes(header(identifier, copy.stamp))) && !file->append(bytes(destination->data())))
        file->commit(Foundation::FileManager::Durability::unflushed);
}

} // namespace Photos
