#include "brelo_core/api_exception.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

using Json = nlohmann::ordered_json;

HttpFailure failure(HttpFailureKind kind) { return HttpFailure{kind, {"GET", "https://x/api", {}, nullptr}}; }

HttpFailure response(std::optional<int> status, Json body) {
    HttpFailure out = failure(HttpFailureKind::badResponse);
    out.response = HttpResponseInfo{status, "", {}, std::move(body)};
    return out;
}

struct Case {
    const char* name;
    HttpFailure failure;
    std::optional<std::string> message;
    std::optional<int> status;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FromHttpFailureTest : public ::testing::TestWithParam<Case> {};

TEST_P(FromHttpFailureTest, GivesTheMessageAndStatus) {
    const ApiErrorResult result = ApiException::fromHttpFailure(GetParam().failure).errorResult();
    EXPECT_EQ(result.message, GetParam().message);
    EXPECT_EQ(result.statusCode, GetParam().status);
    EXPECT_TRUE(result.errors.is_null());
}

HttpFailure unknown(HttpFailureCause cause) {
    HttpFailure out = failure(HttpFailureKind::unknown);
    out.cause = cause;
    return out;
}

HttpFailure withResponse(HttpFailureKind kind, int status, Json body) {
    HttpFailure out = response(status, std::move(body));
    out.kind = kind;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FromHttpFailureTest,
    ::testing::Values(
        Case{"ConnectionError", failure(HttpFailureKind::connectionError), "Problem with network connection", {}},
        Case{"Cancel", failure(HttpFailureKind::cancel), "Request to server was cancelled.", {}},
        Case{"ConnectTimeout", failure(HttpFailureKind::connectionTimeout), "Please check your internet connection.", {}},
        Case{"SendTimeout", failure(HttpFailureKind::sendTimeout), "Please check your internet connection.", {}},
        Case{"ReceiveTimeout", failure(HttpFailureKind::receiveTimeout), "Please check your internet connection.", {}},
        Case{"TimeoutIgnoresItsResponse", withResponse(HttpFailureKind::receiveTimeout, 500, Json{{"message", "x"}}),
             "Please check your internet connection.", {}},
        Case{"UnknownSocket", unknown(HttpFailureCause::socket), "No internet connection, try again.", {}},
        Case{"UnknownFormat", unknown(HttpFailureCause::format), "Unable to process data at this time.", {}},
        Case{"UnknownOther", unknown(HttpFailureCause::other), "Oops something went wrong!", {}},
        Case{"UnknownWithBody", withResponse(HttpFailureKind::unknown, 409, Json{{"message", "Taken"}}), "Taken", 409},
        Case{"BadCertificate", failure(HttpFailureKind::badCertificate), "Oops something went wrong!", {}},
        Case{"MessageText", response(422, Json{{"message", "Name is required"}}), "Name is required", 422},
        Case{"ErrorsListSecondElement",
             response(422, Json{{"errors", Json::array({Json{{"field", "a"}}, Json{{"message", "Too long"}}})}}),
             "Too long", 422},
        Case{"ErrorsListWithoutMessage", response(422, Json{{"errors", Json::array({Json{{"field", "a"}}, 5})}}),
             "Oops something went wrong!", 422},
        Case{"ErrorsListNullMessage", response(404, Json{{"errors", Json::array({Json{{"message", nullptr}}})}}),
             "An error occured, please try again.", 404},
        Case{"ErrorsListNumberMessage", response(400, Json{{"errors", Json::array({Json{{"message", 7}}})}}),
             "Oops something went wrong!", 400},
        Case{"EmptyMessage", response(404, Json{{"message", ""}}), "An error occured, please try again.", 404},
        Case{"PlainTextBody", response(500, "Internal Server Error"), "Something went wrong, try again.", 500},
        Case{"NonTextErrorSkipped", response(400, Json{{"error", 12}, {"message", "Use the other door"}}),
             "Use the other door", 400},
        Case{"EmptyErrorEndsSearch", response(400, Json{{"error", ""}, {"message", "never read"}}),
             "Bad request, please try again.", 400},
        Case{"KeyOrder", response(400, Json{{"errorDescription", "e"}, {"description", "d"}, {"errorMessage", "m"}}),
             "m", 400},
        Case{"ListBody", response(502, Json::array({"x"})), "Something went wrong, try again.", 502},
        Case{"Status400", response(400, nullptr), "Bad request, please try again.", 400},
        Case{"Status401", response(401, nullptr), "Unauthorized", 401},
        Case{"Status403", response(403, nullptr), "Unauthorized", 403},
        Case{"Status404", response(404, nullptr), "An error occured, please try again.", 404},
        Case{"Status413", response(413, nullptr), "Payload too big.", 413},
        Case{"Status500", response(500, nullptr), "Something went wrong, try again.", 500},
        Case{"Status502", response(502, nullptr), "Something went wrong, try again.", 502},
        Case{"Status418", response(418, nullptr), "Oops something went wrong!", 418},
        Case{"NoStatus", response(std::nullopt, nullptr), "Oops something went wrong!", std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ApiErrorResultTest, JsonAndTextForms) {
    const ApiErrorResult result{"Unauthorized", 401, nullptr};
    EXPECT_EQ(result.toJson().dump(), R"({"message":"Unauthorized","statusCode":401,"errors":null})");
    EXPECT_EQ(result.toString(), "ApiErrorResult(message: Unauthorized, statusCode: 401, errors: null)");
    EXPECT_EQ(ApiErrorResult{}.toJson().dump(), R"({"message":null,"statusCode":null,"errors":null})");
    EXPECT_EQ(ApiErrorResult{}.toString(), "ApiErrorResult(message: null, statusCode: null, errors: null)");
    EXPECT_EQ(result, (ApiErrorResult{"Unauthorized", 401, nullptr}));
    EXPECT_NE(result, (ApiErrorResult{"Unauthorized", 403, nullptr}));
}

TEST(ApiExceptionTest, WhatIsTheMessage) {
    const ApiException exception = ApiException::fromHttpFailure(response(401, nullptr));
    EXPECT_STREQ(exception.what(), "Unauthorized");
}

TEST(HttpFailureKindTest, Names) {
    EXPECT_EQ(httpFailureKindName(HttpFailureKind::connectionTimeout), "connectionTimeout");
    EXPECT_EQ(httpFailureKindName(HttpFailureKind::receiveTimeout), "receiveTimeout");
    EXPECT_EQ(httpFailureKindName(HttpFailureKind::badCertificate), "badCertificate");
    EXPECT_EQ(httpFailureKindName(HttpFailureKind::cancel), "cancel");
}

}  // namespace
}  // namespace brelo
