// The entries of splitting and merging orders and of the discounts that follow them.
#include "app/features/ordering/registration_parts.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/data/split_merge/split_merge_discounts.h"
#include "app/features/ordering/data/split_merge/split_merge_store.h"
#include "app/features/ordering/data/split_merge/split_order_use_case.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/split_merge/split_merge_rules.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/injection/modules.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

namespace brelo::ordering {

namespace {

std::shared_ptr<const SplitMergeDiscountContextSource> splitMergeDiscountSource(ServiceRegistry& r) {
    return std::make_shared<const SplitMergeDiscountContextSource>(SplitMergeDiscountContextSource::Collaborators{
        .writer = r.get<DiscountApplicationsWriter>(),
        .builder = r.get<LegacyDiscountWriteRequestBuilder>(),
        .lines = r.get<DynamicOrderableDataProvider>(),
        .orders = r.get<DynamicOrderDataProvider>(),
        .discounts = r.get<DiscountRepository>(),
        .eligibility = r.get<GetDiscountEligibilityFromOrderablesUseCase>(),
        .exclusions = r.get<DiscountExclusionPolicy>(),
        .lineFilter = r.get<OrderDiscountLineFilter>(),
        .clock = r.get<Clock>()});
}

std::shared_ptr<const SplitMergeStoresSource> splitMergeStores(ServiceRegistry& r) {
    return std::make_shared<const SplitMergeStoresSource>(
        r.get<DynamicOrderDataProvider>(), r.get<DynamicOrderableDataProvider>(), r.get<Clock>(),
        r.get<OrderTotalsCalculator>(), r.get<VatCacheState>(), r.get<DeviceRoleState>());
}

}  // namespace

void registerSplitMergeServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<ResolveDiscountForMarkerUseCase>(
        [&r] { return std::make_shared<ResolveDiscountForMarkerUseCase>(r.get<DiscountRepository>()); });
    r.registerFactory<ReapplyFixedDiscountOnOrderUseCase>(
        [&r] { return std::make_shared<ReapplyFixedDiscountOnOrderUseCase>(splitMergeDiscountSource(r)); });
    r.registerLazySingleton<CustomOrderDiscountReapplier>([&r] {
        return std::make_shared<CustomOrderDiscountReapplier>(r.get<CustomOrderDiscountRemover>(),
                                                              splitMergeDiscountSource(r));
    });
    r.registerFactory<CopyDiscountOnSplitUseCase>(
        [&r] { return std::make_shared<CopyDiscountOnSplitUseCase>(splitMergeDiscountSource(r)); });
    r.registerFactory<ReapplyDiscountsForMergedOrderUseCase>(
        [&r] { return std::make_shared<ReapplyDiscountsForMergedOrderUseCase>(splitMergeDiscountSource(r)); });
    r.registerFactory<ValidateOrderMergeEligibilityUseCase>(
        [&r] { return std::make_shared<ValidateOrderMergeEligibilityUseCase>(r.get<OrderRepository>()); });
    r.registerFactory<MergeOrdersUseCase>([&r] {
        return std::make_shared<MergeOrdersUseCase>(MergeOrdersUseCase::Collaborators{
            .orders = r.get<OrderRepository>(),
            .stores = splitMergeStores(r),
            .reapplyDiscounts = r.get<ReapplyDiscountsForMergedOrderUseCase>(),
            .validate = r.get<ValidateOrderMergeEligibilityUseCase>(),
            .permissions = r.get<HeldPermissionsState>(),
            .log = r.get<LogSink>()});
    });
    r.registerFactory<SplitOrderUseCase>([&r] {
        return std::make_shared<SplitOrderUseCase>(SplitOrderUseCase::Collaborators{
            .orders = r.get<OrderRepository>(),
            .upsert = r.get<UpsertOrderUseCase>(),
            .splitLine = r.get<SplitOrderableByQuantityUseCase>(),
            .copyDiscount = r.get<CopyDiscountOnSplitUseCase>(),
            .stores = splitMergeStores(r),
            .offers = std::make_shared<const SplitOffersStep>(),
            .sync = std::make_shared<NoOrderSyncQueue>()});
    });
}

}  // namespace brelo::ordering
