#include "app/data/database_module.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discount_requisites_dao.h"
#include "app/features/pricing_storage/data/loyalty_conversion_requests_dao.h"
#include "app/features/pricing_storage/data/memberships_dao.h"
#include "app/features/pricing_storage/data/price_index_dao_contract.h"
#include "app/features/pricing_storage/data/price_list_limits_dao_contract.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/features/pricing_storage/data/vouchers_dao.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"

#include <memory>

namespace brelo::pricing_storage {

// The pricing storage's entries, one line each: every access object is a new one over the one
// database at each lookup.
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<PriceIndexDaoContract>(
        [&r] { return std::make_shared<DatabasePriceIndexDao>(r.get<AppDatabase>()); });
    r.registerFactory<BxgyRulesDaoContract>(
        [&r] { return std::make_shared<DatabaseBxgyRulesDao>(r.get<AppDatabase>(), *r.get<Clock>()); });
    r.registerFactory<DiscountRequisitesDaoContract>(
        [&r] { return std::make_shared<DatabaseDiscountRequisitesDao>(r.get<AppDatabase>()); });
    r.registerFactory<PriceListLimitsDaoContract>(
        [&r] { return std::make_shared<DatabasePriceListLimitsDao>(r.get<AppDatabase>()); });
    // One cache for the process, filled at start-up and kept current by its watch.
    r.lazy<PriceListSwitchesCache, PriceListLimitsDaoContract>();
    r.registerFactory<MembershipsDaoContract>(
        [&r] { return std::make_shared<DatabaseMembershipsDao>(r.get<AppDatabase>()); });
    r.registerFactory<VouchersDaoContract>([&r] { return std::make_shared<DatabaseVouchersDao>(r.get<AppDatabase>()); });
    r.registerFactory<VoucherPaymentsDaoContract>(
        [&r] { return std::make_shared<DatabaseVoucherPaymentsDao>(r.get<AppDatabase>()); });
    r.registerFactory<LoyaltyConversionRequestsDaoContract>(
        [&r] { return std::make_shared<DatabaseLoyaltyConversionRequestsDao>(r.get<AppDatabase>()); });
}

}  // namespace brelo::pricing_storage
