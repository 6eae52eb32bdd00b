#pragma once

// The marker segments at the head of a JPEG stream, up to its first scan: where the metadata lies,
// the frame's size, and how to put new metadata segments in front of untouched compressed data.
#include "platform/foundation/Data.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ImageIO {

class JPEGLayout {
public:
    struct Segment {
        std::uint8_t marker { 0 };
        // Offset of the segment's 0xFF marker byte and its full length (marker and length bytes included).
        std::size_t offset { 0 };
        std::size_t length { 0 };
        const std::uint8_t* payload { nullptr };
        std::size_t payloadLength { 0 };

        bool startsWith(std::string_view signature) const;
    };
    // A segment to write: marker and payload (the length field is added).
    struct NewSegment {
        std::uint8_t marker { 0 };
        Foundation::Data payload;
    };

    static constexpr std::uint8_t APP0 = 0xE0, APP1 = 0xE1, APP2 = 0xE2, APP13 = 0xED, APP14 = 0xEE,
                                  COM = 0xFE;
    static constexpr std::size_t maximumPayload = 65533;
    static constexpr std::string_view exifSignature { "Exif\0\0", 6 };
    static constexpr std::string_view xmpSignature { "http://ns.adobe.com/xap/1.0/\0", 29 };
    static constexpr std::string_view iccSignature { "ICC_PROFILE\0", 12 };
    static constexpr std::string_view photoshopSignature { "Photoshop 3.0\0", 14 };

    // Null with a reason when the bytes are not a JPEG stream with a frame and a scan.
    static std::optional<JPEGLayout> parse(
        const std::uint8_t* bytes, std::size_t size, std::string* reason = nullptr);

    const std::vector<Segment>& segments() const { return m_segments; }
    std::size_t scanOffset() const { return m_scanOffset; }
    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    int components() const { return m_components; }
    bool isAdobe() const;
    // False with a reason when the stream cannot hold the picture its frame announces: it stops
    // before its end marker (cut short), or its compressed data is too small for the frame's size,
    // which would only make a decoder allocate a huge bitmap for nothing.
    bool holdsWholePicture(const std::uint8_t* bytes, std::size_t size, std::string* reason) const;

    // The stream with its Exif, XMP, Photoshop (IPTC), comment and, when `replaceProfile`, ICC
    // segments taken out and `inserted` put in their place: each kind where the stream had it, a
    // kind it lacked after the new segment before it (or after a leading JFIF segment). Every
    // other segment stays where it was. The compressed data is copied unchanged, into a buffer with
    // room to spare for a later rewrite.
    Foundation::Data splicing(const std::uint8_t* bytes, std::size_t size,
        const std::vector<NewSegment>& inserted, bool replaceProfile) const;
    // The same, rewriting `stream` in place when its capacity allows, so a large picture is not
    // copied into new memory again. `stream` must be the bytes this layout was parsed from.
    Foundation::Data splicing(
        Foundation::Data&& stream, const std::vector<NewSegment>& inserted, bool replaceProfile) const;

private:
    Foundation::Data header(
        const std::uint8_t* bytes, const std::vector<NewSegment>& inserted, bool replaceProfile) const;

    std::vector<Segment> m_segments;
    std::size_t m_scanOffset { 0 };
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
    int m_components { 0 };
    bool m_arithmetic { false };
};

} // namespace ImageIO
