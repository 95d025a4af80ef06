#pragma once

#include "brelo_core/http_failure.h"

namespace brelo {

struct HttpFailureX {
    // True when the failure means the back office could not be reached (time-outs, a refused
    // certificate, a broken connection), false when it answered or the call was cancelled.
    static constexpr bool isOffline(const HttpFailure& failure) {
        switch (failure.kind) {
        case HttpFailureKind::connectionTimeout:
        case HttpFailureKind::sendTimeout:
        case HttpFailureKind::receiveTimeout:
        case HttpFailureKind::badCertificate:
        case HttpFailureKind::connectionError: return true;
        case HttpFailureKind::badResponse:
        case HttpFailureKind::cancel:
        case HttpFailureKind::unknown: return false;
        }
        return false;
    }
};

}  // namespace brelo
