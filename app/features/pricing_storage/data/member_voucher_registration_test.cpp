// The membership, voucher, voucher payment and conversion queue access objects as the service
// registry hands them out: a new one at every lookup, each working on the registered database.

#include "app/data/database_module.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/features/pricing_storage/data/loyalty_conversion_requests_dao.h"
#include "app/features/pricing_storage/data/memberships_dao.h"
#include "app/features/pricing_storage/data/vouchers_dao.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/injection/subsystem_registrations.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace brelo::pricing_storage {

namespace {

class MemberVoucherRegistrationTest : public db::daos::testing::DaoTest {
protected:
    void SetUp() override {
        registry.registerInstance<AppDatabase>(testDatabase.shared());
        registerServices(context);
    }
    ServiceRegistry registry;
    RegistrationContext context{registry};
};

TEST_F(MemberVoucherRegistrationTest, EachContractIsANewAccessObjectOverTheRegisteredDatabase) {
    auto vouchers = registry.get<VouchersDaoContract>();
    ASSERT_TRUE(vouchers);
    EXPECT_NE(vouchers, registry.get<VouchersDaoContract>());
    VoucherModel voucher;
    voucher.code = "GIFT-ABCD";
    voucher.originalAmount = voucher.remainingBalance = 1000;
    voucher.currency = "EUR";
    voucher.state = db::VoucherStateEnum::active;
    brelo::testing::wait(vouchers->insert(voucher));
    const auto found = brelo::testing::wait(registry.get<VouchersDaoContract>()->findByEnteredCode("gift abcd"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->code, "GIFT-ABCD");

    auto payments = registry.get<VoucherPaymentsDaoContract>();
    ASSERT_TRUE(payments);
    brelo::testing::wait(payments->insert({std::nullopt, *found->id, "lock-1", "t1", 400, 1, 1, std::nullopt}));
    EXPECT_EQ(outbox("voucher_payments").size(), 1u);

    auto memberships = registry.get<MembershipsDaoContract>();
    ASSERT_TRUE(memberships);
    EXPECT_NE(memberships, registry.get<MembershipsDaoContract>());
    seed(db::MembershipPlansCompanion::insert(db::daos::testing::id26("P"), "Gold", "live", "manual"));
    EXPECT_TRUE(brelo::testing::wait(memberships->hasAnyMembershipPlan()));

    auto queue = registry.get<LoyaltyConversionRequestsDaoContract>();
    ASSERT_TRUE(queue);
    EXPECT_NE(queue, registry.get<LoyaltyConversionRequestsDaoContract>());
    EXPECT_TRUE(brelo::testing::wait(queue->insertStaff("cust-1", "r1", 5, "{}", std::nullopt)));
    EXPECT_TRUE(brelo::testing::wait(registry.get<LoyaltyConversionRequestsDaoContract>()->hasSendingFor("cust-1")));
}

}  // namespace
}  // namespace brelo::pricing_storage
