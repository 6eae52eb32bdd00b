#pragma once

// The memory behind bitmaps: 4 bytes per pixel, premultiplied alpha, each pixel one native-endian
// 32-bit word 0xAARRGGBB (cairo's ARGB32), rows `bytesPerRow` apart, top row first.
// Allocation is bounded by a process-wide pixel limit, so a huge photo is refused instead of
// exhausting memory. A buffer may be handed out before it is filled (a picture still being decoded):
// its producer marks rows as they land, and readers wait for the rows they need.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CoreGraphics {

class PixelBuffer {
public:
    // Byte offsets of the channels inside a pixel as it lies in memory.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    static constexpr int blueByte = 0, greenByte = 1, redByte = 2, alphaByte = 3;
#else
    static constexpr int alphaByte = 0, redByte = 1, greenByte = 2, blueByte = 3;
#endif
    static constexpr std::size_t bytesPerPixel = 4;

    // Null when a side is 0, the pixel count is above the limit, or memory runs out. `zeroed`
    // gives fully transparent pixels; otherwise the contents are undefined. Large buffers ask for
    // huge pages. A new buffer counts as filled.
    static std::shared_ptr<PixelBuffer> allocate(std::size_t width, std::size_t height, bool zeroed);

    // The most pixels one bitmap may hold. Defaults to 256 megapixels (1 GiB), or the value of the
    // environment variable KASELS_MAX_IMAGE_PIXELS when it is set.
    static std::size_t maximumPixelCount();
    static void setMaximumPixelCount(std::size_t);
    // "12000 x 30000 pixels is more than the limit of 256 megapixels", for refusals.
    static std::string limitMessage(std::size_t width, std::size_t height);

    // For the producer, before anyone else sees the buffer: no row is filled yet.
    void beginFilling();
    // The top `rows` rows hold their final pixels; wakes the readers waiting for them.
    void markRowsFilled(std::size_t rows);
    // Filling stopped for good (damaged data): readers stop waiting, and rows never filled keep
    // whatever they hold.
    void markFailed();
    // Waits until the top `rows` rows are filled; false when filling failed before reaching them.
    bool waitForRows(std::size_t rows) const;
    bool isFilled() const { return m_filling.load(std::memory_order_acquire) == m_height; }
    // The producer is still at work: rows are missing and filling has not failed.
    bool isFilling() const
    {
        auto state = m_filling.load(std::memory_order_acquire);
        return !(state & failedBit) && state < m_height;
    }

    // Readers that go down the buffer once (an encoder) let the rows behind them go, so a large
    // picture read by several of them at once is not held whole until the last one ends. A reader
    // of rows [top, top + height) registers, reports the rows it is done with as it goes, and ends.
    // Rows every registered reader is done with are given back to the kernel, but only while the
    // readers' images are the buffer's only holders: `holders` is the buffer's reference count, and
    // each reader says whether its image is held by it alone. The producer of a buffer being filled
    // is counted as one holder. Only buffers of their own mapping give memory back.
    std::size_t addPassingReader(std::size_t top, std::size_t height) const;
    void readerPassed(std::size_t reader, std::size_t rows, bool soleHolder, long holders) const;
    void endPassingReader(std::size_t reader) const;

    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    std::size_t width() const
    {
        return m_width;
    }
    std::size_t height() const
    {
        return m_height;
    }
    std::size_t bytesPerRow() const
    {
        return m_bytesPerRow;
    }
    std::uint8_t* bytes()
    {
        return m_bytes;
    }
    const std::uint8_t* bytes() const
    {
        return m_bytes;
    }
    std::uint8_t* row(std::size_t y)
    {
        return m_bytes + y * m_bytesPerRow;
    }
    const std::uint8_t* row(std::size_t y) const
    {
        return m_bytes + y * m_bytesPerRow;
    }

private:
    PixelBuffer(std::uint8_t* bytes, std::size_t width, std::size_t height, std::size_t bytesPerRow,
        bool mapped);

    static constexpr std::size_t failedBit = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);

    struct PassingReader {
        std::size_t passed { 0 };
        std::size_t end { 0 };
        bool soleHolder { false };
        bool ended { false };
    };
    void releasePassedRowsLocked(long holders) const;

    std::uint8_t* m_bytes { nullptr };
    bool m_mapped { false };
    // Rows filled, with `failedBit` set once filling has failed.
    std::atomic<std::size_t> m_filling { 0 };
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
    std::size_t m_bytesPerRow { 0 };
    mutable std::mutex m_readersMutex;
    mutable std::vector<PassingReader> m_readers;
    // Bytes from the start already given back.
    mutable std::size_t m_releasedBytes { 0 };
};

} // namespace CoreGraphics
