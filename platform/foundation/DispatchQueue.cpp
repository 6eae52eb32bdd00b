#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadPool.h"

#include <unistd.h>

namespace Foundation {

DispatchQueue& DispatchQueue::main()
{
    static DispatchQueue queue(true, QualityOfService::defaultQoS);
    return queue;
}

DispatchQueue& DispatchQueue::global(QualityOfService qos)
{
    static DispatchQueue queues[] = {
        DispatchQueue(false, QualityOfService::userInteractive),
        DispatchQueue(false, QualityOfService::userInitiated),
        DispatchQueue(false, QualityOfService::defaultQoS),
        DispatchQueue(false, QualityOfService::utility),
        DispatchQueue(false, QualityOfService::background),
    };
    return queues[static_cast<int>(qos)];
}

bool DispatchQueue::isMainThread()
{
    // On Linux the initial thread's id is the process id. Asking the kernel, rather than remembering
    // the first thread to call in, stays right however early or late, and from whichever thread, the
    // question is first asked.
    thread_local const bool isMain = ::gettid() == ::getpid();
    return isMain;
}

void DispatchQueue::async(std::function<void()> work)
{
    if (!work)
        return;
    if (m_isMain)
        RunLoop::main().enqueue(std::move(work));
    else
        ThreadPool::shared().submit(std::move(work), m_qos);
}

void DispatchQueue::asyncAfter(double seconds, std::function<void()> work)
{
    if (!work)
        return;
    if (m_isMain)
        RunLoop::main().enqueueAfter(seconds, std::move(work));
    else
        ThreadPool::shared().submitAfter(seconds, std::move(work), m_qos);
}

} // namespace Foundation
