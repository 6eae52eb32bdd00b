#pragma once

// A face at a size. Fonts are immutable and shared; the system font follows the platform's weights,
// named fonts come from the resources' Fonts folder or the installed fonts (see FontRegistry).
#include "platform/uikit/FontRegistry.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <pango/pango.h>
#include <string>

namespace UIKit {

class UIFont {
public:
    enum class Weight {
        ultraLight,
        thin,
        light,
        regular,
        medium,
        semibold,
        bold,
        heavy,
        black,
    };

    static std::shared_ptr<UIFont> systemFont(CGFloat size, Weight = Weight::regular);
    static std::shared_ptr<UIFont> boldSystemFont(CGFloat size);
    // The face with that PostScript name, or nullptr when there is no such face.
    static std::shared_ptr<UIFont> create(const std::string& name, CGFloat size);
    // 17 points, as labels use by default.
    static CGFloat labelFontSize() { return 17; }
    static CGFloat systemFontSize() { return 14; }

    const std::string& fontName() const { return m_fontName; }
    const std::string& familyName() const { return m_familyName; }
    CGFloat pointSize() const { return m_pointSize; }
    // OpenType weight, 100 to 900.
    int weightValue() const { return m_face.weight; }
    bool isSystemFont() const { return m_isSystemFont; }

    CGFloat ascender() const { return m_metrics.ascender; }
    // Negative, below the baseline.
    CGFloat descender() const { return m_metrics.descender; }
    CGFloat lineHeight() const { return m_metrics.lineHeight; }
    CGFloat capHeight() const { return m_metrics.capHeight; }

    std::shared_ptr<UIFont> withSize(CGFloat size) const;

    // The description pango lays text out with (absolute size in points).
    PangoFontDescription* createPangoDescription() const;

    bool operator==(const UIFont& other) const
    {
        return m_fontName == other.m_fontName && m_pointSize == other.m_pointSize;
    }

    UIFont(std::string fontName, std::string familyName, FontFace, CGFloat pointSize, bool isSystemFont);

private:
    struct Metrics {
        CGFloat ascender { 0 };
        CGFloat descender { 0 };
        CGFloat lineHeight { 0 };
        CGFloat capHeight { 0 };
    };

    void measure();
    Metrics measureWithPango() const;

    std::string m_fontName;
    std::string m_familyName;
    FontFace m_face;
    CGFloat m_pointSize { 0 };
    bool m_isSystemFont { false };
    Metrics m_metrics;
};

} // namespace UIKit
