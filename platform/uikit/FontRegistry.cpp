#include "platform/uikit/FontRegistry.h"

#include "platform/foundation/Bundle.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace UIKit {

namespace {

std::once_flag loadOnce;

// Without a main bundle or a Fonts folder, fontconfig is still initialised, so lookups go on to
// see the system's fonts.
void registerFontFiles()
{
    FcInit();
    auto bundle = Foundation::Bundle::main();
    if (!bundle)
        return;
    std::error_code error;
    auto folder = bundle->bundlePath() / "Fonts";
    if (!std::filesystem::is_directory(folder, error))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto extension = entry.path().extension().string();
        // The comparison is exact, so a file ending in ".Ttf" is passed over.
        if (extension == ".ttf" || extension == ".otf" || extension == ".TTF" || extension == ".OTF")
            FcConfigAppFontAddFile(
                FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(entry.path().c_str()));
    }
}

bool familyInstalled(const char* family)
{
    // FcFontList gives an empty set when nothing matches; FcFontMatch would answer with a
    // substitute and make any family look installed.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(FcConfigGetCurrent(), pattern, objects);
    bool found = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

std::optional<FontFace> installedFace(const std::string& postScriptName)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postScriptName.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(FcConfigGetCurrent(), pattern, objects);
    std::optional<FontFace> face;
    if (set && set->nfont > 0) {
        FcPattern* font = set->fonts[0];
        FcChar8* family = nullptr;
        // These defaults stand when the pattern lacks the value, so such a face comes out upright
        // at weight 400.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        // FcWeightToOpenType changes the scale: fontconfig's bold, 200, becomes 700. Oblique
        // counts as italic too. The family is copied into a std::string here because the pointer
        // belongs to the set destroyed below.
        if (family) {
            face = FontFace { reinterpret_cast<const char*>(family), FcWeightToOpenType(weight),
                slant != FC_SLANT_ROMAN };
        }
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return face;
}

} // namespace

void FontRegistry::ensureLoaded()
{
    std::call_once(loadOnce, registerFontFiles);
}

const std::string& FontRegistry::systemFamily()
{
    // Worked out on first use and then fixed, so the returned reference stays valid and its text
    // does not change.
    static const std::string family = [] {
        ensureLoaded();
        // Inter is the closest free relative of the platform's system face; DejaVu Sans is always
        // installed by the setup script.
        return std::string(
            familyInstalled("Inter") ? "Inter, DejaVu Sans, sans-serif" : "DejaVu Sans, sans-serif");
    }();
    return family;
}

std::optional<FontFace> FontRegistry::faceNamed(const std::string& postScriptName)
{
    // Must come before the lookup: a name asked for ahead of registration would be cached as
    // missing for good.
    ensureLoaded();
    static std::mutex cacheMutex;
    static std::map<std::string, std::optional<FontFace>> cache;
    std::lock_guard lock(cacheMutex);
    // The cached value may itself be empty, so a name that was not found is not searched for
    // again.
    if (auto cached = cache.find(postScriptName); cached != cache.end())
        return cached->second;

    auto face = installedFace(postScriptName);
    if (!face) {
        // The application's own faces are not free to ship; without their files the system sans of
        // the same weight stands in.
        static const std::map<std::string, int> standIns { { "Averta-Regular", 400 },
            { "Averta-Bold", 700 } };
        if (auto standIn = standIns.find(postScriptName); standIn != standIns.end())
            face = FontFace { systemFamily(), standIn->second, false };
    }
    cache[postScriptName] = face;
    return face;
}

PangoContext* FontRegistry::context()
{
    struct ThreadContext {
        PangoFontMap* fontMap { nullptr };
        PangoContext* context { nullptr };
        ThreadContext()
        {
            ensureLoaded();
            fontMap = pango_cairo_font_map_new();
            context = pango_font_map_create_context(fontMap);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            pango_cairo_context_set_font_options(context, options);
            cairo_font_options_destroy(options);
            pango_context_set_round_glyph_positions(context, FALSE);
            // At 72 dots per inch one point is one unit, so a 12-point font is 12 units in size;
            // at 96 it would be 16.
            pango_cairo_context_set_resolution(context, 72);
        }
        ~ThreadContext()
        {
            g_object_unref(context);
            g_object_unref(fontMap);
        }
    };
    // The caller borrows the pointer and must not unref it: the context is released when this
    // thread ends.
    thread_local ThreadContext threadContext;
    return threadContext.context;
}

} // namespace UIKit
