#pragma once

// Making a picture smaller by averaging: each new pixel is the mean of the old pixels under it,
// weighted by how much of each it covers. Done in two passes (down the columns into one row of
// sums, then along that row), so a picture shrunk by less than half reads each old pixel only two
// or three times: a fraction of what a general filter that weighs every pixel in two dimensions
// costs, which matters for thumbnails made by the hundred. The old rows are taken one at a time, in
// order, so a decoder can hand them over as it makes them and no bitmap of the old size is needed.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Error.h"

#include <memory>
#include <utility>
#include <vector>

namespace ImageIO {

class AreaDownscale {
public:
    // `image` at `width` x `height`, each no larger than the image's own (else null). Premultiplied
    // components average correctly, so pictures with transparency need nothing more. Null with an
    // error when memory runs out.
    static std::shared_ptr<CoreGraphics::CGImage> downscaled(
        const CoreGraphics::CGImage& image, std::size_t width, std::size_t height, Foundation::Error* error = nullptr);

    // The size of a `width` x `height` picture made smaller so that its longer side is `longSide`;
    // its own size when it is no larger.
    static std::pair<std::size_t, std::size_t> sizeWithLongSide(std::size_t width, std::size_t height, std::size_t longSide);

    // A picture of `width` x `height` to be made `newWidth` x `newHeight` (each no larger, none 0);
    // `opaque` pictures get full alpha. `failed` when memory runs out.
    AreaDownscale(std::size_t width, std::size_t height, std::size_t newWidth, std::size_t newHeight, bool opaque);
    bool failed() const { return !m_pixels; }
    // The next old row, `width` pixels in the bitmap layout.
    void addRow(const std::uint8_t* row);
    // The new picture once every old row was added; null before.
    std::shared_ptr<CoreGraphics::CGImage> finish();

private:
    // For each new pixel along one side: the first old pixel under it and the weight of each.
    struct Footprints {
        std::vector<std::size_t> first;
        std::vector<std::size_t> count;
        std::vector<std::uint16_t> weights;
        std::size_t stride { 0 };
    };
    static Footprints footprints(std::size_t oldLength, std::size_t newLength);
    void finishRow(std::size_t newRow);

    std::size_t m_width, m_height, m_newWidth, m_newHeight;
    bool m_opaque;
    std::shared_ptr<CoreGraphics::PixelBuffer> m_pixels;
    Footprints m_columns;
    Footprints m_rows;
    // Column sums of the two new rows an old row may fall in (at most two, since no new row is
    // thinner than an old one), by the new row's parity.
    std::vector<std::uint32_t> m_sums[2];
    std::size_t m_oldRow { 0 };
    // The first new row not finished yet.
    std::size_t m_newRow { 0 };
};

} // namespace ImageIO
