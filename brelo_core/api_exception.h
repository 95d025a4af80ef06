#pragma once

#include "brelo_core/http_failure.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace brelo {

// What a failed back-office call means for the user: one message and the HTTP status.
struct ApiErrorResult {
    std::optional<std::string> message;
    std::optional<int> statusCode;
    // Field errors; the till never fills them, so they stay null.
    nlohmann::ordered_json errors;

    bool operator==(const ApiErrorResult&) const = default;

    // {"message": ..., "statusCode": ..., "errors": null}
    nlohmann::ordered_json toJson() const;
    // "ApiErrorResult(message: ..., statusCode: ..., errors: null)"
    std::string toString() const;
};

// A back-office call that failed, with the result to show or log.
class ApiException : public std::runtime_error {
public:
    explicit ApiException(ApiErrorResult result);

    // Reads the failure by the fixed rules: offline kinds get their fixed texts, a response
    // body's own message wins over the status texts. Never throws; the message is never empty.
    static ApiException fromHttpFailure(const HttpFailure& failure);

    const ApiErrorResult& errorResult() const { return _result; }

private:
    ApiErrorResult _result;
};

namespace api_errors {
// The fixed message for a status (or for none): 400, 401/403, 404, 413, 500/502, otherwise.
std::string messageForStatus(std::optional<int> status);

// The user message in a decoded error body: the first text under "error", "errorMessage",
// "message", "description", "errorDescription", else the "message" of the first object in an
// "errors" list. nullopt when the body holds none. Throws std::invalid_argument when an
// "errors" entry holds a "message" that is neither text nor null.
std::optional<std::string> extractMessage(const nlohmann::ordered_json& body);
}  // namespace api_errors

}  // namespace brelo
