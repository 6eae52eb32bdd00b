#pragma once

// A camera file laid out the way cameras write them, byte by byte: an Exif block whose Canon maker
// note points at absolute offsets inside the block, a GPS directory, an embedded thumbnail, and
// Photoshop resources that hold more than the IPTC data. Writers that rebuild the block instead of
// updating it break the maker note or drop the other resources.
#include "platform/foundation/Data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

struct CameraFile {
    Foundation::Data jpeg;
    // The TIFF-structured Exif block and the Photoshop resources, as they lie in `jpeg`.
    Foundation::Data exifBlock;
    Foundation::Data photoshopResources;
};

CameraFile makeCameraFile(bool littleEndian);

// The Exif block (after "Exif\0\0") and the concatenated Photoshop resources of a JPEG stream.
Foundation::Data exifBlockOf(const Foundation::Data& jpeg);
Foundation::Data photoshopResourcesOf(const Foundation::Data& jpeg);

// The resources of a Photoshop resource block as (identifier, whole resource bytes) pairs.
std::vector<std::pair<std::uint16_t, Foundation::Data>> photoshopResourceList(const Foundation::Data&);

} // namespace TestSupport
