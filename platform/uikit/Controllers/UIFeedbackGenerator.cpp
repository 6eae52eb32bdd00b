/*
 * Turns an impact style or a notification type into the string that play() hands to the shared
 * callback, if one is set.
 */
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"

namespace UIKit {

void UIImpactFeedbackGenerator::impactOccurred()
{
    // There is no default case, so a value outside the enumerators reports nothing.
    switch (m_style) {
    case FeedbackStyle::light:
        play("impact:light");
        break;
    case FeedbackStyle::medium:
        play("impact:medium");
        break;
    case FeedbackStyle::heavy:
        play("impact:heavy");
        break;
    case FeedbackStyle::soft:
        play("impact:soft");
        break;
    case FeedbackStyle::rigid:
        play("impact:rigid");
        break;
    }
}

void UINotificationFeedbackGenerator::notificationOccurred(FeedbackType type)
{
    // One string is reported per call, and the generator keeps no state between calls.
    switch (type) {
    case FeedbackType::success:
        play("notification:success");
        break;
    case FeedbackType::warning:
        play("notification:warning");
        break;
    case FeedbackType::error:
        play("notification:error");
        break;
    }
}

} // namespace UIKit
