// Giving a scale receipt back at the back office, through the registry's use case and its
// back-office client, against a fake back office on 127.0.0.1.

#include "app/environment/environment.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/test_support/back_office_till.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/network/api_client.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/temp_dir.h"

#include <QtNetwork/QNetworkProxy>

#include <gtest/gtest.h>

#include <chrono>

namespace brelo::ordering {
namespace {

class ReleaseDigiReceiptBackOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::openTillAgainstBackOffice(registry, _data, log, backOffice.port());
    }
    void TearDown() override {
        testing::closeTillAgainstBackOffice();
    }

    brelo::testing::TempDir _data;
    brelo::testing::FakeBackOffice backOffice;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    ServiceRegistry registry;
};

TEST_F(ReleaseDigiReceiptBackOfficeTest, TheReceiptIsReleasedByItsIdAsOnePathSegment) {
    backOffice.reply("DELETE", "/api/pos/v1/digi/receipts/R-1", brelo::testing::FakeReply::json(200, {{"ok", true}}));
    brelo::testing::awaitTask(registry.get<ReleaseDigiReceiptUseCase>()->call("R-1"));
    ASSERT_EQ(backOffice.requestsTo("/api/pos/v1/digi/receipts/R-1").size(), 1u);
    EXPECT_TRUE(log->contains("DIGI receipt R-1 released"));

    // A scanned id cannot reach another address of the back office.
    brelo::testing::awaitTask(registry.get<ReleaseDigiReceiptUseCase>()->call("../../orders/9"));
    EXPECT_EQ(backOffice.requestsTo("/api/pos/v1/orders/9").size(), 0u);
    EXPECT_EQ(backOffice.requestsTo("/api/pos/v1/digi/receipts/..%2F..%2Forders%2F9").size(), 1u);
}

TEST_F(ReleaseDigiReceiptBackOfficeTest, AFailedReleaseIsOnlyLogged) {
    backOffice.reply("DELETE", "/api/pos/v1/digi/receipts/R-2",
                     brelo::testing::FakeReply::json(500, {{"message", "scale offline"}}));
    EXPECT_NO_THROW(brelo::testing::awaitTask(registry.get<ReleaseDigiReceiptUseCase>()->call("R-2")));
    EXPECT_TRUE(log->contains("DIGI receipt R-2 could not be released: "));
    EXPECT_FALSE(log->contains("DIGI receipt R-2 released"));
}

}  // namespace
}  // namespace brelo::ordering
