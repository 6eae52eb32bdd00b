#pragma once

// Where text gets its faces: the font files shipped in the resources' Fonts folder (registered with
// fontconfig once, before any text is laid out), the system sans used for the platform's system font,
// and the stand-in used for the application's named faces when their files are not shipped.
#include <optional>
#include <pango/pango.h>
#include <string>

namespace UIKit {

struct FontFace {
    // A pango family list, e.g. "Inter, DejaVu Sans, sans-serif".
    std::string family;
    // OpenType weight, 100 to 900.
    int weight { 400 };
    bool italic { false };
};

class FontRegistry {
public:
    // Registers the font files once per process; every text entry point calls it first.
    static void ensureLoaded();

    static const std::string& systemFamily();
    // A face by PostScript name: a registered or installed file, else the stand-in of a known
    // application face ("Averta-Regular", "Averta-Bold"), else nothing.
    static std::optional<FontFace> faceNamed(const std::string& postScriptName);

    // A pango context of this thread for layout in points: no hinting, unrounded glyph positions,
    // so measurements do not depend on the scale text is later drawn at.
    static PangoContext* context();
};

} // namespace UIKit
