#pragma once

// A Gaussian blur approximated by three box blurs: of an 8-bit alpha bitmap for layer shadows, and of
// 32-bit pixels for the backdrop of a visual-effect view.
#include <cstdint>

namespace UIKit {

// Blurs in place; `sigma` is the standard deviation in pixels. Outside the bitmap is transparent.
void blurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma);
// Blurs every channel of 4-byte pixels in place. Outside the bitmap repeats its edge pixels, so a
// backdrop cut from a larger picture does not fade at its borders.
void blurPixels(std::uint8_t* pixels, int width, int height, int stride, double sigma);

} // namespace UIKit
