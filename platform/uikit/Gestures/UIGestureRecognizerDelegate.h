#pragma once

// What an owner may decide for a gesture recognizer: whether it may begin, whether it may recognize
// together with another one, whether it waits for another one to fail first, and whether it sees a
// touch at all.
namespace UIKit {

class UIGestureRecognizer;
class UITouch;

class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;

    // Asked when the recognizer would leave the possible state; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    // Asked when one of the two would keep the other from recognizing; true from either lets both.
    virtual bool shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer& /*other*/)
    {
        return false;
    }
    // Asked when the two see the same touches: true makes the recognizer wait until `other` has
    // failed (and fail when `other` recognizes), as `requireToFail` does.
    virtual bool shouldRequireFailureOf(UIGestureRecognizer&, UIGestureRecognizer& /*other*/) { return false; }
    // The same asked the other way round: true makes `other` wait for this recognizer to fail.
    virtual bool shouldBeRequiredToFailBy(UIGestureRecognizer&, UIGestureRecognizer& /*other*/)
    {
        return false;
    }
    // Asked before the recognizer sees a new touch; false keeps the touch from it.
    virtual bool shouldReceiveTouch(UIGestureRecognizer&, UITouch&) { return true; }
};

} // namespace UIKit
