#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brelo {

// Why an HTTP exchange failed.
enum class HttpFailureKind {
    connectionTimeout,  // no connection within the connect time-out
    sendTimeout,        // the body was not sent within the send time-out
    receiveTimeout,     // no response within the receive time-out
    badCertificate,     // the server's certificate was refused
    badResponse,        // a status outside 200 to 299
    cancel,             // the request was cancelled
    connectionError,    // the connection failed or broke
    unknown,            // anything else; see HttpFailure::cause
};

// "connectionTimeout", "badResponse", ...
std::string_view httpFailureKindName(HttpFailureKind kind);

// What lay under an `unknown` failure.
enum class HttpFailureCause {
    none,
    socket,  // a socket error below the HTTP layer
    format,  // a body that failed to parse
    other,
};

// Header names with their values, in the order they were sent or received.
using HttpHeaders = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct HttpRequestInfo {
    std::string method;
    std::string url;
    HttpHeaders headers;
    nlohmann::ordered_json body;  // null when there is none
};

struct HttpResponseInfo {
    std::optional<int> statusCode;
    std::string statusMessage;
    HttpHeaders headers;
    // The decoded body: an object or list for JSON, a string for text, null for no body.
    nlohmann::ordered_json body;
};

// A failed HTTP exchange as the HTTP client reports it.
struct HttpFailure {
    HttpFailureKind kind = HttpFailureKind::unknown;
    HttpRequestInfo request;
    std::optional<HttpResponseInfo> response;
    std::string message;
    HttpFailureCause cause = HttpFailureCause::none;
    std::string causeText;
    std::string stackTrace;
};

}  // namespace brelo
