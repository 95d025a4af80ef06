#include "app/features/ordering/data/bxgy/bxgy_fee_reconcile_service.h"

#include "app/features/catalogue/data/fees_dao.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/domain/bxgy/bxgy_orderable_builder.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

std::optional<std::int64_t> feeCatalogueIdOf(const OrderableModel& line) {
    if (!line.orderableId || line.orderableId->empty()) return std::nullopt;
    const std::string& text = *line.orderableId;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

std::vector<catalogue::FeesModel> catalogFeesFor(db::Executor& executor, const OrderableModel& line) {
    const auto id = feeCatalogueIdOf(line);
    if (!id) return {};
    if (line.orderableType == OrderableTypeEnum::variant) return db::daos::FeesDao::getFeesForVariant(executor, *id);
    if (line.orderableType == OrderableTypeEnum::menuItem) return db::daos::FeesDao::getFeesForMenuItem(executor, *id);
    return {};
}

bool feeLineInStep(const OrderableModel& fee, const FeeLineQuantity& expected) {
    const std::optional<std::string> unitIdentifier = expected.unit ? expected.unit->identifier : std::nullopt;
    return fee.quantity.value_or(0) == expected.quantity && fee.quantityUnitId == unitIdentifier &&
           fee.unitId == expected.priceUnitId;
}

}  // namespace

BxgyFeeReconcileService::BxgyFeeReconcileService(std::shared_ptr<const BxgyOrderableBuilder> builder,
                                                 std::shared_ptr<const OrderableQuantityScale> scale)
    : _builder(std::move(builder)), _scale(std::move(scale)) {}

bool BxgyFeeReconcileService::reconcile(const BxgyJob& job, const std::string& orderId) const {
    const auto lines = job.lines().getOrderablesByOrderId(job.executor, orderId);
    std::vector<const OrderableModel*> items;
    std::map<std::string, std::vector<const OrderableModel*>> feesByItem;
    for (const auto& line : lines) {
        if (!line.id) continue;
        if (line.orderableType == OrderableTypeEnum::variant || line.orderableType == OrderableTypeEnum::menuItem) {
            items.push_back(&line);
            feesByItem.try_emplace(*line.id);
        }
    }
    bool changed = false;
    for (const auto& line : lines) {
        if (!line.id || line.orderableType != OrderableTypeEnum::fee) continue;
        const auto parent = line.parentOrderableId ? feesByItem.find(*line.parentOrderableId) : feesByItem.end();
        if (parent != feesByItem.end()) {
            parent->second.push_back(&line);
        } else {
            job.lines().deleteOrderable(job.executor, *line.id);
            changed = true;
        }
    }

    for (const auto* item : items) {
        const std::int64_t quantity = item->quantity.value_or(0);
        if (quantity < 1) continue;
        const auto expected = _scale->feeLineFor(*item, quantity);
        const auto& fees = feesByItem[*item->id];
        bool inStep = !fees.empty();
        for (const auto* fee : fees) inStep = inStep && feeLineInStep(*fee, expected);
        if (inStep) continue;

        std::vector<FeeInsertData> records;
        for (const auto& fee : catalogFeesFor(job.executor, *item)) {
            if (!fee.id) continue;
            const std::int64_t amount = fee.amount.value_or(0);
            const std::int64_t factor = expected.unit ? expected.unit->conversionFactor : 1;
            const std::int64_t total = DiscountMath::roundedShare(expected.quantity, amount, factor);
            FeeInsertData record;
            record.feeId = *fee.id;
            record.quantity = expected.quantity;
            record.unitAmount = amount;
            record.vatRateId = fee.vatRateId;
            record.vatAmount = _builder->vatFor(total, fee.vatRateId, job.scope.vatRates);
            record.total = total;
            if (expected.unit) {
                record.quantityUnitId = expected.unit->identifier;
                record.quantityBaseUnitId = expected.unit->baseUnitIdentifier;
                record.quantityUnitFactor = static_cast<double>(expected.unit->conversionFactor);
                record.quantityPrecision = expected.unit->precision;
            }
            record.priceUnitId = expected.priceUnitId;
            records.push_back(std::move(record));
        }
        if (records.empty()) continue;
        FeeBatchTarget target;
        target.isRefund = item->isRefund.value_or(0) == 1;
        target.orderId = orderId;
        target.parentOrderableId = *item->id;
        target.totalCurrency = item->totalCurrency.value_or(item->unitCurrency.value_or(db::CurrencyEnum::euro));
        target.unitCurrency = item->unitCurrency.value_or(db::CurrencyEnum::euro);
        FeeRepositoryImp::feesBatchIn(job.executor, job.lines(), records, target, job.posDeviceId);
        changed = true;
    }
    return changed;
}

}  // namespace brelo::ordering
