#pragma once

// Text encodings met in photo metadata.
#include <string>
#include <string_view>

namespace ImageIO::MetadataText {

bool isValidUTF8(std::string_view);
std::string latin1ToUTF8(std::string_view);
// IPTC text as UTF-8: as it is when the file declares UTF-8 or the bytes are valid UTF-8; read as
// Latin-1 otherwise (the usual encoding of older files without a character-set marker).
std::string iptcText(std::string_view raw, bool declaredUTF8);
bool isASCII(std::string_view);
// The text as IPTC and XMP can both carry it: NUL (which would end an XMP text there) and the other
// control characters XML cannot hold are left out; tab, line feed and carriage return stay.
std::string withoutControlCharacters(std::string_view);
// The text without trailing NUL characters and spaces.
std::string trimmedTrailing(std::string_view);

// An IPTC time of the form HHMMSS, which states no zone.
bool isZonelessTime(std::string_view);

// The IPTC character-set marker for UTF-8 (ESC % G).
inline constexpr std::string_view utf8CharacterSet { "\x1b%G", 3 };

} // namespace ImageIO::MetadataText
