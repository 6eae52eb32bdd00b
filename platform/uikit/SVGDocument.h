#pragma once

// A parsed SVG file, drawn as vectors at whatever scale it is drawn at (librsvg). The last drawing
// at a given size in device pixels is kept, so an icon or a button's background drawn again at the
// same size (every frame, every screen that shows it) is copied rather than drawn anew.
#include "platform/foundation/Data.h"
#include "platform/uikit/UIGeometry.h"

#include <cairo.h>
#include <memory>
#include <mutex>

typedef struct _RsvgHandle RsvgHandle;

namespace UIKit {

class SVGDocument {
public:
    // Null when the data is not a usable SVG document.
    static std::shared_ptr<SVGDocument> create(const Foundation::Data&);
    ~SVGDocument();
    SVGDocument(const SVGDocument&) = delete;
    SVGDocument& operator=(const SVGDocument&) = delete;

    // The document's own size, taken as points.
    CGSize size() const { return m_size; }
    // Draws the document stretched over the rectangle.
    void draw(cairo_t*, const CGRect&) const;

private:
    // The document's pixels for one placement: its size in device pixels and where its corner falls
    // within the first pixel.
    struct Drawing {
        double width { 0 };
        double height { 0 };
        double offsetX { 0 };
        double offsetY { 0 };
        cairo_surface_t* surface { nullptr };
    };

    SVGDocument(RsvgHandle*, CGSize);
    void render(cairo_t*, const CGRect&) const;
    cairo_surface_t* drawingFor(double width, double height, double offsetX, double offsetY) const;

    RsvgHandle* m_handle { nullptr };
    CGSize m_size;
    mutable Drawing m_drawing;
    // A handle draws on one thread at a time.
    mutable std::mutex m_mutex;
};

} // namespace UIKit
