#pragma once

// A parsed SVG file, drawn as vectors at whatever scale it is drawn at (librsvg).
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
    SVGDocument(RsvgHandle*, CGSize);

    RsvgHandle* m_handle { nullptr };
    CGSize m_size;
    // A handle draws on one thread at a time.
    mutable std::mutex m_mutex;
};

} // namespace UIKit
