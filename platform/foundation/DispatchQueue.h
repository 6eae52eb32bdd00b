#pragma once

// The main queue (work on the main run loop, in order) and the global queues (the shared thread pool).
#include "platform/foundation/QualityOfService.h"

#include <functional>

namespace Foundation {

class DispatchQueue {
public:
    static DispatchQueue& main();
    static DispatchQueue& global(QualityOfService qos = QualityOfService::defaultQoS);

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // Main queue: first in, first out, on the main thread, in every run loop mode. Global queues:
    // concurrently on worker threads.
    void async(std::function<void()> work);
    // Main queue: after `seconds` of the run loop's clock (the virtual one under test). Global
    // queues: after `seconds` of real time.
    void asyncAfter(double seconds, std::function<void()> work);

    bool isMainQueue() const { return m_isMain; }
    QualityOfService qos() const { return m_qos; }

    // Whether the caller runs on the process's initial thread, the one that ran main().
    static bool isMainThread();

private:
    DispatchQueue(bool isMain, QualityOfService qos)
        : m_isMain(isMain)
        , m_qos(qos)
    { }

    bool m_isMain { false };
    QualityOfService m_qos { QualityOfService::defaultQoS };
};

} // namespace Foundation
