#include "app/features/ordering/registration_parts.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/gift_receipts/gift_receipt_api_repository_imp.h"
#include "app/features/ordering/data/gift_receipts/issue_gift_receipts_use_case.h"
#include "app/features/ordering/data/gift_receipts/local_gift_receipt_source.h"
#include "app/features/ordering/data/gift_receipts/remote_gift_receipt_source.h"
#include "app/features/ordering/data/refunds/generate_gift_receipt_code_use_case.h"
#include "app/features/ordering/data/gift_receipts/stored_primary_products_data_provider.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/features/ordering/domain/gift_receipts/group_orderables_by_taxon_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/modules.h"
#include "app/network/api_client.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

namespace brelo::ordering {

// Gift receipts: the ticket content, grouping an order's lines by category, this till's and the
// back office's gift-receipt sources with their reprints (every entry new at each lookup), and
// the back office's gift-receipt client (one, made on first use). Until the print queue supplies
// its gift-receipt jobs, jobs are refused (and logged by the callers), never reported as printed.
void registerGiftReceiptServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<GiftReceiptPrintJobs>([] { return std::make_shared<UnavailableGiftReceiptPrintJobs>(); });
    r.registerFactory<GiftReceiptTicketFactory>([&r] {
        return std::make_shared<GiftReceiptTicketFactory>(GiftReceiptTicketFactory::Settings{
            .packPartsPrinted =
                [&r] {
                    const auto config = unified_config::UnifiedConfigurationState::getInstance(r);
                    return config && config->isPackPartsPrinted();
                },
            .environment = [&r] { return LineEnvironment{.units = r.get<MeasurementUnitCacheState>()}; }});
    });
    r.registerFactory<GroupOrderablesByTaxonUseCase>([&r] {
        return std::make_shared<GroupOrderablesByTaxonUseCase>(
            std::make_shared<StoredPrimaryProductsDataProvider>(r.get<AppDatabase>()));
    });
    r.registerFactory<ReprintGiftReceiptsUseCase>([&r] {
        return std::make_shared<ReprintGiftReceiptsUseCase>(r.get<AppDatabase>(), r.get<GiftReceiptTicketFactory>(),
                                                            r.get<GiftReceiptPrintJobs>(), r.get<Clock>(),
                                                            r.get<LogSink>());
    });
    r.registerFactory<LocalGiftReceiptSource>([&r] {
        return std::make_shared<LocalGiftReceiptSource>(r.get<AppDatabase>(), r.get<ReprintGiftReceiptsUseCase>());
    });
    r.registerLazySingleton<GiftReceiptApiRepository>([&r] {
        return std::make_shared<GiftReceiptApiRepositoryImp>(r.get<ApiClient>(), r.get<Clock>());
    });
    r.registerFactory<ReprintRemoteGiftReceiptsUseCase>([&r] {
        return std::make_shared<ReprintRemoteGiftReceiptsUseCase>(
            r.get<GiftReceiptApiRepository>(), r.get<GiftReceiptTicketFactory>(), r.get<GiftReceiptPrintJobs>(),
            r.get<Clock>(), r.get<LogSink>());
    });
    r.registerFactory<RemoteGiftReceiptSource>([&r] {
        return std::make_shared<RemoteGiftReceiptSource>(r.get<GiftReceiptApiRepository>(),
                                                         r.get<ReprintRemoteGiftReceiptsUseCase>(), r.get<AppDatabase>());
    });
    r.registerFactory<IssueGiftReceiptsUseCase>([&r] {
        auto codes = r.get<GenerateGiftReceiptCodeUseCase>();
        auto devices = r.get<DeviceRoleState>();
        auto config = [&r] { return unified_config::UnifiedConfigurationState::getInstance(r); };
        return std::make_shared<IssueGiftReceiptsUseCase>(IssueGiftReceiptsUseCase::Collaborators{
            .nextCode = [codes] { return codes->call(); },
            .tickets = r.get<GiftReceiptTicketFactory>(),
            .printJobs = r.get<GiftReceiptPrintJobs>(),
            .posDeviceId = [devices]() -> std::optional<std::int64_t> {
                return devices->isReady() ? std::optional<std::int64_t>(devices->posDeviceId()) : std::nullopt;
            },
            .expiry = GiftReceiptExpirySettings{
                .enabled = [config] { const auto c = config(); return c && c->isGiftReceiptExpiryEnabled(); },
                .variantMonths = [config](const std::optional<std::string>& variantId) -> std::int64_t {
                    const auto c = config();
                    return c ? c->giftReceiptExpiryMonthsForVariant(variantId) : 12;
                },
                .defaultMonths = [config]() -> std::int64_t {
                    const auto c = config();
                    return c ? c->giftReceiptDefaultExpiryMonths() : 12;
                }},
            .clock = r.get<Clock>(),
            .log = r.get<LogSink>()});
    });
}

}  // namespace brelo::ordering
