#pragma once

// The two image steps of a split: rendering the photo as it lies under the crop rectangle (moved,
// turned and zoomed) at a chosen output width, and cutting that picture into rows by columns tiles.
// Also the watermark drawn into one corner of the picture.
#include "core/Records/EditCopyrightPosition.h"
#include "platform/coregraphics/CGAffineTransform.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/uikit/UIImage.h"

#include <memory>
#include <string>
#include <vector>

namespace Kasels {

// The picture of the crop rectangle (cropWidth by cropHeight points, origin at its centre, y down)
// with `image` drawn centred at drawWidth by drawHeight points under `transform`, outputWidth pixels
// wide and of the crop's aspect; transparent where the photo does not reach. Null when a size is not
// a positive finite number or the bitmap cannot be made. When the transform maps the photo's pixels
// one to one onto output pixels (unzoomed, unturned), the move is snapped to whole pixels and they are
// copied, not resampled; a picture that lies wholly inside the photo shares its pixels.
std::shared_ptr<CoreGraphics::CGImage> drawTransformedImage(const CoreGraphics::CGAffineTransform& transform,
    double outputWidth, double cropWidth, double cropHeight, double drawWidth, double drawHeight,
    const std::shared_ptr<CoreGraphics::CGImage>& image);

// The tiles of the picture row by row, left to right; each the picture's part at (j·w/c, i·h/r) of
// size (w/c, h/r), rounded outward to whole pixels and sharing the picture's pixels. Empty when the
// picture has no bitmap or the grid is empty.
std::vector<std::shared_ptr<UIKit::UIImage>> sliceImage(
    int rows, int columns, const std::shared_ptr<UIKit::UIImage>& picture);

// The picture with `text` in white at 40% in the corner, its size and margin following the
// picture's height; the picture itself when the drawing gives no image.
std::shared_ptr<UIKit::UIImage> drawWatermark(
    const std::shared_ptr<UIKit::UIImage>& picture, const std::string& text, EditCopyrightPosition corner);

} // namespace Kasels
