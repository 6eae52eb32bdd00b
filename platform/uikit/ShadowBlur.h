#pragma once

// A Gaussian blur of an 8-bit alpha bitmap, approximated by three box blurs, for layer shadows.
#include <cstdint>

namespace UIKit {

// Blurs in place; `sigma` is the standard deviation in pixels.
void blurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma);

} // namespace UIKit
