#include "app/features/ordering/presentation/gift_receipts/gift_receipt_flow_services.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/table.h"
#include "app/features/device_storage/data/printers_dao.h"
#include "app/features/ordering/data/gift_receipts/issue_gift_receipts_use_case.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/service_registry.h"
#include "app/utils/log_sink.h"

namespace brelo::ordering {

namespace {

// The receipt template `templateId` unless it was deleted.
std::optional<db::ReceiptTemplate> liveReceiptTemplate(db::Executor& executor, const std::string& templateId) {
    auto rows = db::select<db::ReceiptTemplatesTable>(executor, "\"id\" = ? AND \"deleted_at\" IS NULL LIMIT 1",
                                                      {templateId});
    if (rows.empty()) return std::nullopt;
    return std::move(rows[0]);
}

class TillGiftReceiptFlowSettings final : public GiftReceiptFlowSettings {
public:
    explicit TillGiftReceiptFlowSettings(ServiceRegistry& registry) : _registry(registry) {}

    QCoro::Task<std::optional<PrinterDetailsDto>> receiptPrinter() override {
        auto devices = _registry.get<DeviceRoleState>();
        if (!devices->isReady() || !devices->deviceStatus().receiptPrinterId) co_return std::nullopt;
        auto database = _registry.get<AppDatabase>();
        const auto printer =
            co_await database->read(&db::daos::PrintersDao::getById, *devices->deviceStatus().receiptPrinterId);
        if (!printer) co_return std::nullopt;
        co_return PrinterDetailsDto::tryFromPrinter(printer->id, printer->name, printer->isActive,
                                                    printer->receiptTemplateId, printer->deletedAt.has_value());
    }
    std::optional<std::string> giftReceiptMessage() const override {
        const auto config = unified_config::UnifiedConfigurationState::getInstance(_registry);
        return config ? config->giftReceiptMessage() : std::nullopt;
    }
    std::optional<std::string> signedInStaffId() const override { return std::nullopt; }
    bool isPrintPreviewActive() const override {
        const auto config = unified_config::UnifiedConfigurationState::getInstance(_registry);
        return config && config->isConfigPrintPreviewActive();
    }
    QCoro::Task<std::optional<GiftReceiptTemplate>> receiptTemplate(std::string templateId) override {
        auto database = _registry.get<AppDatabase>();
        auto reading = database->read(&liveReceiptTemplate, std::move(templateId));
        const auto found = co_await std::move(reading);
        if (!found) co_return std::nullopt;
        co_return GiftReceiptTemplate{found->id, found->name};
    }

private:
    ServiceRegistry& _registry;
};

}  // namespace

GiftReceiptFlowServices giftReceiptFlowServices(ServiceRegistry& registry) {
    return GiftReceiptFlowServices{std::make_shared<TillGiftReceiptFlowSettings>(registry),
                                   registry.get<IssueGiftReceiptsUseCase>(),
                                   std::make_shared<LoggedGiftReceiptTicketsPreview>(registry.get<LogSink>())};
}

}  // namespace brelo::ordering
