#pragma once

// Turning stored pixels upright by an EXIF orientation (1 to 8).
#include "platform/coregraphics/CGImage.h"

#include <memory>

namespace ImageIO {

class ImageOrientation {
public:
    // The image as it is meant to be seen: rotated and mirrored as `orientation` says. Orientation 1
    // (or an invalid value) gives the image itself. Null only when memory runs out.
    static std::shared_ptr<CoreGraphics::CGImage> upright(
        const std::shared_ptr<CoreGraphics::CGImage>&, int orientation);
    // Whether the orientation swaps width and height (5 to 8).
    static bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
};

} // namespace ImageIO
