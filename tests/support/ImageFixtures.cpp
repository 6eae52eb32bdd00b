/*
 * Makes image files in memory from an ImageFixture, which describes colours and metadata, and
 * reads files back for tests to compare. makeJPEG paints with rgbPixels, encodes with compress
 * and, only if the fixture asks for metadata, has Exiv2 write it in; makePNG draws with cairo, and
 * makeHEIF encodes heifPicture's result with libheif. writeFixture puts the bytes on disk, where
 * exiftool can read them as an independent program, and exiftoolList evens out the shape of its
 * answers. withExif rewrites the Exif data of a finished file.
 */
#include "tests/support/ImageFixtures.h"

#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exiv2/exiv2.hpp>
#include <fmt/format.h>
#include <fstream>
#include <libheif/heif.h>
#include <stdexcept>
#include <turbojpeg.h>

namespace TestSupport {

namespace {

// Quadrants are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right. If there are
// bands, they replace the quadrants and run left to right over the full height.
std::vector<std::uint8_t> rgbPixels(const ImageFixture& fixture)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(fixture.width * fixture.height * 3));
    for (int y = 0; y < fixture.height; ++y) {
        for (int x = 0; x < fixture.width; ++x) {
            auto quadrant = (y >= fixture.height / 2 ? 2 : 0) + (x >= fixture.width / 2 ? 1 : 0);
            // With 3 bands and a width of 64, x = 21 gives 63 / 64 = 0 and x = 22 gives 66 / 64 =
            // 1. As x stays below the width, the index stays below the band count.
            auto& color = fixture.bands.empty()
                ? fixture.quadrants[static_cast<std::size_t>(quadrant)]
                : fixture.bands[static_cast<std::size_t>(x) * fixture.bands.size() / static_cast<std::size_t>(fixture.width)];
            auto* p = &pixels[static_cast<std::size_t>((y * fixture.width + x) * 3)];
            p[0] = color.red, p[1] = color.green, p[2] = color.blue;
        }
    }
    return pixels;
}

Foundation::Data compress(const std::vector<std::uint8_t>& rgb, int width, int height, int quality)
{
    auto handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // No chroma subsampling, so colour keeps its full resolution at the edges between areas. With
    // a null buffer, TurboJPEG allocates the output itself, hence tjFree below.
    if (tjCompress2(
            handle, rgb.data(), width, width * 3, height, TJPF_RGB, &buffer, &size, TJSAMP_444, quality, 0)
        != 0)
        throw std::runtime_error(tjGetErrorStr2(handle));
    Foundation::Data data(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(handle);
    return data;
}

std::string rationalDegrees(double value)
{
    auto total = std::llround(std::fabs(value) * 3600 * 100);
    return fmt::format("{}/1 {}/1 {}/100", total / 360000, (total % 360000) / 6000, total % 6000);
}

// Folds two-byte UTF-8 sequences into one byte: C3 A9 gives (3 << 6) | 29 hex = E9. This holds for
// characters up to U+00FF; ASCII passes unchanged, and so does a lead byte at the very end.
std::string latin1(const std::string& utf8)
{
    std::string result;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xC0 && i + 1 < utf8.size()) {
            result += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

// Uses the quadrants only, not the bands. The caller owns the image and releases it with
// heif_image_release.
heif_image* heifPicture(const ImageFixture& fixture)
{
    heif_image* image = nullptr;
    heif_image_create(
        fixture.width, fixture.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, fixture.width, fixture.height, 8);
    int stride = 0;
    auto* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < fixture.height; ++y) {
        for (int x = 0; x < fixture.width; ++x) {
            auto& color = fixture.quadrants[static_cast<std::size_t>(
                (y >= fixture.height / 2 ? 2 : 0) + (x >= fixture.width / 2 ? 1 : 0))];
            // The stride can be larger than width * 3, so rows are stepped by it.
            auto* p = plane + y * stride + x * 3;
            p[0] = color.red, p[1] = color.green, p[2] = color.blue;
        }
    }
    return image;
}

} // namespace

ImageFixture cameraPhoto()
{
    ImageFixture fixture;
    // Values are in Exiv2's text form: the version's four bytes are given as decimal codes, 48 50
    // 51 50 for 0232. The pixel dimensions state a full-size photo, whatever size the fixture has.
    fixture.exif = {
        { "Exif.Image.Make", "Apple" },
        { "Exif.Image.Model", "iPhone 12 Pro" },
        { "Exif.Image.Orientation", "1" },
        { "Exif.Image.XResolution", "72/1" },
        { "Exif.Image.YResolution", "72/1" },
        { "Exif.Image.ResolutionUnit", "2" },
        { "Exif.Image.Software", "16.1" },
        { "Exif.Image.DateTime", "2022:08:14 18:03:11" },
        { "Exif.Image.Artist", "Ada Example" },
        { "Exif.Image.Copyright", "(c) Ada Example" },
        { "Exif.Photo.ExposureTime", "1/250" },
        { "Exif.Photo.FNumber", "9/5" },
        { "Exif.Photo.ExposureProgram", "2" },
        { "Exif.Photo.ISOSpeedRatings", "100" },
        { "Exif.Photo.ExifVersion", "48 50 51 50" },
        { "Exif.Photo.DateTimeOriginal", "2022:08:14 18:03:11" },
        { "Exif.Photo.DateTimeDigitized", "2022:08:14 18:03:11" },
        { "Exif.Photo.ExposureBiasValue", "0/1" },
        { "Exif.Photo.MeteringMode", "5" },
        { "Exif.Photo.Flash", "16" },
        { "Exif.Photo.FocalLength", "21/5" },
        { "Exif.Photo.SubjectArea", "2009 1503 2208 1327" },
        { "Exif.Photo.UserComment", "charset=Ascii Original comment" },
        { "Exif.Photo.ColorSpace", "65535" },
        { "Exif.Photo.PixelXDimension", "4032" },
        { "Exif.Photo.PixelYDimension", "3024" },
        { "Exif.Photo.FocalLengthIn35mmFilm", "26" },
        { "Exif.Photo.LensMake", "Apple" },
        { "Exif.Photo.LensModel", "iPhone 12 Pro back triple camera 4.2mm f/1.6" },
    };
    // The repeated key makes three keywords; makeJPEG adds entries one by one, which keeps them
    // apart.
    fixture.iptc = {
        { "Iptc.Application2.ObjectName", "Harbour at dusk" },
        { "Iptc.Application2.Caption", "Boats in the old harbour" },
        { "Iptc.Application2.Keywords", "harbour" },
        { "Iptc.Application2.Keywords", "boats" },
        { "Iptc.Application2.Keywords", "dusk" },
        { "Iptc.Application2.Byline", "Ada Example" },
        { "Iptc.Application2.City", "Lisbon" },
    };
    fixture.gps = GPSPosition { 38.7071, -9.13549, 12.5 };
    fixture.thumbnail = true;
    return fixture;
}

Foundation::Data makeJPEG(const ImageFixture& fixture)
{
    auto jpeg = compress(rgbPixels(fixture), fixture.width, fixture.height, fixture.quality);
    // Without metadata the encoder's output is returned as it is, and Exiv2 does not touch it.
    if (fixture.exif.empty() && fixture.iptc.empty() && fixture.xmp.empty() && fixture.xmpPacket.empty()
        && !fixture.gps && !fixture.thumbnail)
        return jpeg;

    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    auto image = Exiv2::ImageFactory::open(jpeg.data(), static_cast<long>(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif;
    for (auto& [key, value] : fixture.exif)
        exif[key] = value;
    // Exif coordinates are unsigned; the sign goes into the Ref tags. An altitude of 12.5 becomes
    // 1250/100 with reference 0.
    if (auto gps = fixture.gps) {
        exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = gps->latitude < 0 ? "S" : "N";
        exif["Exif.GPSInfo.GPSLatitude"] = rationalDegrees(gps->latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = gps->longitude < 0 ? "W" : "E";
        exif["Exif.GPSInfo.GPSLongitude"] = rationalDegrees(gps->longitude);
        exif["Exif.GPSInfo.GPSAltitudeRef"] = gps->altitude < 0 ? "1" : "0";
        exif["Exif.GPSInfo.GPSAltitude"]
            = fmt::format("{}/100", std::llround(std::fabs(gps->altitude) * 100));
        exif["Exif.GPSInfo.GPSTimeStamp"] = "17/1 3/1 11/1";
        exif["Exif.GPSInfo.GPSDateStamp"] = "2022:08:14";
    }
    if (fixture.thumbnail) {
        ImageFixture small;
        small.width = 16;
        small.height = 12;
        small.quadrants = { { { 9, 9, 9 }, { 9, 9, 9 }, { 9, 9, 9 }, { 9, 9, 9 } } };
        auto thumbnail = compress(rgbPixels(small), small.width, small.height, 80);
        // Puts the thumbnail into `exif`, so it must come before setExifData.
        Exiv2::ExifThumb(exif).setJpegThumbnail(thumbnail.data(), static_cast<long>(thumbnail.size()));
    }
    image->setExifData(exif);

    Exiv2::IptcData iptc;
    // Marks the text as UTF-8. Without `iptcUTF8` the values go in as Latin-1 and no character set
    // is stated.
    if (!fixture.iptc.empty() && fixture.iptcUTF8)
        iptc["Iptc.Envelope.CharacterSet"] = "\x1b%G";
    for (auto& [key, value] : fixture.iptc) {
        Exiv2::StringValue text(fixture.iptcUTF8 ? value : latin1(value));
        // add() rather than assignment by key, which would keep only the last of several values
        // with one key.
        iptc.add(Exiv2::IptcKey(key), &text);
    }
    image->setIptcData(iptc);

    Exiv2::XmpData xmp;
    for (auto& [key, value] : fixture.xmp)
        xmp[key] = value;
    image->setXmpData(xmp);
    // A raw packet wins over the `xmp` entries. It must come after setXmpData, which turns writing
    // from the packet off again.
    if (!fixture.xmpPacket.empty()) {
        image->setXmpPacket(fixture.xmpPacket);
        image->writeXmpFromPacket(true);
    }
    image->writeMetadata();

    auto& io = image->io();
    // The file written by Exiv2 lies in its memory stream; reading starts at the current position,
    // so that is moved to the start.
    io.seek(0, Exiv2::BasicIo::beg);
    auto contents = io.read(static_cast<long>(io.size()));
    return Foundation::Data(contents.pData_, contents.pData_ + contents.size_);
}

Foundation::Data makePNG(const ImageFixture& fixture, bool withAlpha)
{
    auto* surface = cairo_image_surface_create(
        withAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, fixture.width, fixture.height);
    auto* cr = cairo_create(surface);
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        auto& color = fixture.quadrants[static_cast<std::size_t>(quadrant)];
        // With alpha, the right-hand quadrants 1 and 3 are half transparent.
        double alpha = withAlpha && (quadrant % 2 == 1) ? 0.5 : 1.0;
        cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, alpha);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, quadrant % 2 ? fixture.width / 2 : 0, quadrant / 2 ? fixture.height / 2 : 0,
            fixture.width / 2, fixture.height / 2);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    Foundation::Data data;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            auto* out = static_cast<Foundation::Data*>(closure);
            out->insert(out->end(), bytes, bytes + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &data);
    cairo_surface_destroy(surface);
    return data;
}

std::filesystem::path writeFixture(const std::string& name, const Foundation::Data& data)
{
    auto* sandbox = std::getenv("KASELS_TEST_SANDBOX");
    auto path
        = std::filesystem::path(sandbox ? sandbox : std::filesystem::temp_directory_path().c_str()) / name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path;
}

// exiftool answers with an array of one object per file; keys carry group names such as IFD0:Make,
// and -n gives numbers instead of descriptions. A null value comes back if the output does not
// parse, as when exiftool is not installed.
nlohmann::json exiftool(const std::filesystem::path& path)
{
    // Photoshop's digest of the IPTC data as the file holds it now, beside the one it states.
    auto command = fmt::format(
        "exiftool -j -G1 -n -charset iptc=latin1 -all -CurrentIPTCDigest '{}' 2>/dev/null", path.string());
    auto* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    while (auto count = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, count);
    pclose(pipe);
    auto parsed = nlohmann::json::parse(output, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array() || parsed.empty())
        return {};
    return parsed[0];
}

// exiftool writes one value bare and several as an array, so both are turned into a list. Numbers
// are dumped, so 100 becomes the string 100; a missing key or a null `values` gives an empty list.
std::vector<std::string> exiftoolList(const nlohmann::json& values, const std::string& key)
{
    std::vector<std::string> list;
    if (!values.contains(key))
        return list;
    auto& value = values[key];
    auto text = [](const nlohmann::json& element) {
        return element.is_string() ? element.get<std::string>() : element.dump();
    };
    if (value.is_array()) {
        for (auto& element : value)
            list.push_back(text(element));
    } else {
        list.push_back(text(value));
    }
    return list;
}

// An empty result means failure; `width` and `height` may be set even then, as the header is read
// first.
std::vector<unsigned char> decodedRGB(const std::uint8_t* bytes, std::size_t size, int& width, int& height)
{
    auto handle = tjInitDecompress();
    int subsampling = 0, colorspace = 0;
    std::vector<unsigned char> rgb;
    if (tjDecompressHeader3(handle, bytes, size, &width, &height, &subsampling, &colorspace) == 0) {
        rgb.resize(std::size_t(width) * height * 3);
        if (tjDecompress2(handle, bytes, size, rgb.data(), width, 0, height, TJPF_RGB, 0) != 0)
            rgb.clear();
    }
    tjDestroy(handle);
    return rgb;
}

// Needs an HEVC encoder, which libheif can be built without; canCodeHEVC() tells beforehand.
Foundation::Data makeHEIF(const ImageFixture& fixture, std::optional<ImageFixture> thumbnail, const Foundation::Data& exifBlock)
{
    auto* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    auto* image = heifPicture(fixture);
    heif_image_handle* primary = nullptr;
    heif_context_encode_image(context, image, encoder, nullptr, &primary);
    heif_image_release(image);
    if (thumbnail) {
        auto* small = heifPicture(*thumbnail);
        heif_image_handle* smallHandle = nullptr;
        // The size passed is the box the thumbnail is scaled into: half the longer side, so 320 x
        // 240 becomes 160 x 120. libheif gives no handle if the picture already fits the box.
        heif_context_encode_thumbnail(context, small, primary, encoder, nullptr,
            std::max(thumbnail->width, thumbnail->height) / 2, &smallHandle);
        if (smallHandle)
            heif_image_handle_release(smallHandle);
        heif_image_release(small);
    }
    if (!exifBlock.empty())
        heif_context_add_exif_metadata(context, primary, exifBlock.data(), static_cast<int>(exifBlock.size()));
    heif_image_handle_release(primary);
    Foundation::Data file;
    heif_writer writer { 1, [](heif_context*, const void* data, size_t size, void* userdata) {
                            auto* out = static_cast<Foundation::Data*>(userdata);
                            out->insert(out->end(), static_cast<const std::uint8_t*>(data),
                                static_cast<const std::uint8_t*>(data) + size);
                            return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
                        } };
    heif_context_write(context, &writer, &file);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return file;
}

bool canCodeHEVC()
{
    return heif_have_encoder_for_format(heif_compression_HEVC)
        && heif_have_decoder_for_format(heif_compression_HEVC);
}

// Exiv2's own writer, as another program's.
Foundation::Data withExif(const Foundation::Data& file, const std::function<void(Exiv2::ExifData&)>& change)
{
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
    // Reading first keeps the file's IPTC and XMP data, which writeMetadata would otherwise drop.
    image->readMetadata();
    auto exif = image->exifData();
    // `exif` is a copy, so the change takes effect only through setExifData.
    change(exif);
    image->setExifData(exif);
    image->writeMetadata();
    auto& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    auto contents = io.read(static_cast<long>(io.size()));
    return Foundation::Data(contents.pData_, contents.pData_ + contents.size_);
}

} // namespace TestSupport
