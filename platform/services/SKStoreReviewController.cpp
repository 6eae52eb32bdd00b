/*
 * Counts review requests in one process-wide atomic that starts at zero and is never reset.
 */
#include "platform/services/SKStoreReviewController.h"

#include <atomic>

namespace Services {

namespace {
std::atomic<int> s_requests { 0 };
}

void SKStoreReviewController::requestReview()
{
    ++s_requests;
}

int SKStoreReviewController::requestCount()
{
    return s_requests;
}

} // namespace Services
