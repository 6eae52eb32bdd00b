/*
 * Bitmap memory is obtained here under a process-wide pixel limit, filled by one producer while
 * others wait, and partly returned before the buffer dies. A single atomic holds both the count of
 * finished rows and a failure bit, so waiting readers learn of progress or failure from one load.
 * Readers going down the buffer once report under a mutex, and each report may discard the leading
 * bytes that nobody needs. Filling has to be started before the buffer is shared.
 */
#include "platform/coregraphics/PixelBuffer.h"

#include "platform/foundation/LargeMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fmt/format.h>
#include <new>

namespace CoreGraphics {

namespace {

constexpr std::size_t defaultMaximumPixelCount = 256'000'000;

// The whole text must be a positive decimal number: "5000000" is taken, while "5000000px", "0" and
// an empty value give the default.
std::size_t initialMaximumPixelCount()
{
    if (auto* text = std::getenv("KASELS_MAX_IMAGE_PIXELS")) {
        char* end = nullptr;
        auto value = std::strtoull(text, &end, 10);
        if (end != text && *end == '\0' && value > 0)
            return value;
    }
    return defaultMaximumPixelCount;
}

std::atomic<std::size_t>& maximumPixels()
{
    // Set up on first use, so the environment is read once and later changes to it have no effect.
    static std::atomic<std::size_t> value { initialMaximumPixelCount() };
    return value;
}

} // namespace

std::size_t PixelBuffer::maximumPixelCount()
{
    return maximumPixels().load();
}

void PixelBuffer::setMaximumPixelCount(std::size_t count)
{
    // Only later allocations are held to the new limit; existing buffers stay.
    maximumPixels().store(count);
}

std::string PixelBuffer::limitMessage(std::size_t width, std::size_t height)
{
    auto limit = maximumPixelCount();
    // A limit of 256000000 reads "256 megapixels", but 1500000 reads "1500000 pixels", because the
    // integer division would drop the half.
    auto limitText = limit % 1'000'000 == 0 ? fmt::format("{} megapixels", limit / 1'000'000)
                                            : fmt::format("{} pixels", limit);
    return fmt::format("{} x {} pixels is more than the limit of {}", width, height, limitText);
}

std::shared_ptr<PixelBuffer> PixelBuffer::allocate(std::size_t width, std::size_t height, bool zeroed)
{
    // This also keeps the division below from dividing by zero. With a limit of 256000000 and a
    // height of 30000 the quotient is 8533, so a width of 12000 is refused.
    if (width == 0 || height == 0)
        return nullptr;
    // Checked by division so a hostile size cannot overflow the product.
    if (width > maximumPixelCount() / height)
        return nullptr;
    auto bytesPerRow = width * bytesPerPixel;
    auto size = bytesPerRow * height;
    // Fresh pages are zero, so a cleared bitmap costs nothing until it is drawn into.
    bool mapped = size >= Foundation::LargeMemory::threshold;
    void* memory = mapped ? Foundation::LargeMemory::allocate(size) : zeroed ? std::calloc(size, 1) : std::malloc(size);
    if (!memory)
        return nullptr;
    return std::shared_ptr<PixelBuffer>(
        new PixelBuffer(static_cast<std::uint8_t*>(memory), width, height, bytesPerRow, mapped));
}

// The row count starts at the full height, so waiting on a buffer that has no producer returns at
// once.
PixelBuffer::PixelBuffer(
    std::uint8_t* bytes, std::size_t width, std::size_t height, std::size_t bytesPerRow, bool mapped)
    : m_bytes(bytes)
    , m_mapped(mapped)
    , m_filling(height)
    , m_width(width)
    , m_height(height)
    , m_bytesPerRow(bytesPerRow)
{ }

PixelBuffer::~PixelBuffer()
{
    if (m_mapped)
        Foundation::LargeMemory::release(m_bytes, m_bytesPerRow * m_height);
    else
        std::free(m_bytes);
}

void PixelBuffer::beginFilling()
{
    m_filling.store(0, std::memory_order_release);
}

void PixelBuffer::markRowsFilled(std::size_t rows)
{
    // The release store pairs with the acquire load in waitForRows: a reader that sees the count
    // also sees the pixels written before it. Clamping keeps the count out of the failure bit.
    m_filling.store(std::min(rows, m_height), std::memory_order_release);
    m_filling.notify_all();
}

void PixelBuffer::markFailed()
{
    // Setting the bit keeps the count. If 40 of 100 rows were filled, waiting for 40 still
    // succeeds and waiting for 41 fails.
    m_filling.fetch_or(failedBit, std::memory_order_acq_rel);
    m_filling.notify_all();
}

bool PixelBuffer::waitForRows(std::size_t rows) const
{
    rows = std::min(rows, m_height);
    while (true) {
        auto state = m_filling.load(std::memory_order_acquire);
        if ((state & ~failedBit) >= rows)
            return true;
        if (state & failedBit)
            return false;
        // Returns at once if the value has changed since the load, so no wake-up is lost. The loop
        // then checks again, as the new count may still be too low.
        m_filling.wait(state, std::memory_order_acquire);
    }
}

std::size_t PixelBuffer::addPassingReader(std::size_t top, std::size_t height) const
{
    std::lock_guard lock(m_readersMutex);
    top = std::min(top, m_height);
    // Entries are never erased, so the returned index stays valid. Starting at `top` means rows
    // above the reader's range are not kept for it.
    m_readers.push_back({ top, std::min(m_height, top + height), false, false });
    return m_readers.size() - 1;
}

void PixelBuffer::readerPassed(std::size_t reader, std::size_t rows, bool soleHolder, long holders) const
{
    std::lock_guard lock(m_readersMutex);
    if (reader >= m_readers.size())
        return;
    auto& state = m_readers[reader];
    // `rows` counts from the top of the buffer, not of the reader's range. Progress never moves
    // backwards.
    state.passed = std::max(state.passed, std::min(state.end, rows));
    state.soleHolder = soleHolder;
    releasePassedRowsLocked(holders);
}

void PixelBuffer::endPassingReader(std::size_t reader) const
{
    std::lock_guard lock(m_readersMutex);
    // Nothing is released here; the next report from another reader takes the change into account.
    if (reader < m_readers.size())
        m_readers[reader].ended = true;
}

// The caller must hold m_readersMutex.
void PixelBuffer::releasePassedRowsLocked(long holders) const
{
    if (!m_mapped)
        return;
    long readers = 0;
    auto needed = m_height;
    for (auto& reader : m_readers) {
        if (reader.ended)
            continue;
        // One shared image is enough to stop the release, since its other holders may read any
        // row.
        if (!reader.soleHolder)
            return;
        ++readers;
        if (reader.passed < reader.end)
            needed = std::min(needed, reader.passed);
    }
    // Two live readers and a working producer must add up to exactly 3 holders. A reader past its
    // last row still counts until it ends.
    auto filling = m_filling.load(std::memory_order_acquire);
    bool producing = filling != m_height && !(filling & failedBit);
    // Anyone else holding the buffer may still read any row.
    if (holders != readers + (producing ? 1 : 0))
        return;
    // Rows not yet filled must stay. With readers at 300 and 500 and the producer at 400, the
    // first 300 rows can go.
    needed = std::min(needed, filling & ~failedBit);
    // Whole huge pages only, so the pages still in use are not split.
    auto end = needed * m_bytesPerRow / Foundation::LargeMemory::hugePageSize * Foundation::LargeMemory::hugePageSize;
    // A reader that registers late can lower `end`; bytes already discarded are not discarded
    // again.
    if (end > m_releasedBytes) {
        Foundation::LargeMemory::discard(m_bytes + m_releasedBytes, end - m_releasedBytes);
        m_releasedBytes = end;
    }
}

} // namespace CoreGraphics
