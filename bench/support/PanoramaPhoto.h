#pragma once

// Source photos for the image benchmarks: a landscape-like panorama (sky gradient, rolling hills,
// fine noise, so it compresses like a photo) as a camera writes it, JPEG at quality 92 with 4:2:0
// colour, carrying a phone camera's Exif, GPS and IPTC metadata.
#include "platform/foundation/Data.h"

namespace BenchSupport {

Foundation::Data makePanoramaPhoto(int width, int height);

} // namespace BenchSupport
