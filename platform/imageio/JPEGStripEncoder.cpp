/*
 * Compresses a bitmap into one JPEG file in horizontal strips, which workers encode as small JPEG
 * files of their own and which are then joined with restart markers. `start` submits the strips,
 * `encodeStrip` fills blocks with one of them, and `commit` marks it done. `joinStripsLocked`
 * appends finished strips in order under `m_mutex`, once the metadata that goes ahead of them is
 * known. `wait` settles for no metadata if none has come, then blocks until the last strip is
 * joined. A picture of a single strip is not submitted: `wait` compresses it directly.
 */
#include "platform/imageio/JPEGStripEncoder.h"

#include "platform/foundation/LargeMemory.h"
#include "platform/foundation/ThreadPool.h"
#include "platform/imageio/ImageIOError.h"
#include "platform/imageio/StripWorkers.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fmt/format.h>
#include <jerror.h>
#include <jpeglib.h>

namespace ImageIO {

using CoreGraphics::CGImage;

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Both name the same 32-bit pixel with alpha in its top byte: in memory a little-endian machine
// has blue first, a big-endian one alpha. libjpeg-turbo leaves the alpha byte out of the picture.
constexpr auto nativeColorSpace = JCS_EXT_BGRA;
#else
constexpr auto nativeColorSpace = JCS_EXT_ARGB;
#endif

// The fewest strips a picture that is cut at all is cut into.
constexpr std::size_t releaseSteps = 8;

constexpr std::uint8_t SOI = 0xD8, EOI = 0xD9, RST0 = 0xD0, DRI = 0xDD;

// `manager` must stay the first member, because `failCompression` casts libjpeg's pointer to it
// back to the whole struct. `message` points to the caller's buffer, so the text outlives the
// frame that is jumped out of.
struct Failure {
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
    char* message { nullptr };
};

// libjpeg's own handler ends the process, and this one may not return either, so it jumps back
// into `compress`.
[[noreturn]] void failCompression(j_common_ptr info)
{
    auto* failure = reinterpret_cast<Failure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

void ignoreMessage(j_common_ptr, int)
{ }

// A strip's output, in blocks of the strip workers that are reused from strip to strip.
struct BlockSink {
    jpeg_destination_mgr manager {};
    std::vector<std::uint8_t*>* blocks { nullptr };
};

void takeNextBlock(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<BlockSink*>(info->dest);
    auto* block = StripWorkers::shared().takeBlock();
    bool kept = false;
    if (block) {
        // An exception must not travel through libjpeg's C frames, so it is caught here. The error
        // is raised after the handler has ended, since raising it jumps out of this function.
        try {
            sink->blocks->push_back(block);
            kept = true;
        } catch (...) {
            StripWorkers::shared().giveBack(block);
        }
    }
    if (!kept)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    sink->manager.next_output_byte = block;
    sink->manager.free_in_buffer = StripWorkers::blockSize;
}

void startBlocks(j_compress_ptr info)
{
    takeNextBlock(info);
}

// libjpeg calls this when the block is full. Nothing needs copying, as the block is already in the
// sink's list; TRUE lets the encoder go on at once.
boolean nextBlock(j_compress_ptr info)
{
    takeNextBlock(info);
    return TRUE;
}

void endBlocks(j_compress_ptr)
{ }

// A picture of one strip goes straight into the file's buffer.
struct FileSink {
    jpeg_destination_mgr manager {};
    Foundation::Data* data { nullptr };
};

// The file grows by this much at a time, and `endFile` cuts off what is unused: 300,000 bytes take
// two steps, 524,288 bytes, of which 224,288 are free at the end.
constexpr std::size_t fileStep = 256 * 1024;

void growFile(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<FileSink*>(info->dest);
    auto used = sink->data->size();
    bool grown = false;
    try {
        sink->data->resize(used + fileStep);
        grown = true;
    } catch (...) { }
    if (!grown)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    // Growing may have moved the buffer, so the write position is worked out again from the size
    // before it.
    sink->manager.next_output_byte = sink->data->data() + used;
    sink->manager.free_in_buffer = fileStep;
}

void startFile(j_compress_ptr info)
{
    growFile(info);
}

boolean nextFileStep(j_compress_ptr info)
{
    growFile(info);
    return TRUE;
}

void endFile(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<FileSink*>(info->dest);
    sink->data->resize(sink->data->size() - sink->manager.free_in_buffer);
}

// Only plain C objects live in this frame, so libjpeg's error exit may jump out of it. `markers`
// are written after the JFIF segment.
bool compress(const std::uint8_t* pixels, std::size_t bytesPerRow, int width, int height, int quality,
    bool fullColour, jpeg_destination_mgr* destination, const std::vector<JPEGLayout::NewSegment>* markers,
    char* message)
{
    jpeg_compress_struct info {};
    Failure failure;
    failure.message = message;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failCompression;
    failure.manager.emit_message = ignoreMessage;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // Set after the create call, which clears the struct except for its error manager.
    info.dest = destination;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = nativeColorSpace;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    // Below full colour the luma has twice the samples of the chroma both ways, making the coding
    // unit 16 x 16 pixels instead of 8 x 8. The constructor's `block` relies on these same sizes.
    for (int component = 0; component < info.num_components; ++component) {
        auto factor = fullColour || component > 0 ? 1 : 2;
        info.comp_info[component].h_samp_factor = factor;
        info.comp_info[component].v_samp_factor = factor;
    }
    // TRUE writes the tables into every strip, so each can be parsed as a complete file. Markers
    // may be written only between this call and the first row.
    jpeg_start_compress(&info, TRUE);
    if (markers) {
        for (auto& segment : *markers)
            jpeg_write_marker(&info, segment.marker, segment.payload.data(),
                static_cast<unsigned int>(segment.payload.size()));
    }
    JSAMPROW rows[16];
    while (info.next_scanline < info.image_height) {
        auto count = std::min<JDIMENSION>(16, info.image_height - info.next_scanline);
        for (JDIMENSION k = 0; k < count; ++k)
            rows[k] = const_cast<JSAMPROW>(pixels + (info.next_scanline + k) * bytesPerRow);
        jpeg_write_scanlines(&info, rows, count);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool isFrameMarker(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Where the entropy-coded data of a strip's own little file begins: after its scan header.
std::optional<std::size_t> entropyStart(const JPEGLayout& layout, const std::uint8_t* head, std::size_t length)
{
    auto scan = layout.scanOffset();
    if (scan + 4 > length)
        return std::nullopt;
    // The scan header is its two marker bytes plus the length it states: at offset 600 with a
    // length of 12, the coded data starts at 614.
    auto start = scan + 2 + ((std::size_t(head[scan + 2]) << 8) | head[scan + 3]);
    if (start > length)
        return std::nullopt;
    return start;
}

} // namespace

std::shared_ptr<JPEGStripEncoder> JPEGStripEncoder::start(std::shared_ptr<const CGImage> image, double quality,
    std::optional<std::vector<JPEGLayout::NewSegment>> metadata, Output output)
{
    auto encoder = std::shared_ptr<JPEGStripEncoder>(
        new JPEGStripEncoder(std::move(image), quality, std::move(metadata), std::move(output)));
    if (encoder->m_refusal || encoder->m_stripCount == 1)
        return encoder;
    auto& workers = StripWorkers::shared();
    // Paired with one `endEncode`, called by whoever joins the last strip, or by the destructor if
    // that did not happen.
    workers.beginEncode();
    encoder->m_started = true;
    encoder->m_strips.resize(encoder->m_stripCount);
    auto& file = encoder->m_file;
    auto width = encoder->m_image->width(), height = encoder->m_image->height();
    // A reservation that fails is no error: the file then grows as strips are appended.
    try {
        // Room for the whole file, reserved but not touched: it is written once, strip by strip. A
        // file handed to an output only ever holds the strip being handed over.
        if (!encoder->m_output)
            file.reserve(width * height * 3 + (1u << 20));
    } catch (...) { }
    // Registered before the first task is submitted, since a strip may be finished at once and
    // `commit` reports progress under this number.
    encoder->m_reader = encoder->m_image->addPassingReader();
    auto firstRow = encoder->m_image->bufferRow();
    for (std::size_t index = 0; index < encoder->m_stripCount; ++index) {
        // The row at which the strip ends, counted in the underlying buffer, where the picture may
        // start further down. The last strip ends with the picture: at 3000 rows in strips of 384,
        // the eighth stops at 3000, not 3072. The task holds the encoder, keeping it alive until
        // the strip is done.
        auto needed = firstRow + std::min(height, (index + 1) * encoder->m_stripRows);
        workers.submit(needed, [encoder, index] { encoder->encodeStrip(index); });
    }
    return encoder;
}

JPEGStripEncoder::JPEGStripEncoder(std::shared_ptr<const CGImage> image, double quality,
    std::optional<std::vector<JPEGLayout::NewSegment>> metadata, Output output)
    : m_image(std::move(image))
    , m_metadata(std::move(metadata))
    , m_output(std::move(output))
{
    auto width = m_image->width(), height = m_image->height();
    // Frame headers store each side in 16 bits. Returning here also keeps a width of zero away
    // from the divisions below.
    if (width == 0 || height == 0 || width > 65535 || height > 65535) {
        m_refusal = fmt::format(
            "a JPEG file cannot hold a {} x {} image (at most 65535 pixels a side)", width, height);
        return;
    }
    if (m_metadata && !fitsInSegments(*m_metadata)) {
        m_refusal = "a metadata segment is too long for a JPEG file";
        return;
    }
    // NaN and infinite values count as full quality. The rest becomes libjpeg's 1 to 100: 0.85
    // gives 85 and 0 gives 1.
    quality = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    m_fullColour = quality >= 0.9;
    m_quality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    std::size_t block = m_fullColour ? 8 : 16;
    auto blocksPerRow = (width + block - 1) / block;
    // A strip is one restart interval, whose 16-bit field counts coding units. A width of 4000 in
    // units of 16 has 250 a row, so a strip may have 262 unit rows, which is 65,500 units.
    auto longest = std::max<std::size_t>(1, 65535 / blocksPerRow);
    auto wanted = std::max<std::size_t>(1, stripPixels.load() / (width * block));
    auto blockRows = std::min(longest, wanted);
    // A picture cut at all is cut into enough strips that the rows every encoder has passed can go
    // back in steps while it is still being decoded, whatever its width: a narrow tile's few tall
    // strips would hold the whole picture in memory until its last one is done.
    auto pictureBlockRows = (height + block - 1) / block;
    // With 3000 rows in units of 16 there are 188 unit rows. A limit of 100 cuts the picture, so
    // it drops to (188 + 7) / 8 = 24: strips of 384 rows, eight of them, with an interval of 6000
    // at 250 units a row.
    if (blockRows < pictureBlockRows)
        blockRows = std::min(blockRows, (pictureBlockRows + releaseSteps - 1) / releaseSteps);
    m_stripRows = blockRows * block;
    m_stripCount = (height + m_stripRows - 1) / m_stripRows;
    m_restartInterval = blocksPerRow * blockRows;
}

bool JPEGStripEncoder::fitsInSegments(const std::vector<JPEGLayout::NewSegment>& metadata)
{
    return std::all_of(metadata.begin(), metadata.end(),
        [](auto& segment) { return segment.payload.size() <= JPEGLayout::maximumPayload; });
}

void JPEGStripEncoder::setMetadata(std::vector<JPEGLayout::NewSegment> metadata)
{
    bool finished = false;
    {
        std::lock_guard lock(m_mutex);
        // The first metadata stands, whether it came with the constructor or from an earlier call,
        // because the header may already be written with it.
        if (m_metadata)
            return;
        // The failure is noted but the metadata is still stored: without it the strips would not
        // be joined and `wait` would block for good.
        if (!fitsInSegments(metadata) && !m_failure)
            m_failure = "a metadata segment is too long for a JPEG file";
        m_metadata = std::move(metadata);
        // Strips may have finished while the metadata was awaited, so this call can do much of the
        // joining on the caller's thread.
        if (m_started)
            finished = joinStripsLocked();
    }
    if (finished)
        StripWorkers::shared().endEncode();
}

JPEGStripEncoder::~JPEGStripEncoder()
{
    // Submitted tasks hold the encoder, so none can be using it here and its members are read
    // without the lock.
    if (!m_started)
        return;
    m_image->endPassingReader(m_reader);
    // Dropped before its file was joined (its metadata never came): what its strips hold goes back.
    if (m_committed < m_stripCount) {
        auto& workers = StripWorkers::shared();
        for (auto& strip : m_strips) {
            for (auto* block : strip.blocks)
                workers.giveBack(block);
        }
        workers.endEncode();
    }
}

// Commits the strip whether or not it could be encoded, since joining stops at the first strip
// that is not done.
void JPEGStripEncoder::encodeStrip(std::size_t index)
{
    auto top = index * m_stripRows;
    auto rows = std::min(m_stripRows, m_image->height() - top);
    Strip strip;
    std::string failure;
    if (!m_image->waitForRows(top + rows)) {
        failure = "the picture could not be read to its end";
    } else {
        // Blocks are handed back full except for the last, so the strip's size is their total less
        // what is free in that one: three blocks with 100 bytes free hold 3 * blockSize - 100.
        BlockSink sink;
        sink.blocks = &strip.blocks;
        sink.manager.init_destination = startBlocks;
        sink.manager.empty_output_buffer = nextBlock;
        sink.manager.term_destination = endBlocks;
        char message[JMSG_LENGTH_MAX] = {};
        auto bytesPerRow = m_image->bytesPerRow();
        if (compress(m_image->bytesWhileFilling() + top * bytesPerRow, bytesPerRow,
                static_cast<int>(m_image->width()), static_cast<int>(rows), m_quality, m_fullColour,
                &sink.manager, nullptr, message))
            strip.size = strip.blocks.size() * StripWorkers::blockSize - sink.manager.free_in_buffer;
        else
            failure = message;
    }
    commit(index, std::move(strip), failure);
}

void JPEGStripEncoder::commit(std::size_t index, Strip strip, const std::string& failure)
{
    bool finished = false;
    std::size_t passedRows = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!failure.empty() && !m_failure)
            m_failure = failure;
        m_strips[index] = std::move(strip);
        m_strips[index].done = true;
        // Counts the unbroken run of finished strips from the top: with 0, 1 and 3 done it is 2,
        // and with strips of 384 rows the first 768 rows are passed. Unlike `m_committed`, it does
        // not wait for the metadata.
        while (m_encoded < m_stripCount && m_strips[m_encoded].done)
            ++m_encoded;
        passedRows = m_encoded * m_stripRows;
        finished = joinStripsLocked();
    }
    // The rows of the strips encoded are read no more: when only encoders hold the picture, they
    // need not stay in memory until the last strip of every file is done.
    m_image->readerPassed(m_reader, passedRows, m_image.use_count() == 1);
    if (finished)
        StripWorkers::shared().endEncode();
}

// The caller holds `m_mutex`. True is returned once, by the call that joins the last strip, and
// the caller then ends the encode after letting go of the lock.
bool JPEGStripEncoder::joinStripsLocked()
{
    if (!m_metadata || m_committed == m_stripCount)
        return false;
    auto& workers = StripWorkers::shared();
    // Strips are joined in order by whichever thread finishes the next one due.
    while (m_committed < m_stripCount && m_strips[m_committed].done) {
        auto& next = m_strips[m_committed];
        // After a failure strips are still counted and their blocks given back, only nothing more
        // is appended, so `wait` is woken all the same. The second test keeps a reason that the
        // output itself gave.
        if (!m_failure && !appendStrip(m_committed, next) && !m_failure)
            m_failure = "the encoded strips could not be joined";
        for (auto* block : next.blocks)
            workers.giveBack(block);
        next.blocks.clear();
        ++m_committed;
    }
    // Sends on what is still in `m_file`, such as the marker written after the last strip joined.
    if (!m_failure)
        m_failure = handOver();
    if (m_committed < m_stripCount)
        return false;
    // The room reserved for the worst case was touched in huge pages: the part of the last one past
    // the file's end goes back, so a finished file waiting for the others costs only its own size.
    Foundation::LargeMemory::discard(m_file.data() + m_file.size(), m_file.capacity() - m_file.size());
    m_joined.notify_all();
    return true;
}

// Strips can be joined because they share one quality and so the same tables, and because each
// starts with fresh predictions and ends on a whole byte, just as data does around a restart
// marker. What is kept of a later strip is its coded data alone.
bool JPEGStripEncoder::appendStrip(std::size_t index, Strip& strip)
{
    if (strip.blocks.empty() || strip.size < 4)
        return false;
    // Blocks do not lie next to each other in memory, so the strip's header has to fit in the
    // first one; otherwise it does not parse and the join fails.
    auto* head = strip.blocks[0];
    auto headLength = std::min(strip.size, StripWorkers::blockSize);
    std::size_t start = 0;
    if (index == 0) {
        if (!appendHeader(head, headLength, start))
            return false;
    } else {
        auto layout = JPEGLayout::parse(head, headLength);
        auto found = layout ? entropyStart(*layout, head, headLength) : std::nullopt;
        if (!found)
            return false;
        start = *found;
    }
    auto end = strip.size - 2; // the strip's own end-of-image marker
    try {
        std::vector<std::string_view> pieces;
        pieces.reserve(strip.blocks.size() + 1);
        // Clips the coded range to each block. A last block with nothing but end marker bytes
        // gives an empty range and is left out.
        for (std::size_t block = 0; block < strip.blocks.size(); ++block) {
            auto blockStart = block * StripWorkers::blockSize;
            auto from = std::max(start, blockStart);
            auto to = std::min(end, blockStart + StripWorkers::blockSize);
            if (from < to)
                pieces.emplace_back(reinterpret_cast<const char*>(strip.blocks[block]) + (from - blockStart), to - from);
        }
        if (!append(std::move(pieces)))
            return false;
        bool last = index + 1 == m_stripCount;
        // Restart markers count from 0 to 7 and start over: strip 7 is followed by RST7 and strip
        // 8 by RST0. The last strip gets the end marker instead.
        m_file.insert(m_file.end(), { 0xFF, last ? EOI : std::uint8_t(RST0 + index % 8) });
    } catch (...) {
        return false;
    }
    return true;
}

bool JPEGStripEncoder::append(std::vector<std::string_view> pieces)
{
    if (!m_output) {
        for (auto piece : pieces)
            m_file.insert(m_file.end(), piece.begin(), piece.end());
        return true;
    }
    // Straight from the strip's blocks.
    if (auto failure = handOver(std::move(pieces))) {
        m_failure = failure;
        return false;
    }
    return true;
}

std::optional<std::string> JPEGStripEncoder::handOver(std::vector<std::string_view> pieces)
{
    if (!m_output)
        return std::nullopt;
    // The few bytes joined before them go first, in the same write.
    if (!m_file.empty())
        pieces.insert(pieces.begin(), std::string_view(reinterpret_cast<const char*>(m_file.data()), m_file.size()));
    if (pieces.empty())
        return std::nullopt;
    auto failure = m_output(pieces);
    // Emptied after the output has returned, because the first piece may point into it.
    m_file.clear();
    if (failure)
        return failure->localizedDescription;
    return std::nullopt;
}

// Writes the file's head from the first strip's: JFIF segment, metadata, the strip's tables and
// frame, the restart interval, then the scan header. `entropy` receives the offset where that
// strip's coded data begins.
bool JPEGStripEncoder::appendHeader(const std::uint8_t* head, std::size_t length, std::size_t& entropy)
{
    auto layout = JPEGLayout::parse(head, length);
    auto found = layout ? entropyStart(*layout, head, length) : std::nullopt;
    if (!found)
        return false;
    entropy = *found;
    try {
        m_file.insert(m_file.end(), { 0xFF, SOI });
        auto& segments = layout->segments();
        std::size_t index = 0;
        if (!segments.empty() && segments[0].marker == JPEGLayout::APP0) {
            m_file.insert(m_file.end(), head + segments[0].offset, head + segments[0].offset + segments[0].length);
            index = 1;
        }
        for (auto& segment : *m_metadata) {
            auto size = segment.payload.size() + 2;
            m_file.insert(m_file.end(), { 0xFF, segment.marker, std::uint8_t(size >> 8), std::uint8_t(size) });
            m_file.insert(m_file.end(), segment.payload.begin(), segment.payload.end());
        }
        auto height = m_image->height();
        for (; index < segments.size(); ++index) {
            auto& segment = segments[index];
            auto at = m_file.size();
            m_file.insert(m_file.end(), head + segment.offset, head + segment.offset + segment.length);
            // The first strip's frame header, grown to the whole picture's height.
            if (isFrameMarker(segment.marker)) {
                // The height follows the marker, the length and the precision byte, five bytes in:
                // 3000 becomes 0x0B 0xB8.
                m_file[at + 5] = std::uint8_t(height >> 8);
                m_file[at + 6] = std::uint8_t(height);
            }
        }
        auto interval = m_restartInterval;
        // Has to precede the scan, or a decoder would not expect the markers between the strips.
        // An interval of 6000 is written as 0x17 0x70.
        m_file.insert(m_file.end(), { 0xFF, DRI, 0x00, 0x04, std::uint8_t(interval >> 8), std::uint8_t(interval) });
        m_file.insert(m_file.end(), head + layout->scanOffset(), head + entropy);
    } catch (...) {
        return false;
    }
    return true;
}

std::optional<Foundation::Data> JPEGStripEncoder::wait(Foundation::Error* error)
{
    if (m_refusal) {
        report(error, ImageIOErrorCode::unsupported, *m_refusal);
        return std::nullopt;
    }
    // Has no effect when metadata is already there. Otherwise the file is written without any, and
    // finished strips are joined here.
    setMetadata({});
    if (!m_started)
        return encodeWhole(error);
    {
        Foundation::ThreadPool::BlockingScope blocking;
        std::unique_lock lock(m_mutex);
        m_joined.wait(lock, [this] { return m_committed == m_stripCount; });
    }
    if (m_failure) {
        report(error, ImageIOErrorCode::writeFailed, "the JPEG file cannot be written: " + *m_failure);
        return std::nullopt;
    }
    // Moved out, so the file can be fetched once. With an output the bytes have gone there and
    // this is empty.
    return std::move(m_file);
}

// Called by `wait` after it has settled the metadata, so `m_metadata` holds a value here.
std::optional<Foundation::Data> JPEGStripEncoder::encodeWhole(Foundation::Error* error)
{
    if (m_failure) {
        report(error, ImageIOErrorCode::writeFailed, "the JPEG file cannot be written: " + *m_failure);
        return std::nullopt;
    }
    if (!m_image->waitForRows(m_image->height())) {
        report(error, ImageIOErrorCode::writeFailed,
            "the JPEG file cannot be written: the picture could not be read to its end");
        return std::nullopt;
    }
    FileSink sink;
    sink.data = &m_file;
    sink.manager.init_destination = startFile;
    sink.manager.empty_output_buffer = nextFileStep;
    sink.manager.term_destination = endFile;
    char message[JMSG_LENGTH_MAX] = {};
    if (!compress(m_image->bytesWhileFilling(), m_image->bytesPerRow(), static_cast<int>(m_image->width()),
            static_cast<int>(m_image->height()), m_quality, m_fullColour, &sink.manager, &*m_metadata,
            message)) {
        report(error, ImageIOErrorCode::writeFailed, fmt::format("the JPEG file cannot be written: {}", message));
        return std::nullopt;
    }
    // With an output the finished file is handed over in one piece.
    if (auto failure = handOver()) {
        report(error, ImageIOErrorCode::writeFailed, "the JPEG file cannot be written: " + *failure);
        return std::nullopt;
    }
    return std::move(m_file);
}

} // namespace ImageIO
