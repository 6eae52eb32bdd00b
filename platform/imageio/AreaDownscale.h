#pragma once

// Making a picture smaller by averaging: each new pixel is the mean of the old pixels under it,
// weighted by how much of each it covers. Done in two passes (down the columns into one row of
// sums, then along that row), so a picture shrunk by less than half reads each old pixel only two
// or three times: a fraction of what a general filter that weighs every pixel in two dimensions
// costs, which matters for thumbnails made by the hundred.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Error.h"

#include <memory>

namespace ImageIO {

class AreaDownscale {
public:
    // `image` at `width` x `height`, each no larger than the image's own (else null). Premultiplied
    // components average correctly, so pictures with transparency need nothing more. Null with an
    // error when memory runs out.
    static std::shared_ptr<CoreGraphics::CGImage> downscaled(
        const CoreGraphics::CGImage& image, std::size_t width, std::size_t height, Foundation::Error* error = nullptr);
};

} // namespace ImageIO
