#include "app/features/unified_configuration/domain/receipt_coupon.h"

#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

struct CouponCase {
    const char* name;
    const char* coupon;  // the pos.receipt.coupon object
    std::int64_t amount;
    bool expected;
};

void PrintTo(const CouponCase& c, std::ostream* os) { *os << c.name; }

class CouponDecisionTest : public ::testing::TestWithParam<CouponCase> {};

TEST_P(CouponDecisionTest, DecidesByEnabledTriggerFieldsAndThreshold) {
    const CouponCase& c = GetParam();
    const auto doc = UnifiedConfigurationModel::fromJson(
        Json::parse(std::string(R"({"pos": {"receipt": {"coupon": )") + c.coupon + "}}}"));
    EXPECT_EQ(shouldPrintCoupon(&doc, c.amount), c.expected);
}

#define ON R"("is_enabled": true, "trigger": "threshold", "fields": ["Name"])"
const CouponCase kCouponCases[] = {
    {"AtThreshold", "{" ON R"(, "threshold_amount": 500})", 500, true},
    {"BelowThreshold", "{" ON R"(, "threshold_amount": 500})", 499, false},
    {"NoThresholdZero", "{" ON "}", 0, true},
    {"NoThresholdNegative", "{" ON "}", -1, false},
    {"FormatIgnored", "{" ON R"(, "format": "anything at all"})", 1, true},
    {"EnabledAbsent", R"({"trigger": "threshold", "fields": ["Name"]})", 1000, false},
    {"Disabled", R"({"is_enabled": false, "trigger": "threshold", "fields": ["Name"]})", 1000, false},
    {"TriggerCase", R"({"is_enabled": true, "trigger": "Threshold", "fields": ["Name"]})", 1000, false},
    {"TriggerAbsent", R"({"is_enabled": true, "fields": ["Name"]})", 1000, false},
    {"FieldsEmpty", R"({"is_enabled": true, "trigger": "threshold", "fields": []})", 1000, false},
    {"FieldsAbsent", R"({"is_enabled": true, "trigger": "threshold"})", 1000, false},
};
#undef ON

INSTANTIATE_TEST_SUITE_P(Coupons, CouponDecisionTest, ::testing::ValuesIn(kCouponCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CouponDecisionTest, NothingHeldOrNoSectionMeansNoCoupon) {
    EXPECT_FALSE(shouldPrintCoupon(nullptr, 100));
    EXPECT_EQ(couponConfig(nullptr), nullptr);
    for (const char* text : {"{}", R"({"pos": {}})", R"({"pos": {"receipt": {}}})"}) {
        const auto doc = UnifiedConfigurationModel::fromJson(Json::parse(text));
        EXPECT_EQ(couponConfig(&doc), nullptr) << text;
        EXPECT_FALSE(shouldPrintCoupon(&doc, 0)) << text;
    }
}

TEST(CouponDecisionTest, CouponConfigHandsOutTheFieldsToPrint) {
    const auto doc = UnifiedConfigurationModel::fromJson(Json::parse(
        R"({"pos": {"receipt": {"coupon": {"is_enabled": true, "trigger": "threshold", "fields": ["Name", "Phone"]}}}})"));
    const auto coupon = couponConfig(&doc);
    ASSERT_NE(coupon, nullptr);
    EXPECT_EQ(coupon->fields, (std::vector<std::string>{"Name", "Phone"}));
}

}  // namespace
}  // namespace brelo::unified_config
