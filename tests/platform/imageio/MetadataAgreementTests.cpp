// What a rewrite leaves agrees everywhere a reader looks: a position removed or moved in Exif and XMP
// alike, the same text in IPTC and XMP, the panorama viewer's tags only on the source's geometry,
// Photoshop's IPTC digest matching the new IPTC data, the embedded thumbnail kept by a re-edit, the
// segments in their order, and the XMP packet's own toolkit name and namespace addresses.
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGLayout.h"
#include "tests/platform/imageio/RewriteSupport.h"
#include "tests/support/CameraFileFixture.h"
#include "tests/support/ImageFixtures.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace ImageIO;
using namespace TestSupport;

namespace {

// Another writer's packet: its own toolkit, a namespace address exiv2 spells differently, a
// position with altitude and time, and a panorama viewer's geometry.
const std::string otherWritersPacket = R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Adobe XMP Core 5.6-c140 79.160451">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:GPano="http://ns.google.com/photos/1.0/panorama/"
    xmlns:exif="http://ns.adobe.com/exif/1.0/"
    xmlns:MicrosoftPhoto="http://ns.microsoft.com/photo/1.0"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
   GPano:ProjectionType="equirectangular"
   GPano:FullPanoWidthPixels="64"
   GPano:CroppedAreaImageWidthPixels="64"
   exif:GPSLatitude="38,42.426N"
   exif:GPSLongitude="9,8.1294W"
   exif:GPSAltitude="1250/100"
   exif:GPSTimeStamp="2022-08-14T17:03:11Z"
   MicrosoftPhoto:Rating="50">
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Harbour at dusk</rdf:li></rdf:Alt></dc:title>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";

// The camera fixture with its XMP packet replaced by the one above. Its Exif and IPTC data stay,
// so a test can check that an edit reaches the different kinds of metadata together.
Foundation::Data phonePanorama()
{
    auto fixture = cameraPhoto();
    fixture.xmpPacket = otherWritersPacket;
    return makeJPEG(fixture);
}

// Writes the file out under the given name and returns what exiftool reads from it. Using a
// separate reader means that the writer is not checked by its own code. Keys have the form
// group:tag, as in GPS:GPSLatitude.
nlohmann::json tagsOf(const std::string& name, const Foundation::Data& file)
{
    return exiftool(writeFixture(name, file));
}

// Matches anywhere in the key, group included, and minds upper and lower case. Searching for GPS
// therefore finds both GPS:GPSLatitude and XMP-exif:GPSLatitude, but not XMP-GPano:ProjectionType.
std::vector<std::string> keysContaining(const nlohmann::json& tags, const std::string& part)
{
    std::vector<std::string> keys;
    for (auto& [key, value] : tags.items())
        if (key.find(part) != std::string::npos)
            keys.push_back(key);
    return keys;
}

// Copies out the payload of the first APP1 segment that carries the XMP signature, unparsed, or
// returns an empty string if there is none. The marker alone is not enough, because Exif uses APP1
// as well.
std::string xmpPacketOf(const Foundation::Data& file)
{
    auto layout = JPEGLayout::parse(file.data(), file.size());
    for (auto& segment : layout->segments())
        if (segment.marker == JPEGLayout::APP1 && segment.startsWith(JPEGLayout::xmpSignature))
            return std::string(reinterpret_cast<const char*>(segment.payload), segment.payloadLength);
    return {};
}

// Sets a whole new GPS dictionary instead of changing single keys. It has no altitude or time, so
// whatever the file held of those must disappear with the old position.
void placeInParis(PropertyDictionary& properties)
{
    properties.set(kCGImagePropertyGPSDictionary,
        PropertyDictionary { { kCGImagePropertyGPSLatitudeRef, "N" }, { kCGImagePropertyGPSLatitude, 48.8534 },
            { kCGImagePropertyGPSLongitudeRef, "E" }, { kCGImagePropertyGPSLongitude, 2.3488 } });
}

} // namespace

TEST(MetadataAgreement, ARemovedPositionIsGoneFromExifAndXmpAndTheRestOfThePacketStays)
{
    auto written = rewrite(phonePanorama(), [](PropertyDictionary& properties) {
        properties.remove(kCGImagePropertyGPSDictionary);
    });
    auto tags = tagsOf("removed.jpg", written);
    // An empty list covers Exif and XMP at once, and also other GPS tags that a test naming them
    // one by one would miss.
    EXPECT_EQ(keysContaining(tags, "GPS"), std::vector<std::string> {});
    EXPECT_EQ(tags.value("XMP-x:XMPToolkit", ""), "Adobe XMP Core 5.6-c140 79.160451");
    EXPECT_EQ(tags.value("XMP-GPano:ProjectionType", ""), "equirectangular") << "the picture is the same";
    EXPECT_EQ(tags.value("XMP-dc:Title", ""), "Harbour at dusk");
    // The parsed tags do not show namespace addresses, so the raw packet is searched. The closing
    // quote is part of the search, so an address with anything added at its end does not match.
    EXPECT_NE(xmpPacketOf(written).find(R"(xmlns:MicrosoftPhoto="http://ns.microsoft.com/photo/1.0")"),
        std::string::npos);
}

TEST(MetadataAgreement, ANewPositionReplacesTheWholeOldOneInExifAndXmp)
{
    auto tags = tagsOf("moved.jpg", rewrite(phonePanorama(), placeInParis));
    // A missing tag reads as 0.0 here and fails, as it does in the checks below.
    EXPECT_EQ(tags.value("GPS:GPSLatitude", 0.0), 48.8534);
    EXPECT_EQ(tags.value("GPS:GPSLongitudeRef", ""), "E");
    // XMP keeps a coordinate as text in degrees and minutes, like the 38,42.426N in the packet.
    // 48.8534 becomes 48 degrees and 51.204 minutes, so converting it back may leave a tiny
    // rounding difference.
    EXPECT_NEAR(tags.value("XMP-exif:GPSLatitude", 0.0), 48.8534, 1e-9);
    EXPECT_NEAR(tags.value("XMP-exif:GPSLongitude", 0.0), 2.3488, 1e-9);
    for (auto old : { "GPS:GPSAltitude", "GPS:GPSAltitudeRef", "GPS:GPSTimeStamp", "GPS:GPSDateStamp",
             "XMP-exif:GPSAltitude", "XMP-exif:GPSTimeStamp" })
        EXPECT_FALSE(tags.contains(old)) << old;
}

TEST(MetadataAgreement, IptcAndXmpCarryTheSameTextEvenWithANul)
{
    // The length is given because a plain literal would end at the NUL and leave only Harbour. The
    // 16 characters are 7, the NUL, 7 for the space and lights, and the final control character.
    // XML cannot hold either control character, so both must be dropped from the two texts alike.
    auto tags = tagsOf("nul.jpg", rewrite(phonePanorama(), [](PropertyDictionary& properties) {
        properties.dictionary(kCGImagePropertyIPTCDictionary)
            ->set(kCGImagePropertyIPTCObjectName, std::string("Harbour\0 lights\x01", 16));
    }));
    EXPECT_EQ(tags.value("IPTC:ObjectName", ""), "Harbour lights");
    EXPECT_EQ(tags.value("XMP-dc:Title", ""), "Harbour lights");
}

TEST(MetadataAgreement, PanoramaTagsStayOnlyWhereTheGeometryIsTheSources)
{
    auto file = phonePanorama();
    auto source = CGImageSource::createWithData(file);
    // A copy of the source's properties, panorama tags included, is passed with both pictures.
    // Only the image differs between the cases, so the writer has to decide from its size.
    auto properties = *source->copyPropertiesAtIndex(0);
    auto picture = source->createImageAtIndex(0);
    struct Case {
        const char* name;
        std::shared_ptr<const CoreGraphics::CGImage> image;
        bool keepsPanorama;
    } cases[] = {
        { "the whole picture at the source's size", picture, true },
        { "a tile", picture->cropping({ 0, 0, 32, 48 }), false },
    };
    for (auto& c : cases) {
        auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
        destination->addImage(c.image, properties);
        auto tags = tagsOf("panorama.jpg", finalize(destination));
        // The list must be empty exactly when the tags are to go. The title is checked in both
        // cases, so dropping the whole packet would not pass.
        EXPECT_EQ(keysContaining(tags, "GPano").empty(), !c.keepsPanorama) << c.name;
        EXPECT_EQ(tags.value("XMP-dc:Title", ""), "Harbour at dusk") << c.name;
    }
}

TEST(MetadataAgreement, PhotoshopsIptcDigestFollowsTheIptcData)
{
    auto file = makeCameraFile(true).jpeg;
    auto retitled = tagsOf("retitled.jpg", rewrite(file, [](PropertyDictionary& properties) {
        properties.dictionary(kCGImagePropertyIPTCDictionary)->set(kCGImagePropertyIPTCObjectName, "Quay");
    }));
    EXPECT_EQ(retitled.value("IPTC:ObjectName", ""), "Quay");
    // Needed before the comparison: indexing a missing key in this JSON type adds a null, and two
    // nulls would compare as equal.
    ASSERT_TRUE(retitled.contains("Photoshop:IPTCDigest"));
    // The first value is the digest stored in the file, the second the one exiftool computes from
    // the IPTC data it finds. They agree only if the stored digest was renewed after the title
    // changed.
    EXPECT_EQ(retitled["Photoshop:IPTCDigest"], retitled["File:CurrentIPTCDigest"]);
    EXPECT_TRUE(retitled.contains("Photoshop:XResolution")) << "the other resources stay";

    auto withoutIptc = tagsOf("no-iptc.jpg", rewrite(file, [](PropertyDictionary& properties) {
        properties.remove(kCGImagePropertyIPTCDictionary);
    }));
    // The search also matches Photoshop:IPTCDigest, so a digest left behind without its data fails
    // too.
    EXPECT_EQ(keysContaining(withoutIptc, "IPTC"), std::vector<std::string> {});
}

TEST(MetadataAgreement, AReEditKeepsTheEmbeddedThumbnail)
{
    auto phone = makeJPEG(cameraPhoto());
    // GIMP-like: the thumbnail's directory holds nothing but where the thumbnail lies.
    auto bare = withExif(phone, [](Exiv2::ExifData& exif) {
        // Erasing returns the entry that follows, so the iterator moves on by itself then and by
        // std::next otherwise. Entries outside the Thumbnail group are all kept.
        for (auto it = exif.begin(); it != exif.end();) {
            bool location = it->key() == "Exif.Thumbnail.JPEGInterchangeFormat"
                || it->key() == "Exif.Thumbnail.JPEGInterchangeFormatLength";
            it = it->groupName() == "Thumbnail" && !location ? exif.erase(it) : std::next(it);
        }
    });
    for (auto& [name, file] : { std::pair { "phone", phone }, std::pair { "offset and length only", bare } }) {
        auto before = tagsOf("thumbnail-before.jpg", file);
        // Without a thumbnail at the start, both lookups below would give their defaults and agree
        // for no reason.
        ASSERT_TRUE(before.contains("IFD1:ThumbnailImage")) << name;
        auto after = tagsOf("thumbnail-after.jpg", rewrite(file, [](PropertyDictionary& properties) {
            properties.dictionary(kCGImagePropertyIPTCDictionary)->set(kCGImagePropertyIPTCObjectName, "Quay");
        }));
        EXPECT_EQ(after.value("IFD1:ThumbnailImage", ""), before.value("IFD1:ThumbnailImage", "")) << name;
        EXPECT_EQ(after.value("IFD1:ThumbnailLength", 0), before.value("IFD1:ThumbnailLength", 0)) << name;
    }
}

TEST(MetadataAgreement, ARewriteKeepsTheSegmentsInTheirOrder)
{
    // XMP after the Photoshop resources, a comment before them: not the order a writer of its own
    // would choose.
    auto file = phonePanorama();
    auto layout = *JPEGLayout::parse(file.data(), file.size());
    // These point at the layout's segments, whose offsets refer to the original bytes, so the
    // layout and the file must both stay unchanged until the copy is built.
    std::vector<const JPEGLayout::Segment*> metadata, rest;
    for (auto& segment : layout.segments())
        (segment.marker == JPEGLayout::APP1 || segment.marker == JPEGLayout::APP13 ? metadata : rest).push_back(&segment);
    ASSERT_EQ(metadata.size(), 3u);
    // The second and third metadata segments change places, so XMP now follows the Photoshop
    // resources.
    std::swap(metadata[1], metadata[2]);
    Foundation::Data reordered { 0xFF, 0xD8 };
    // The length, 7, counts its own 2 bytes and the 5 characters, but not the marker.
    Foundation::Data comment { 0xFF, JPEGLayout::COM, 0, 7, 'n', 'o', 't', 'e', '!' };
    for (auto* segment : metadata) {
        if (segment->marker == JPEGLayout::APP13)
            reordered.insert(reordered.end(), comment.begin(), comment.end());
        reordered.insert(reordered.end(), file.begin() + long(segment->offset),
            file.begin() + long(segment->offset + segment->length));
    }
    for (auto* segment : rest)
        reordered.insert(reordered.end(), file.begin() + long(segment->offset),
            file.begin() + long(segment->offset + segment->length));
    // From the start of the scan to the end of the file the bytes are copied as they are, end
    // marker included.
    reordered.insert(reordered.end(), file.begin() + long(layout.scanOffset()), file.end());

    // Describes each segment by its marker number, with XMP added where the signature matches,
    // since Exif and XMP share APP1. The reordered metadata reads 225, 254, 237, 225 XMP.
    auto kinds = [](const Foundation::Data& jpeg) {
        std::vector<std::string> names;
        auto layout = JPEGLayout::parse(jpeg.data(), jpeg.size());
        for (auto& segment : layout->segments()) {
            auto name = std::to_string(segment.marker);
            if (segment.startsWith(JPEGLayout::xmpSignature))
                name += " XMP";
            names.push_back(name);
        }
        return names;
    };
    // A new position changes both Exif and XMP, so segments on either side of the Photoshop
    // resources have to be rewritten in place. The last check shows that the edit did arrive.
    auto written = rewrite(reordered, placeInParis);
    EXPECT_EQ(kinds(written), kinds(reordered));
    EXPECT_NEAR(tagsOf("reordered.jpg", written).value("XMP-exif:GPSLatitude", 0.0), 48.8534, 1e-9);
}

TEST(MetadataReading, SignedRationalCoordinatesAreCombinedExactly)
{
    // 60° 8' 48.14": a phone that writes signed fractions.
    auto file = withExif(makeJPEG(ImageFixture {}), [](Exiv2::ExifData& exif) {
        // RationalValue is Exiv2's signed type; Exif itself defines GPS coordinates as unsigned
        // fractions. The seconds are 4814/100 = 48.14.
        Exiv2::RationalValue latitude;
        latitude.read("60/1 8/1 4814/100");
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    });
    // The dictionary is copied out because the source is a temporary that ends with this
    // statement, while the GPS pointer below needs its owner to stay alive.
    auto properties = *CGImageSource::createWithData(file)->copyPropertiesAtIndex(0);
    auto* gps = properties.dictionary(kCGImagePropertyGPSDictionary);
    ASSERT_TRUE(gps);
    // 60 + 8/60 + 48.14/3600 = 60.1467055..., compared without tolerance, so rounding the parts
    // before adding them would show.
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSLatitude)->numberValue(), 60.146705555555556);
}
