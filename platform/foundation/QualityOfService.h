#pragma once

namespace Foundation {

// How urgent background work is; the shared thread pool picks more urgent work first.
enum class QualityOfService {
    userInteractive,
    userInitiated,
    defaultQoS,
    utility,
    background,
};

} // namespace Foundation
