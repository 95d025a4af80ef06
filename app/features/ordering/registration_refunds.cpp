#include "app/features/ordering/registration_parts.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/check_past_order_refund_window_use_case.h"
#include "app/features/ordering/data/refunds/check_past_order_refunds_payable_use_case.h"
#include "app/features/ordering/data/refunds/generate_gift_receipt_code_use_case.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include "app/features/ordering/data/refunds/load_refundable_past_order_lines_use_case.h"
#include "app/features/ordering/data/refunds/refund_rows_reader.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/data/refunds/stored_refund_window_sources.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/injection/modules.h"
#include "app/network/api_client.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo::ordering {

// Refunds into the sale: the gift-receipt rows of this till, the stored refunds of sold
// lines, gift-receipt codes drawn from OpenSSL's generator, past-order refunds with their
// window and payable check, gift-receipt returns and the release of scale receipts. Until the
// payment and fiscal storage answer them, the refund window reads their tables directly;
// until till sessions are kept, selling is always allowed.
void registerRefundServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<GiftReceiptsDaoContract>([&r] { return std::make_shared<GiftReceiptsDao>(r.get<AppDatabase>()); });
    r.factory<RefundRowsReader, AppDatabase>();
    r.registerFactory<GenerateGiftReceiptCodeUseCase>([&r] {
        return std::make_shared<GenerateGiftReceiptCodeUseCase>(r.get<GiftReceiptsDaoContract>(),
                                                                std::make_shared<OpenSslRandomSource>());
    });
    r.registerFactory<CheckPastOrderRefundWindowUseCase>([&r] {
        return std::make_shared<CheckPastOrderRefundWindowUseCase>(
            r.get<AppDatabase>(), std::make_shared<StoredRefundWindowSources>(), r.get<DeviceRoleState>());
    });
    r.registerFactory<LoadRefundablePastOrderLinesUseCase>([&r] {
        return std::make_shared<LoadRefundablePastOrderLinesUseCase>(LoadRefundablePastOrderLinesUseCase::Collaborators{
            .database = r.get<AppDatabase>(),
            .mapper = r.get<OrderDetailsMapper>(),
            .windowSources = std::make_shared<StoredRefundWindowSources>(),
            .device = r.get<DeviceRoleState>(),
            .totals = r.get<OrderTotalsCalculator>(),
            .vats = r.get<VatCacheState>(),
            .units = r.get<MeasurementUnitCacheState>(),
        });
    });
    r.registerFactory<CheckPastOrderRefundsPayableUseCase>([&r] {
        return std::make_shared<CheckPastOrderRefundsPayableUseCase>(r.get<AppDatabase>(),
                                                                     r.get<CheckPastOrderRefundWindowUseCase>());
    });
    r.registerFactory<AddRefundFromPastOrderUseCase>([&r] {
        return std::make_shared<AddRefundFromPastOrderUseCase>(AddRefundFromPastOrderUseCase::Collaborators{
            .load = r.get<LoadRefundablePastOrderLinesUseCase>(),
            .lines = r.get<order_lines::OrderableRepository>(),
            .persistTotals = r.get<PersistOrderTotalsUseCase>(),
            .upsertOrder = r.get<UpsertOrderUseCase>(),
            .saleGate = std::make_shared<OpenSaleGate>(),
            .permissions = r.get<HeldPermissionsState>(),
            .clock = r.get<Clock>(),
        });
    });
    r.registerFactory<AddRefundFromGiftReceiptUseCase>([&r] {
        return std::make_shared<AddRefundFromGiftReceiptUseCase>(AddRefundFromGiftReceiptUseCase::Collaborators{
            .lines = r.get<order_lines::OrderableRepository>(),
            .persistTotals = r.get<PersistOrderTotalsUseCase>(),
            .upsertOrder = r.get<UpsertOrderUseCase>(),
            .saleGate = std::make_shared<OpenSaleGate>(),
            .permissions = r.get<HeldPermissionsState>(),
            .clock = r.get<Clock>(),
        });
    });
    r.factory<ReleaseDigiReceiptUseCase, ApiClient, LogSink>();
}

}  // namespace brelo::ordering
