#include "bench/support/ExportWriterPath.h"

#include "bench/support/TurboJPEGSplitBound.h"
#include "core/Metadata/ExportImageWriter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/imageio/CGImageSource.h"

#include <cstdio>
#include <cstdlib>

namespace BenchSupport {

using namespace Kasels;

void writeSplitWithExportWriter(const std::filesystem::path& cacheFile, const std::shared_ptr<Kasel>& kasel,
    int tiles, const std::filesystem::path& folder)
{
    auto bytes = Foundation::FileManager::defaultManager().contents(cacheFile);
    if (!bytes) {
        std::fprintf(stderr, "the cached source cannot be read\n");
        std::exit(1);
    }
    auto source = std::make_shared<const Foundation::Data>(std::move(*bytes));
    // As the split screen gets its photo: a copy for the screen decoded now, the full pixels in the
    // background, which the encoders follow band by band.
    auto photo = UIKit::UIImage::createDecodingInBackground(*ImageIO::CGImageSource::createWithData(source));
    auto picture = photo ? photo->uprightImage() : nullptr;
    photo.reset();
    if (!picture) {
        std::fprintf(stderr, "the source cannot be decoded\n");
        std::exit(1);
    }
    std::vector<std::shared_ptr<UIKit::UIImage>> images { UIKit::UIImage::create(picture) };
    for (auto [x, width] : tileColumns(static_cast<int>(picture->width()), tiles))
        images.push_back(UIKit::UIImage::create(picture->cropping(
            { static_cast<double>(x), 0, static_cast<double>(width), static_cast<double>(picture->height()) })));
    picture.reset();
    bool done = false;
    auto count = images.size();
    // Handed over as the split's export hands over its cached bytes: the decoder lets them go
    // once the last row is out.
    auto encodings = ExportImageWriter::startEncoding(images, folder);
    images.clear();
    ExportImageWriter::saveImagesWithMetadata(std::move(source), std::move(encodings), kasel,
        Foundation::UUID().uuidString(), [](int, int) {},
        [&](std::vector<ExportImageEntry> entries, std::string) {
            if (entries.size() != count) {
                std::fprintf(stderr, "only %zu of %zu files were written\n", entries.size(), count);
                std::exit(1);
            }
            done = true;
        });
    Foundation::RunLoop::main().runUntil([&] { return done; }, 600);
}

} // namespace BenchSupport
