#pragma once

// One user event and the touches it carries.
#include <memory>
#include <vector>

namespace UIKit {

class UITouch;

class UIEvent {
public:
    enum class EventType {
        touches,
        presses,
    };

    EventType type { EventType::touches };
    // Seconds on the run loop's clock.
    double timestamp { 0 };
    std::vector<std::shared_ptr<UITouch>> allTouches;
};

} // namespace UIKit
