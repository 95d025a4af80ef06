#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/catalogue/data/fees_dao.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/kernel/domain_exceptions.h"
#include "app/kernel/money.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

namespace brelo::ordering {

using order_lines::ProductionMessageLineInput;

SyncVariantFeesUseCase::SyncVariantFeesUseCase(std::shared_ptr<FeeRepository> fees,
                                               std::shared_ptr<VatCacheState> vatRates,
                                               std::shared_ptr<const CalculateVatUseCase> vat)
    : _fees(std::move(fees)), _vatRates(std::move(vatRates)), _vat(std::move(vat)) {}

QCoro::Task<SyncVariantFeesUseCase::Prepared> SyncVariantFeesUseCase::prepare(FeeLineQuantity quantity, bool isRefund,
                                                                                std::string orderId,
                                                                                std::string parentOrderableId,
                                                                                std::int64_t variantId) const {
    auto read = _fees->getFeesForVariant(variantId);
    const auto fees = co_await std::move(read);
    std::vector<std::int64_t> rateIds;
    for (const auto& fee : fees) {
        if (fee.vatRateId && std::find(rateIds.begin(), rateIds.end(), *fee.vatRateId) == rateIds.end()) {
            rateIds.push_back(*fee.vatRateId);
        }
    }
    // Looked up through the cache, which logs a rate it does not know.
    std::unordered_map<std::int64_t, VatModel> rates;
    if (!rateIds.empty()) {
        for (auto& rate : _vatRates->getByIds(rateIds)) rates.emplace(rate.id, std::move(rate));
    }
    const auto rateOf = [&rates](std::int64_t id) -> std::optional<VatModel> {
        const auto found = rates.find(id);
        return found == rates.end() ? std::nullopt : std::optional<VatModel>(found->second);
    };
    co_return recordsFor(fees, rateOf, *_vat, quantity, isRefund, std::move(orderId), std::move(parentOrderableId));
}

SyncVariantFeesUseCase::Prepared SyncVariantFeesUseCase::prepareIn(db::Executor& executor, const VatCacheState& vats,
                                                                   const CalculateVatUseCase& vat,
                                                                   const FeeLineQuantity& quantity, bool isRefund,
                                                                   std::string orderId, std::string parentOrderableId,
                                                                   std::int64_t variantId) {
    const auto fees = db::daos::FeesDao::getFeesForVariant(executor, variantId);
    const auto rateOf = [&vats](std::int64_t id) { return vats.getById(id); };
    return recordsFor(fees, rateOf, vat, quantity, isRefund, std::move(orderId), std::move(parentOrderableId));
}

SyncVariantFeesUseCase::Prepared SyncVariantFeesUseCase::recordsFor(
    const std::vector<catalogue::FeesModel>& fees, const std::function<std::optional<VatModel>(std::int64_t)>& rateOf,
    const CalculateVatUseCase& vat, const FeeLineQuantity& quantity, bool isRefund, std::string orderId,
    std::string parentOrderableId) {
    Prepared prepared{.records = {},
                      .target = FeeBatchTarget{.isRefund = isRefund,
                                               .orderId = std::move(orderId),
                                               .parentOrderableId = std::move(parentOrderableId)}};
    std::vector<FeeInsertData>& records = prepared.records;
    records.reserve(fees.size());
    for (const auto& fee : fees) {
        const std::int64_t total = quantity.totalFor(fee.amount.value_or(0));
        const std::optional<VatModel> rate = fee.vatRateId ? rateOf(*fee.vatRateId) : std::nullopt;
        FeeInsertData record;
        record.feeId = fee.id.value_or(0);
        record.quantity = quantity.quantity;
        record.unitAmount = fee.amount;
        record.vatRateId = fee.vatRateId;
        record.vatAmount = vat.call(rate, Money::fromInt(total));
        record.total = total;
        if (quantity.unit) {
            record.quantityUnitId = quantity.unit->identifier;
            record.quantityBaseUnitId = quantity.unit->baseUnitIdentifier;
            record.quantityUnitFactor = static_cast<double>(quantity.unit->conversionFactor);
            record.quantityPrecision = quantity.unit->precision;
        }
        record.priceUnitId = quantity.priceUnitId;
        records.push_back(std::move(record));
    }
    return prepared;
}

void SyncVariantFeesUseCase::runIn(db::Executor& executor, const OrderableDataProvider& lines, const Prepared& prepared,
                                   std::int64_t posDeviceId) {
    if (prepared.records.empty()) return;
    FeeRepositoryImp::feesBatchIn(executor, lines, prepared.records, prepared.target, posDeviceId);
}

QCoro::Task<void> SyncVariantFeesUseCase::call(FeeLineQuantity quantity, bool isRefund, std::string orderId,
                                               std::string parentOrderableId, std::int64_t variantId) const {
    auto reading = prepare(std::move(quantity), isRefund, std::move(orderId), std::move(parentOrderableId), variantId);
    Prepared prepared = co_await std::move(reading);
    if (prepared.records.empty()) co_return;
    auto task = _fees->addOrUpdateOrderableFeesBatch(std::move(prepared.records), std::move(prepared.target));
    co_await std::move(task);
}

RemoveFeesForOrderableUseCase::RemoveFeesForOrderableUseCase(std::shared_ptr<FeeRepository> fees,
                                                             std::shared_ptr<order_lines::OrderableRepository> lines)
    : _fees(std::move(fees)), _lines(std::move(lines)) {}

QCoro::Task<std::vector<std::string>> RemoveFeesForOrderableUseCase::call(std::string orderableId) const {
    std::vector<std::string> removed;
    auto read = _fees->getOrderablesByParentOrderableId(std::move(orderableId));
    const auto children = co_await std::move(read);
    for (const auto& child : children) {
        if (!child.id) continue;
        const std::string childId = *child.id;
        auto subtree = call(childId);
        auto below = co_await std::move(subtree);
        removed.insert(removed.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
        auto remove = _lines->deleteOrderable(childId);
        co_await std::move(remove);
        removed.push_back(childId);
    }
    co_return removed;
}

std::vector<std::string> RemoveFeesForOrderableUseCase::callIn(db::Executor& executor, const OrderableDataProvider& lines,
                                                               const std::string& orderableId) {
    std::vector<std::string> removed;
    for (const auto& child : lines.getOrderablesByParentOrderableId(executor, orderableId)) {
        if (!child.id) continue;
        auto below = callIn(executor, lines, *child.id);
        removed.insert(removed.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
        lines.deleteOrderable(executor, *child.id);
        removed.push_back(*child.id);
    }
    return removed;
}

AddProductionMessageUseCase::AddProductionMessageUseCase(std::shared_ptr<order_lines::OrderableRepository> lines,
                                                         std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                                                         std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                                                         std::shared_ptr<const ProductionMessageRepository> messages,
                                                         std::shared_ptr<const DeviceRoleState> roleState)
    : _lines(std::move(lines)),
      _persistTotals(std::move(persistTotals)),
      _upsertOrder(std::move(upsertOrder)),
      _messages(std::move(messages)),
      _roleState(std::move(roleState)) {}

namespace {

// An order-level message entering the sale, as one transaction: the duplicate check on the
// stored lines, the order row when the sale was empty, the message line, and the order's
// totals.
struct OrderMessageJob {
    std::shared_ptr<const OrderableDataProvider> lines;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    OrderableModel line;
    std::optional<OrderTotalsStore> totals;

    UpsertedEmptyOrder write(db::Executor& tx) const {
        const std::string& orderId = *line.orderId;
        const auto stored = lines->getOrderablesByOrderId(tx, orderId, false);
        const bool alreadyThere = std::any_of(stored.begin(), stored.end(), [this](const OrderableModel& row) {
            return row.orderableType == db::OrderableTypeEnum::productionMessage &&
                   row.orderableId == line.orderableId && !row.parentOrderableId;
        });
        if (alreadyThere) throw DuplicateProductionMessageException();
        UpsertedEmptyOrder opened;
        if (orderRow && orderRow->runIn) opened = orderRow->runIn(tx);
        lines->insertOrderable(tx, line);
        return opened;
    }

    static UpsertedEmptyOrder run(db::Executor& tx, OrderMessageJob job) {
        UpsertedEmptyOrder opened = job.write(tx);
        job.totals->storeByIdIn(tx, *job.line.orderId);
        return opened;
    }
};

}  // namespace

QCoro::Task<bool> AddProductionMessageUseCase::call(std::string orderId, OrderWithDetails sale, std::string shownName,
                                                    std::string productionMessageId) const {
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    if (sale.orderItems.empty()) {
        UpsertOrderParams params;
        params.orderWithDetails = sale;
        orderRow = _upsertOrder->prepare(orderId, std::move(params));
    }
    auto readMessage = _messages->getById(productionMessageId);
    const auto message = co_await std::move(readMessage);
    const auto currency = sale.order.totalCurrency.value_or(db::CurrencyEnum::euro);
    const ProductionMessageLineInput input{
        .description = message ? message->messageText : std::nullopt,
        .orderId = orderId,
        .parentOrderableId = std::nullopt,
        .productName = std::move(shownName),
        .productionMessageId = std::move(productionMessageId),
        .totalCurrency = currency,
        .unitCurrency = currency};
    auto lines = _lines->orderablesDataSource();
    OrderMessageJob job{.lines = lines,
                        .orderRow = orderRow,
                        .line = order_lines::productionMessageLine(input, _roleState->posDeviceId()),
                        .totals = _persistTotals->inJob()};
    auto write = lines->runInTransaction(&OrderMessageJob::run, std::move(job));
    const UpsertedEmptyOrder opened = co_await std::move(write);
    if (orderRow) {
        auto report = _upsertOrder->afterCommit(*orderRow, opened);
        co_await std::move(report);
    }
    co_return true;
}

namespace {

// The text a message line shows: the message text, else the name, else empty.
std::string shownTextOf(const ProductionMessageModel& message) {
    if (message.messageText) return *message.messageText;
    return message.name.value_or("");
}

}  // namespace

SyncProductionMessagesUseCase::SyncProductionMessagesUseCase(std::shared_ptr<order_lines::OrderableRepository> lines)
    : _lines(std::move(lines)) {}

void SyncProductionMessagesUseCase::callIn(db::Executor& executor, const OrderableDataProvider& lines,
                                           std::int64_t posDeviceId, std::optional<db::CurrencyEnum> currency,
                                           const std::string& orderId, const std::string& parentOrderableId,
                                           const std::vector<ProductionMessageModel>& messages) {
    const auto chosen = currency.value_or(db::CurrencyEnum::euro);
    for (const auto& message : messages) {
        if (!message.id) continue;
        const ProductionMessageLineInput input{.description = message.messageText,
                                               .orderId = orderId,
                                               .parentOrderableId = parentOrderableId,
                                               .productName = shownTextOf(message),
                                               .productionMessageId = *message.id,
                                               .totalCurrency = chosen,
                                               .unitCurrency = chosen};
        lines.insertOrderable(executor, order_lines::productionMessageLine(input, posDeviceId));
    }
}

QCoro::Task<void> SyncProductionMessagesUseCase::call(std::optional<db::CurrencyEnum> currency, std::string orderId,
                                                      std::string parentOrderableId,
                                                      std::vector<ProductionMessageModel> messages) const {
    const auto chosen = currency.value_or(db::CurrencyEnum::euro);
    for (const auto& message : messages) {
        if (!message.id) continue;
        ProductionMessageLineInput input{.description = message.messageText,
                                                                         .orderId = orderId,
                                                                         .parentOrderableId = parentOrderableId,
                                                                         .productName = shownTextOf(message),
                                                                         .productionMessageId = *message.id,
                                                                         .totalCurrency = chosen,
                                                                         .unitCurrency = chosen};
        auto add = _lines->addProductionMessage(std::move(input));
        co_await std::move(add);
    }
}

SyncOrderableProductionMessagesUseCase::SyncOrderableProductionMessagesUseCase(
    std::shared_ptr<order_lines::OrderableRepository> lines, std::shared_ptr<const ProductionMessageRepository> messages)
    : _lines(std::move(lines)), _messages(std::move(messages)) {}

QCoro::Task<void> SyncOrderableProductionMessagesUseCase::call(std::optional<db::CurrencyEnum> currency,
                                                               std::string orderId, std::string parentOrderableId,
                                                               std::vector<std::string> wantedIds) const {
    const auto chosen = currency.value_or(db::CurrencyEnum::euro);
    auto read = _lines->getOrderablesByOrderId(orderId, false);
    const auto lines = co_await std::move(read);
    std::set<std::string> present;
    std::vector<std::string> toDelete;
    for (const auto& line : lines) {
        if (line.orderableType != db::OrderableTypeEnum::productionMessage) continue;
        if (line.parentOrderableId != parentOrderableId) continue;
        if (!line.orderableId) continue;
        present.insert(*line.orderableId);
        const bool wanted = std::find(wantedIds.begin(), wantedIds.end(), *line.orderableId) != wantedIds.end();
        if (!wanted && line.id) toDelete.push_back(*line.id);
    }
    for (const auto& id : toDelete) {
        auto remove = _lines->deleteOrderable(id);
        co_await std::move(remove);
    }

    std::vector<std::string> toAdd;
    for (const auto& id : wantedIds) {
        if (!present.contains(id) && std::find(toAdd.begin(), toAdd.end(), id) == toAdd.end()) toAdd.push_back(id);
    }
    if (toAdd.empty()) co_return;
    auto readMessages = _messages->getByIdsAsMap(toAdd);
    const auto found = co_await std::move(readMessages);
    for (const auto& id : toAdd) {
        const ProductionMessageModel* message = found.find(id);
        ProductionMessageLineInput input{.description = message ? message->messageText : std::nullopt,
                                       .orderId = orderId,
                                       .parentOrderableId = parentOrderableId,
                                       .productName = message ? shownTextOf(*message) : std::string(),
                                       .productionMessageId = id,
                                       .totalCurrency = chosen,
                                       .unitCurrency = chosen};
        auto add = _lines->addProductionMessage(std::move(input));
        co_await std::move(add);
    }
}

}  // namespace brelo::ordering
