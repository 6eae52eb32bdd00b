#pragma once

// The system's request for a rating. Whether anything is shown is the system's choice; on the
// desktop nothing is, and the request is only counted, so the application cannot tell either way.
namespace Services {

class SKStoreReviewController {
public:
    SKStoreReviewController() = delete;

    // Main thread.
    static void requestReview();
    static int requestCount();
};

} // namespace Services
