#pragma once

// How the application rewrites a file's metadata, for the tests of what the rewrite leaves.
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"

#include <functional>
#include <gtest/gtest.h>

namespace TestSupport {

using PropertyChange = std::function<void(ImageIO::PropertyDictionary&)>;

inline Foundation::Data finalize(const std::shared_ptr<ImageIO::CGImageDestination>& destination)
{
    Foundation::Error error;
    EXPECT_TRUE(destination->finalize(&error)) << error.description();
    return destination->takeData();
}

// A re-edit: the file's own compressed picture with its properties changed.
inline Foundation::Data rewrite(const Foundation::Data& file, const PropertyChange& change)
{
    auto source = ImageIO::CGImageSource::createWithData(file);
    auto properties = *source->copyPropertiesAtIndex(0);
    change(properties);
    auto destination = ImageIO::CGImageDestination::createWithData(ImageIO::kUTTypeJPEG, 1);
    destination->addImageFromSource(source, 0, properties);
    return finalize(destination);
}

} // namespace TestSupport
