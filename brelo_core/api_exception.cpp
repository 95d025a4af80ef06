#include "brelo_core/api_exception.h"

#include <array>

namespace brelo {

namespace {

constexpr const char* kFallback = "Oops something went wrong!";

ApiErrorResult fromStatus(std::optional<int> status) { return ApiErrorResult{api_errors::messageForStatus(status), status, nullptr}; }

ApiErrorResult fromResponse(const HttpFailure& failure) {
    const std::optional<int> status = failure.response ? failure.response->statusCode : std::nullopt;
    if (!failure.response || failure.response->body.is_null()) return fromStatus(status);
    try {
        std::optional<std::string> message = api_errors::extractMessage(failure.response->body);
        if (!message || message->empty()) return fromStatus(status);
        return ApiErrorResult{std::move(message), status, nullptr};
    } catch (const std::exception&) {
        return ApiErrorResult{kFallback, status, nullptr};
    }
}

}  // namespace

std::string_view httpFailureKindName(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::connectionTimeout: return "connectionTimeout";
    case HttpFailureKind::sendTimeout: return "sendTimeout";
    case HttpFailureKind::receiveTimeout: return "receiveTimeout";
    case HttpFailureKind::badCertificate: return "badCertificate";
    case HttpFailureKind::badResponse: return "badResponse";
    case HttpFailureKind::cancel: return "cancel";
    case HttpFailureKind::connectionError: return "connectionError";
    case HttpFailureKind::unknown: return "unknown";
    }
    return "unknown";
}

nlohmann::ordered_json ApiErrorResult::toJson() const {
    nlohmann::ordered_json json;
    json["message"] = message ? nlohmann::ordered_json(*message) : nlohmann::ordered_json(nullptr);
    json["statusCode"] = statusCode ? nlohmann::ordered_json(*statusCode) : nlohmann::ordered_json(nullptr);
    json["errors"] = errors;
    return json;
}

std::string ApiErrorResult::toString() const {
    return "ApiErrorResult(message: " + message.value_or("null") +
           ", statusCode: " + (statusCode ? std::to_string(*statusCode) : std::string("null")) +
           ", errors: " + (errors.is_null() ? std::string("null") : errors.dump()) + ")";
}

ApiException::ApiException(ApiErrorResult result)
    : std::runtime_error(result.message.value_or(kFallback)), _result(std::move(result)) {}

ApiException ApiException::fromHttpFailure(const HttpFailure& failure) {
    switch (failure.kind) {
    case HttpFailureKind::connectionError:
        return ApiException({"Problem with network connection", std::nullopt, nullptr});
    case HttpFailureKind::cancel:
        return ApiException({"Request to server was cancelled.", std::nullopt, nullptr});
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::receiveTimeout:
    case HttpFailureKind::sendTimeout:
        return ApiException({"Please check your internet connection.", std::nullopt, nullptr});
    case HttpFailureKind::unknown:
        if (failure.cause == HttpFailureCause::socket) {
            return ApiException({"No internet connection, try again.", std::nullopt, nullptr});
        }
        if (failure.cause == HttpFailureCause::format) {
            return ApiException({"Unable to process data at this time.", std::nullopt, nullptr});
        }
        break;
    case HttpFailureKind::badCertificate:
    case HttpFailureKind::badResponse:
        break;
    }
    return ApiException(fromResponse(failure));
}

namespace api_errors {

std::string messageForStatus(std::optional<int> status) {
    switch (status.value_or(0)) {
    case 400: return "Bad request, please try again.";
    case 401:
    case 403: return "Unauthorized";
    case 404: return "An error occured, please try again.";
    case 413: return "Payload too big.";
    case 500:
    case 502: return "Something went wrong, try again.";
    default: return kFallback;
    }
}

std::optional<std::string> extractMessage(const nlohmann::ordered_json& body) {
    if (!body.is_object()) return std::nullopt;
    static constexpr std::array<const char*, 5> kKeys{"error", "errorMessage", "message", "description",
                                                      "errorDescription"};
    for (const char* key : kKeys) {
        const auto it = body.find(key);
        if (it != body.end() && it->is_string()) return it->get<std::string>();
    }
    const auto errors = body.find("errors");
    if (errors == body.end() || !errors->is_array()) return std::nullopt;
    for (const auto& entry : *errors) {
        if (!entry.is_object()) continue;
        const auto message = entry.find("message");
        if (message == entry.end()) continue;
        if (message->is_null()) return std::nullopt;
        if (!message->is_string()) throw std::invalid_argument("An error entry's \"message\" is not a text");
        return message->get<std::string>();
    }
    return std::string(kFallback);
}

}  // namespace api_errors

}  // namespace brelo
