#include "platform/uikit/UIFont.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace UIKit {

namespace {

struct WeightInfo {
    const char* name;
    int value;
};

WeightInfo weightInfo(UIFont::Weight weight)
{
    static constexpr std::array<WeightInfo, 9> table { {
        { "Ultralight", 100 },
        { "Thin", 200 },
        { "Light", 300 },
        { "Regular", 400 },
        { "Medium", 500 },
        { "Semibold", 600 },
        { "Bold", 700 },
        { "Heavy", 800 },
        { "Black", 900 },
    } };
    return table[static_cast<std::size_t>(weight)];
}

// The platform's system face: 20.29 points of line for 17 points of type.
constexpr CGFloat systemLineHeightPerPoint = 1.1934;

} // namespace

UIFont::UIFont(
    std::string fontName, std::string familyName, FontFace face, CGFloat pointSize, bool isSystemFont)
    : m_fontName(std::move(fontName))
    , m_familyName(std::move(familyName))
    , m_face(std::move(face))
    , m_pointSize(pointSize)
    , m_isSystemFont(isSystemFont)
{
    measure();
}

std::shared_ptr<UIFont> UIFont::systemFont(CGFloat size, Weight weight)
{
    auto info = weightInfo(weight);
    return std::make_shared<UIFont>(std::string(".SFUI-") + info.name, ".AppleSystemUIFont",
        FontFace { FontRegistry::systemFamily(), info.value, false }, size, true);
}

std::shared_ptr<UIFont> UIFont::boldSystemFont(CGFloat size)
{
    return systemFont(size, Weight::bold);
}

std::shared_ptr<UIFont> UIFont::create(const std::string& name, CGFloat size)
{
    auto face = FontRegistry::faceNamed(name);
    if (!face)
        return nullptr;
    auto dash = name.find('-');
    return std::make_shared<UIFont>(
        name, dash == std::string::npos ? name : name.substr(0, dash), *face, size, false);
}

std::shared_ptr<UIFont> UIFont::withSize(CGFloat size) const
{
    return std::make_shared<UIFont>(m_fontName, m_familyName, m_face, size, m_isSystemFont);
}

PangoFontDescription* UIFont::createPangoDescription() const
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, m_face.family.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(m_face.weight));
    pango_font_description_set_style(description, m_face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, std::max(m_pointSize, 0.0) * PANGO_SCALE);
    return description;
}

void UIFont::measure()
{
    // Pango measures a face by laying out sample text, which costs far more than the rest of making
    // a font; screens make the same few faces and sizes over and over, so each is measured once.
    using Key = std::tuple<std::string, int, bool, CGFloat, bool>;
    static std::mutex mutex;
    static std::map<Key, Metrics> measured;
    Key key { m_face.family, m_face.weight, m_face.italic, m_pointSize, m_isSystemFont };
    std::lock_guard lock(mutex);
    auto found = measured.find(key);
    if (found == measured.end())
        found = measured.emplace(key, measureWithPango()).first;
    m_metrics = found->second;
}

UIFont::Metrics UIFont::measureWithPango() const
{
    Metrics measured;
    PangoFontDescription* description = createPangoDescription();
    PangoContext* context = FontRegistry::context();
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    measured.ascender = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    measured.descender = -pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    measured.lineHeight = measured.ascender - measured.descender;
    if (m_isSystemFont) {
        // The screens' fixed heights assume the platform's system face, whose lines are lower than
        // those of the faces standing in for it: two lines of 15 points fit 36. Text is laid out at
        // this height, the difference taken evenly from above and below the face's own line.
        CGFloat height = m_pointSize * systemLineHeightPerPoint;
        measured.ascender -= (measured.lineHeight - height) / 2;
        measured.descender = measured.ascender - height;
        measured.lineHeight = height;
    }
    // Cap height is not in pango's metrics; the ink of "H" gives it.
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, "H", -1);
    PangoRectangle ink {};
    pango_layout_get_extents(layout, &ink, nullptr);
    measured.capHeight = ink.height / double(PANGO_SCALE);
    g_object_unref(layout);
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    return measured;
}

} // namespace UIKit
