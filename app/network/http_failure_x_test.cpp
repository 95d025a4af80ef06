#include "app/network/api_paginated_list_result.h"
#include "app/network/http_failure_x.h"

#include <gtest/gtest.h>

#include <string>

namespace brelo {
namespace {

TEST(HttpFailureXTest, OfflineKinds) {
    const std::pair<HttpFailureKind, bool> cases[] = {
        {HttpFailureKind::connectionTimeout, true}, {HttpFailureKind::sendTimeout, true},
        {HttpFailureKind::receiveTimeout, true},    {HttpFailureKind::badCertificate, true},
        {HttpFailureKind::connectionError, true},   {HttpFailureKind::badResponse, false},
        {HttpFailureKind::cancel, false},           {HttpFailureKind::unknown, false},
    };
    for (const auto& [kind, offline] : cases) {
        HttpFailure failure;
        failure.kind = kind;
        EXPECT_EQ(HttpFailureX::isOffline(failure), offline) << httpFailureKindName(kind);
    }
}

TEST(ApiPaginatedListResultTest, JsonKeysInOrder) {
    const ApiPaginatedListResult<int> page{{1, 2}, 20, 1, std::nullopt};
    EXPECT_EQ(page.toJson([](int v) { return std::to_string(v); }).dump(),
              R"({"items":["1","2"],"per_page":20,"current_page":1,"total_items":null})");
    EXPECT_EQ(ApiPaginatedListResult<int>{}.toJson([](int v) { return v; }).dump(),
              R"({"items":[],"per_page":null,"current_page":null,"total_items":null})");
}

}  // namespace
}  // namespace brelo
