#pragma once

// Something that can take events: touches go to the view that was hit and, unless it handles them,
// along the chain of next responders (a view's superview).
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"

#include <memory>
#include <vector>

namespace UIKit {

using UITouches = std::vector<std::shared_ptr<UITouch>>;

class UIResponder : public std::enable_shared_from_this<UIResponder> {
public:
    virtual ~UIResponder() = default;

    virtual UIResponder* next() const { return nullptr; }

    // Each passes the touches to the next responder unless overridden.
    virtual void touchesBegan(const UITouches&, const UIEvent*);
    virtual void touchesMoved(const UITouches&, const UIEvent*);
    virtual void touchesEnded(const UITouches&, const UIEvent*);
    virtual void touchesCancelled(const UITouches&, const UIEvent*);

    // The first responder takes the keyboard. A view can be one only while it is in a window; the
    // window keeps one at a time (platform/uikit/Text).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

protected:
    UIResponder() = default;
};

} // namespace UIKit
