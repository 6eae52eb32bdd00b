#pragma once

// The errors a URL session reports, in the domain "URLError"; the codes follow the platform's.
#include "platform/foundation/Error.h"

#include <string>

namespace Cloud {

struct URLError {
    static constexpr const char* domain = "URLError";

    enum Code : int {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        httpTooManyRedirects = -1007,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
        serverCertificateUntrusted = -1202,
    };

    static Foundation::Error make(Code code, std::string description)
    {
        return Foundation::Error { domain, code, std::move(description) };
    }
};

} // namespace Cloud
