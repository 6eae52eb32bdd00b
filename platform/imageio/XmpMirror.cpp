/*
 * Carries changes in a picture's description over to its XMP packet. The entry point decodes the
 * packet with exiv2, edits only the properties that differ between the old and new descriptions or
 * that are to be dropped, and encodes the result. The helpers edit one shared XmpData in place,
 * and a changed flag gathered along the way decides whether anything is encoded at all. A last
 * pass over the encoded text restores the namespace and toolkit declarations of the original
 * packet.
 */
#include "platform/imageio/XmpMirror.h"

#include "platform/imageio/GPSValues.h"
#include "platform/imageio/ImageProperties.h"

#include <cctype>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <fmt/format.h>
#include <functional>
#include <map>

namespace ImageIO::XmpMirror {

namespace {

// Sets the property to a single x-default text; texts in other languages go with the old entry. No
// value removes the property, whereas an empty text is still written.
void setLanguageAlternative(Exiv2::XmpData& xmp, const char* keyText, const std::optional<std::string>& value)
{
    Exiv2::XmpKey key(keyText);
    // Erased first because add() appends without looking for an existing entry of the same key.
    if (auto it = xmp.findKey(key); it != xmp.end())
        xmp.erase(it);
    if (!value)
        return;
    Exiv2::LangAltValue alternative;
    alternative.value_["x-default"] = *value;
    xmp.add(key, &alternative);
}

void setKeywords(Exiv2::XmpData& xmp, const std::vector<std::string>& keywords)
{
    Exiv2::XmpKey key("Xmp.dc.subject");
    if (auto it = xmp.findKey(key); it != xmp.end())
        xmp.erase(it);
    if (keywords.empty())
        return;
    Exiv2::XmpArrayValue subjects(Exiv2::xmpBag);
    // Each read() appends one element to the bag, so keywords keep their order and are not split
    // at commas.
    for (auto& keyword : keywords)
        subjects.read(keyword);
    xmp.add(key, &subjects);
}

// Erases every property whose key starts with one of `prefixes` and that `keep` does not hold on
// to; true when one was there.
bool eraseProperties(Exiv2::XmpData& xmp, std::initializer_list<std::string_view> prefixes,
    const std::function<bool(const std::string&)>& keep = {})
{
    bool found = false;
    for (auto it = xmp.begin(); it != xmp.end();) {
        // A copy of the key, since erasing the entry would destroy the original.
        auto key = it->key();
        bool matches = false;
        for (auto prefix : prefixes)
            matches = matches || key.starts_with(prefix);
        // Counts a match even when `keep` then spares it, so the result tells what was present,
        // not what was erased.
        found = found || matches;
        it = matches && !(keep && keep(key)) ? xmp.erase(it) : std::next(it);
    }
    return found;
}

// The XMP packet's position follows the Exif one: gone with it, or moved to it. Where the packet
// stated no position, none is added. True when the packet changed.
bool mirrorPosition(Exiv2::XmpData& xmp, const std::optional<PropertyDictionary>& gps)
{
    // Both coordinates are needed to move a position; with only one of them the packet's position
    // is removed.
    bool moving = gps && gps->contains(kCGImagePropertyGPSLatitude) && gps->contains(kCGImagePropertyGPSLongitude);
    // Altitude, time, direction and other GPS properties described the old place, so they go even
    // when the position moves. Only the version survives a move.
    bool hadPosition = eraseProperties(xmp, { "Xmp.exif.GPS", "Xmp.exifEX.GPS" },
        [moving](const std::string& key) { return moving && key == "Xmp.exif.GPSVersionID"; });
    if (!moving || !hadPosition)
        return hadPosition;
    auto latitude = GPSValues::signedDegrees(*gps, kCGImagePropertyGPSLatitude, kCGImagePropertyGPSLatitudeRef, "S");
    auto longitude = GPSValues::signedDegrees(*gps, kCGImagePropertyGPSLongitude, kCGImagePropertyGPSLongitudeRef, "W");
    // When either coordinate cannot be worked out, the old position is already erased and none
    // replaces it; the packet still counts as changed.
    if (latitude && longitude) {
        xmp["Xmp.exif.GPSLatitude"] = coordinateText(*latitude, 'N', 'S');
        xmp["Xmp.exif.GPSLongitude"] = coordinateText(*longitude, 'E', 'W');
    }
    return true;
}

// The quoted value that follows `at` (after "=" and blanks), as its offset and length.
std::optional<std::pair<std::size_t, std::size_t>> quotedValue(const std::string& text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    if (at >= text.size() || text[at] != '=')
        return std::nullopt;
    ++at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
        return std::nullopt;
    // Only the same kind of quote closes the value, so a double quote may stand inside single
    // quotes. For x = "ab" with `at` 1, the quote is at 4 and the result is offset 5, length 2.
    auto end = text.find(text[at], at + 1);
    if (end == std::string::npos)
        return std::nullopt;
    return std::pair { at + 1, end - at - 1 };
}

bool isNameCharacter(char ch)
{
    // The casts matter: std::isalnum is undefined for negative char values. Bytes from 0x80 up
    // count as name characters, which keeps UTF-8 names whole.
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.'
        || static_cast<unsigned char>(ch) >= 0x80;
}

// Every attribute whose name starts with `marker` ("xmlns:" finds "xmlns:dc"), by its whole name,
// with where its value lies; the first of each name counts.
std::map<std::string, std::pair<std::size_t, std::size_t>> attributes(const std::string& text, std::string_view marker)
{
    std::map<std::string, std::pair<std::size_t, std::size_t>> found;
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        // The marker is only the tail of a longer name here, as in "axmlns:dc".
        if (at > 0 && isNameCharacter(text[at - 1]))
            continue;
        auto end = at + marker.size();
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        // In <a xmlns:dc="u"> this records "xmlns:dc" with offset 13 and length 1. A name without
        // a quoted value is passed over.
        if (auto value = quotedValue(text, end); value && !found.contains(text.substr(at, end - at)))
            found[text.substr(at, end - at)] = *value;
    }
    return found;
}

// exiv2 writes its own toolkit name and, for prefixes it knows, its own namespace addresses: the
// packet's own are put back, and a toolkit name the packet did not have is left out.
std::string withOwnDeclarations(const std::string& original, std::string encoded)
{
    auto originalDeclarations = attributes(original, "xmlns:");
    auto encodedDeclarations = attributes(encoded, "xmlns:");
    auto originalToolkit = attributes(original, "x:xmptk");
    auto encodedToolkit = attributes(encoded, "x:xmptk");
    // Replaced from the end, so the earlier offsets stay right.
    std::map<std::size_t, std::pair<std::size_t, std::string>, std::greater<>> replacements;
    for (auto& [name, where] : encodedDeclarations) {
        auto own = originalDeclarations.find(name);
        // A prefix the original never declared was added by the encoder and keeps the encoder's
        // address.
        if (own == originalDeclarations.end())
            continue;
        auto ownValue = original.substr(own->second.first, own->second.second);
        if (encoded.compare(where.first, where.second, ownValue) != 0)
            replacements[where.first] = { where.second, ownValue };
    }
    if (auto toolkit = encodedToolkit.find("x:xmptk"); toolkit != encodedToolkit.end()) {
        auto [start, length] = toolkit->second;
        if (auto own = originalToolkit.find("x:xmptk"); own != originalToolkit.end()) {
            replacements[start] = { length, original.substr(own->second.first, own->second.second) };
        } else {
            // The whole attribute: the blank before it, its name, "=", and the quoted value.
            auto attributeStart = encoded.rfind("x:xmptk", start);
            while (attributeStart > 0 && encoded[attributeStart - 1] == ' ')
                --attributeStart;
            // The range runs through the closing quote, hence the 1. With a blank at 10,
            // x:xmptk="AB" has its value at 20 with length 2, so 20 + 2 + 1 - 10 = 13 characters
            // go, offsets 10 to 22.
            replacements[attributeStart] = { start + length + 1 - attributeStart, "" };
        }
    }
    for (auto& [start, replacement] : replacements)
        encoded.replace(start, replacement.first, replacement.second);
    return encoded;
}

} // namespace

// Writes whole degrees, a comma, decimal minutes and the hemisphere letter: -33.5 with 'N' and 'S'
// gives "33,30S". Zero takes the positive letter.
std::string coordinateText(double degrees, char positive, char negative)
{
    auto magnitude = std::fabs(degrees);
    auto whole = std::floor(magnitude);
    auto minutes = fmt::format("{:.8f}", (magnitude - whole) * 60);
    // The fixed format always has a decimal point, which stops the trimming before the whole
    // minutes: "30.00000000" becomes "30." and then "30", not "3".
    minutes.erase(minutes.find_last_not_of('0') + 1);
    if (minutes.ends_with('.'))
        minutes.pop_back();
    return fmt::format("{},{}{}", static_cast<long long>(whole), minutes, degrees < 0 ? negative : positive);
}

std::string mirrored(const std::string& packet, const Description& before, const Description& after,
    bool removePosition, bool dropPanorama)
{
    // These text searches are a cheap way to skip decoding when the descriptions are equal and the
    // packet has nothing to drop.
    bool mentionsPanorama = dropPanorama && packet.find("GPano") != std::string::npos;
    bool mentionsPosition = removePosition && packet.find("GPS") != std::string::npos;
    if (packet.empty() || (before == after && !mentionsPanorama && !mentionsPosition))
        return packet;
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet) != 0)
            return packet;
        bool changed = false;
        if (after.title != before.title)
            setLanguageAlternative(xmp, "Xmp.dc.title", after.title), changed = true;
        if (after.caption != before.caption)
            setLanguageAlternative(xmp, "Xmp.dc.description", after.caption), changed = true;
        if (after.keywords != before.keywords)
            setKeywords(xmp, after.keywords), changed = true;
        // Unlike the title, caption and keywords, an orientation is only updated or erased where
        // the packet already states one; it is never added.
        if (after.orientation != before.orientation) {
            Exiv2::XmpKey key("Xmp.tiff.Orientation");
            if (auto it = xmp.findKey(key); it != xmp.end()) {
                if (after.orientation)
                    it->setValue(std::to_string(*after.orientation));
                else
                    xmp.erase(it);
                changed = true;
            }
        }
        // The call stands left of || so that it runs even when something has changed already;
        // swapped, short-circuiting would skip the edit. A requested removal overrides the new
        // description's position.
        if (after.gps != before.gps || removePosition)
            changed = mirrorPosition(xmp, removePosition ? std::nullopt : after.gps) || changed;
        if (dropPanorama)
            changed = eraseProperties(xmp, { "Xmp.GPano." }) || changed;
        // Encoding again could alter the packet's layout even with equal values, so an unedited
        // packet is returned byte for byte.
        if (!changed)
            return packet;
        std::string encoded;
        if (Exiv2::XmpParser::encode(encoded, xmp, Exiv2::XmpParser::useCompactFormat) != 0)
            return packet;
        return withOwnDeclarations(packet, std::move(encoded));
    } catch (...) {
        return packet;
    }
}

} // namespace ImageIO::XmpMirror
