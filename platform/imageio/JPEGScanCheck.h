#pragma once

// Whether a JPEG stream's compressed data holds every block its frame announces. An end marker at
// the end of the file does not tell: a file cut short and closed with one again still decodes only
// in part. Used where a JPEG's compressed data is copied without being decoded.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ImageIO::JPEGScanCheck {

// Reads all of the compressed data once, decoding at an eighth of the size (the cheapest whole pass
// libjpeg makes). False with the reason a decoder would give when data is missing or unreadable.
bool holdsEveryBlock(const std::uint8_t* bytes, std::size_t size, std::string* reason);

} // namespace ImageIO::JPEGScanCheck
