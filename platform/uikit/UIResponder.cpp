/*
 * Passes a touch on by default: each phase goes unchanged to whatever next() returns, so it climbs
 * the chain until an override keeps it, and it is dropped where next() returns null.
 */
#include "platform/uikit/UIResponder.h"

namespace UIKit {

void UIResponder::touchesBegan(const UITouches& touches, const UIEvent* event)
{
    if (auto* responder = next())
        responder->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouches& touches, const UIEvent* event)
{
    if (auto* responder = next())
        responder->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouches& touches, const UIEvent* event)
{
    if (auto* responder = next())
        responder->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouches& touches, const UIEvent* event)
{
    if (auto* responder = next())
        responder->touchesCancelled(touches, event);
}

} // namespace UIKit
