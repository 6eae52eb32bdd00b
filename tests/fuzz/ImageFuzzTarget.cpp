// One fuzz input: a file as the photo library might hold it. Everything the application does with a
// photo's bytes runs on it: reading its properties, a thumbnail, the whole picture, and rewriting its
// metadata the way a re-edit and an export do. Any crash, leak or undefined behaviour is a finding;
// a refusal with an error is the expected answer to a hostile file.
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"

#include <cstdint>

using namespace ImageIO;

namespace {

void rewrite(const std::shared_ptr<CGImageSource>& source, std::optional<PropertyDictionary> properties)
{
    if (properties) {
        if (auto* iptc = properties->dictionary(kCGImagePropertyIPTCDictionary))
            iptc->set(kCGImagePropertyIPTCObjectName, "Fuzzed");
        if (auto* exif = properties->dictionary(kCGImagePropertyExifDictionary))
            exif->set(kCGImagePropertyExifUserComment, "Kasel:cropped:fuzz");
        properties->set(kCGImagePropertyOrientation, 1);
    }
    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    destination->addImageFromSource(source, 0, std::move(properties));
    if (destination->finalize())
        CGImageSource::createWithData(destination->takeData())->copyPropertiesAtIndex(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Small pictures only: the point is the parsing, and a large bitmap per input slows the run.
    CoreGraphics::PixelBuffer::setMaximumPixelCount(1 << 20);
    auto source = CGImageSource::createWithData(Foundation::Data(bytes, bytes + size));
    auto properties = source->copyPropertiesAtIndex(0);
    source->createThumbnailAtIndex(0, { 32, true });
    source->createImageAtIndex(0);
    rewrite(source, properties);
    return 0;
}
