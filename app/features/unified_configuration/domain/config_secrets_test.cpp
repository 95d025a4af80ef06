#include "app/features/unified_configuration/domain/config_redaction.h"

#include "app/features/unified_configuration/test_support/full_configuration_document.h"

#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

const char* const kSecrets[] = {"482913", "viva-secret-123456", "cm-pass-9876", "tp-password-1",
                                "rv-live-key-abcdef", "sup-aff-12345678", "sup-api-87654321"};

TEST(CredentialMaskTest, LastFourRule) {
    EXPECT_EQ(maskedLastFour(std::nullopt), "null");
    EXPECT_EQ(maskedLastFour(std::string()), "null");
    EXPECT_EQ(maskedLastFour(std::string("a")), "****");
    EXPECT_EQ(maskedLastFour(std::string("abcd")), "****");
    EXPECT_EQ(maskedLastFour(std::string("abcdefgh")), "****efgh");
    EXPECT_EQ(maskedLastFour(std::string("ab\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")), "****\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    EXPECT_EQ(maskedStars(std::nullopt), "null");
    EXPECT_EQ(maskedStars(std::string()), "****");
    EXPECT_EQ(maskedStars(std::string("123456")), "****");
}

TEST(CredentialMaskTest, TextFormsNeverShowCredentials) {
    const auto doc = UnifiedConfigurationModel::fromJson(Json::parse(kFullConfigurationDocument));
    const std::string text = doc.toString();
    for (const char* secret : kSecrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret;

    EXPECT_EQ(doc.sumup->toString(),
              "SumupConfigModel(affiliateKey: ****5678, apiKey: ****4321, cloudReaderId: null, "
              "cloudReaderName: null, currencyCode: EUR, skipSuccessScreen: true, skipFailedScreen: false, "
              "baseUrl: " + std::string(kDefaultSumupBaseUrl) + ", timeout: 30)");
    EXPECT_EQ(doc.vivaWallet->toString(),
              "VivaWalletConfigModel(ipAddress: 10.0.0.40, port: 9564, timeout: 90, currencyCode: EUR, "
              "isvFeePercentage: 1.25, isvClientId: isv-client, isvSourceCode: 4711)");
    EXPECT_EQ(doc.cashmatic->toString(),
              "CashmaticConfigModel(port: 80, ipAddress: 10.0.0.30, username: cashier, password: ****)");
    EXPECT_NE(doc.revolut->toString().find("RevolutConfigModel(apiKey: ****, apiVersion: "), std::string::npos);
    EXPECT_NE(doc.trustPayments->toString().find(", sitePassword: ****, "), std::string::npos);
    EXPECT_EQ(doc.pos->system->maintenanceMode->toString(), "MaintenanceModeConfigModel(isEnabled: false, pin: ****)");
    EXPECT_EQ(RevolutConfigModel().toString().find("apiKey: null"), 19u);

    // Masking is for show only: different keys still make different models.
    RevolutConfigModel a, b;
    a.apiKey = "key-one";
    b.apiKey = "key-two";
    EXPECT_EQ(a.toString(), b.toString());
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
}

TEST(ConfigRedactionTest, JsonFormStaysCompleteButLogTextIsMasked) {
    const auto doc = UnifiedConfigurationModel::fromJson(Json::parse(kFullConfigurationDocument));
    const Json full = doc.toJson();
    EXPECT_EQ(full["cashmatic"]["password"], "cm-pass-9876");
    EXPECT_EQ(full["pos"]["system"]["maintenance_mode"]["pin"], "482913");

    const std::string logged = configJsonForLog(doc);
    for (const char* secret : kSecrets) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    const Json redacted = Json::parse(logged);
    EXPECT_EQ(redacted["cashmatic"]["password"], "****");
    EXPECT_EQ(redacted["pos"]["system"]["maintenance_mode"]["pin"], "****");
    EXPECT_EQ(redacted["viva_wallet"]["isv_client_secret"], "****");
    EXPECT_TRUE(redacted["sumup"]["cloud_reader_id"].is_null());
    EXPECT_EQ(redacted["cashmatic"]["username"], "cashier");
    EXPECT_EQ(redacted["rch_inlane"]["ip_address"], "10.0.0.21");
}

TEST(ConfigRedactionTest, MasksSensitiveKeysAtAnyDepthAndAnyCase) {
    const Json raw = Json::parse(R"({"a": {"Access_Token": "t1", "list": [{"refresh_token": 5}]},
                                     "token": null, "pin_code": "kept", "secret": {"x": 1}})");
    const Json out = redactedConfigJson(raw);
    EXPECT_EQ(out["a"]["Access_Token"], "****");
    EXPECT_EQ(out["a"]["list"][0]["refresh_token"], "****");
    EXPECT_TRUE(out["token"].is_null());
    EXPECT_EQ(out["pin_code"], "kept");
    EXPECT_EQ(out["secret"], "****");
    EXPECT_EQ(raw["a"]["Access_Token"], "t1");
}

}  // namespace
}  // namespace brelo::unified_config
