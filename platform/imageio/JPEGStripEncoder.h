#pragma once

// Encodes one picture as a baseline JPEG file in horizontal strips, on every core at once. Each
// strip is compressed on its own as one restart interval; the strips are joined behind one set of
// tables, with restart markers between them, so every decoder reads the file and its pixels are
// those of the picture compressed in one piece. A picture still being decoded is encoded band by
// band as its rows land. The metadata segments are written into the file's head, after the JFIF
// segment, as the file is assembled: nothing is spliced in afterwards. The file is kept in memory, or
// handed in order, piece by piece as it is joined, to an output that writes it out.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"
#include "platform/imageio/JPEGLayout.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ImageIO {

class JPEGStripEncoder : public std::enable_shared_from_this<JPEGStripEncoder> {
public:
    // Takes the file's next bytes, in pieces to be written one after the other, on whichever thread
    // joined them, one call at a time; the reason when they could not be written, and then nothing
    // more is handed over.
    using Output = std::function<std::optional<Foundation::Error>(std::span<const std::string_view> pieces)>;

    // Starts the strips on the shared strip workers and returns at once; a picture of one strip is
    // encoded by `wait` on the caller's thread. `quality` from 0 to 1: from 0.9 on colour is not
    // subsampled, and 1 is libjpeg quality 100. Premultiplied colour is written as it is. With an
    // `output`, the file goes to it instead of being kept, so it never needs room in memory.
    // Without `metadata`, the strips are encoded all the same, and joined once `setMetadata` says
    // what the file's head holds.
    static std::shared_ptr<JPEGStripEncoder> start(std::shared_ptr<const CoreGraphics::CGImage>,
        double quality, std::optional<std::vector<JPEGLayout::NewSegment>> metadata, Output output = {});

    // The metadata of an encoder started without it; later calls are ignored. Any thread.
    void setMetadata(std::vector<JPEGLayout::NewSegment> metadata);

    // The file (empty when it went to the output), once every strip is joined; none with an error
    // when the picture is too large for JPEG, could not be read to its end, memory ran out or the
    // output failed. Called once, after the metadata is set (none set by then means none at all).
    std::optional<Foundation::Data> wait(Foundation::Error* error);

    // Pixels per strip aimed at (a strip is at least one row of blocks, and no longer than a restart
    // interval may be). Tests lower it to cut small pictures into many strips.
    static inline std::atomic<std::size_t> stripPixels { 1u << 20 };

    ~JPEGStripEncoder();

private:
    struct Strip {
        std::vector<std::uint8_t*> blocks;
        std::size_t size { 0 };
        bool done { false };
        bool failed { false };
    };

    JPEGStripEncoder(std::shared_ptr<const CoreGraphics::CGImage>, double quality,
        std::optional<std::vector<JPEGLayout::NewSegment>> metadata, Output output);
    static bool fitsInSegments(const std::vector<JPEGLayout::NewSegment>& metadata);
    void encodeStrip(std::size_t index);
    void commit(std::size_t index, Strip strip, const std::string& failure);
    // Joins the strips that are done and due, once the metadata is known; true when this call
    // joined the last one.
    bool joinStripsLocked();
    bool appendStrip(std::size_t index, Strip& strip);
    bool appendHeader(const std::uint8_t* head, std::size_t length, std::size_t& entropyStart);
    // A strip's bytes into the file, or to the output after what was joined before them; false (the
    // reason in m_failure when the output failed) when they cannot be.
    bool append(std::vector<std::string_view> pieces);
    // What is joined so far, then `pieces`, goes to the output, if there is one; the reason when it
    // cannot.
    std::optional<std::string> handOver(std::vector<std::string_view> pieces = {});
    std::optional<Foundation::Data> encodeWhole(Foundation::Error*);

    std::shared_ptr<const CoreGraphics::CGImage> m_image;
    std::optional<std::vector<JPEGLayout::NewSegment>> m_metadata;
    Output m_output;
    int m_quality { 100 };
    bool m_fullColour { true };
    std::size_t m_stripRows { 0 };
    std::size_t m_stripCount { 0 };
    std::size_t m_restartInterval { 0 };
    std::optional<std::string> m_refusal;
    bool m_started { false };
    std::size_t m_reader { 0 };

    std::mutex m_mutex;
    std::condition_variable m_joined;
    std::vector<Strip> m_strips;
    // Strips encoded without a gap from the top, and strips joined into the file.
    std::size_t m_encoded { 0 };
    std::size_t m_committed { 0 };
    std::optional<std::string> m_failure;
    Foundation::Data m_file;
};

} // namespace ImageIO
