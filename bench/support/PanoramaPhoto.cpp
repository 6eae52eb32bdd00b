/*
 * Paints a synthetic landscape into an RGB buffer on several threads, compresses it with
 * TurboJPEG, then has exiv2 add metadata to the JPEG in memory and returns the finished bytes. The
 * stages run strictly in turn: the threads are joined before compression reads the pixels, and the
 * metadata is written before the bytes are read back.
 */
#include "bench/support/PanoramaPhoto.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <thread>
#include <turbojpeg.h>
#include <vector>

namespace BenchSupport {

Foundation::Data makePanoramaPhoto(int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::vector<std::thread> threads;
    auto rows = [&](int from, int to) {
        // Each band seeds its own generator from its first row, so threads share no state. The
        // noise therefore depends on where the bands start, and so on the number of threads. The
        // seed is never zero, a value this generator could not leave.
        std::uint32_t state = 2463534242u ^ static_cast<std::uint32_t>(from);
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < width; ++x) {
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                // The remainder is 0 to 16, so the noise runs from -8 to 8.
                int noise = static_cast<int>(state % 17) - 8;
                // The two waves add at most 0.11 either way, so the horizon stays between 0.44 and
                // 0.66 of the height.
                double horizon = height * (0.55 + 0.08 * std::sin(x * 0.0011) + 0.03 * std::sin(x * 0.013));
                auto* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                int r, g, b;
                if (y < horizon) {
                    r = 90 + 80 * y / height, g = 140 + 60 * y / height, b = 230 - 30 * y / height;
                } else {
                    double shade = 0.5 + 0.5 * std::sin(x * 0.02 + y * 0.05);
                    r = static_cast<int>(40 + 60 * shade), g = static_cast<int>(90 + 70 * shade),
                    b = static_cast<int>(30 + 20 * shade);
                }
                p[0] = static_cast<std::uint8_t>(std::clamp(r + noise, 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp(g + noise, 0, 255));
                p[2] = static_cast<std::uint8_t>(std::clamp(b + noise, 0, 255));
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; one band is painted then.
    int parts = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Each band ends where the next begins, so no row is skipped or painted twice: 10 rows in 4
    // parts split at 0, 2, 5, 7 and 10.
    for (int k = 0; k < parts; ++k)
        threads.emplace_back(rows, height * k / parts, height * (k + 1) / parts);
    for (auto& thread : threads)
        thread.join();

    auto handle = tjInitCompress();
    // A null buffer makes TurboJPEG allocate the output itself, which is why it is given back with
    // tjFree.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.data(), width, width * 3, height, TJPF_RGB, &buffer, &size, TJSAMP_420, 92, 0);
    Foundation::Data jpeg(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(handle);

    // A phone camera's metadata, written with exiv2's own file writer.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    auto image = Exiv2::ImageFactory::open(jpeg.data(), static_cast<long>(jpeg.size()));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Apple";
    exif["Exif.Image.Model"] = "iPhone 12 Pro";
    exif["Exif.Image.Orientation"] = std::uint16_t(1);
    exif["Exif.Image.DateTime"] = "2022:08:14 18:03:11";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(9, 5);
    exif["Exif.Photo.ISOSpeedRatings"] = std::uint16_t(100);
    exif["Exif.Photo.FocalLengthIn35mmFilm"] = std::uint16_t(26);
    exif["Exif.Photo.LensModel"] = "iPhone 12 Pro back triple camera 4.2mm f/1.6";
    exif["Exif.Photo.UserComment"] = "charset=Ascii panorama";
    // The recorded dimensions follow the arguments, so they agree with the pixels.
    exif["Exif.Photo.PixelXDimension"] = std::uint32_t(width);
    exif["Exif.Photo.PixelYDimension"] = std::uint32_t(height);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = "38/1 42/1 2556/100";
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "W";
    exif["Exif.GPSInfo.GPSLongitude"] = "9/1 8/1 776/100";
    image->setExifData(exif);
    Exiv2::IptcData iptc;
    iptc["Iptc.Envelope.CharacterSet"] = "\x1b%G";
    iptc["Iptc.Application2.ObjectName"] = "Coast";
    iptc["Iptc.Application2.Caption"] = "The coast at dusk";
    iptc["Iptc.Application2.Keywords"] = "coast";
    image->setIptcData(iptc);
    image->writeMetadata();
    auto& io = image->io();
    // Reading continues from the current position, so it has to go back to the start to get the
    // whole file.
    io.seek(0, Exiv2::BasicIo::beg);
    auto contents = io.read(static_cast<long>(io.size()));
    return Foundation::Data(contents.pData_, contents.pData_ + contents.size_);
}

} // namespace BenchSupport
