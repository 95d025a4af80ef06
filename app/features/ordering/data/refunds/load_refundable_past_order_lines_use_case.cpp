#include "app/features/ordering/data/refunds/load_refundable_past_order_lines_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/data/refunds/check_past_order_refund_window_use_case.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include "app/features/ordering/data/refunds/refund_rows_reader.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/quantities/whole_item_lines.h"
#include "app/features/ordering/domain/refunds/refund_window_sources.h"
#include "app/features/ordering/domain/totals/order_money_views.h"

#include <map>
#include <utility>

namespace brelo::ordering {

namespace {

constexpr const char* kPastOrderNotStored = "This order is no longer stored on this till.";
constexpr const char* kPastOrderInvoiced =
    "This order belongs to an invoice, so it can't be refunded here. Refund it with a credit note in the admin.";
constexpr const char* kPastOrderNotFullyPaid = "Only a fully paid order can be refunded.";
constexpr const char* kPastOrderDeductiblePaid =
    "This order was paid in part with loyalty or on account, so it can't be refunded from the order.";
constexpr const char* kPastOrderWholeOrderDiscount =
    "This order has a whole-order discount the refund can't split, so it can't be refunded from the order.";
constexpr const char* kRefundItemFallbackName = "Item";

bool isLivePastOrderLine(const OrderableModel& line) { return !line.deletedAt && line.id.has_value(); }

std::string refundNameOr(const std::string& title) { return title.empty() ? kRefundItemFallbackName : title; }

PastOrderRefundReading readPastOrderJob(db::Executor& executor, LoadRefundablePastOrderLinesUseCase::ReadInputs inputs,
                                        std::string orderId) {
    return LoadRefundablePastOrderLinesUseCase::read(executor, inputs, orderId);
}

}  // namespace

LoadRefundablePastOrderLinesUseCase::LoadRefundablePastOrderLinesUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

LoadRefundablePastOrderLinesUseCase::ReadInputs LoadRefundablePastOrderLinesUseCase::readInputs() const {
    ReadInputs inputs;
    inputs.mapper = _c.mapper;
    inputs.windowSources = _c.windowSources;
    inputs.units = _c.units;
    if (_c.device && _c.device->isReady()) {
        inputs.posDeviceId = _c.device->posDeviceId();
        inputs.locationId = _c.device->locationId();
    }
    return inputs;
}

QCoro::Task<std::vector<RefundablePastOrderLine>> LoadRefundablePastOrderLinesUseCase::call(std::string orderId) {
    PastOrderRefundReading reading = co_await _c.database->read(&readPastOrderJob, readInputs(), std::move(orderId));
    refuseUnlessRefundable(reading, [this](const OrderWithDetails& order) { refuseUnlessFullyPaid(order); });
    co_return std::move(reading.lines);
}

void LoadRefundablePastOrderLinesUseCase::refuseUnlessFullyPaid(const OrderWithDetails& order) const {
    const OrderTotalsDto totals = OrderMoneyViews(order, *_c.totals, *_c.vats).totals();
    if (totals.remainingAmountToBePaid > 0) throw PastOrderRefundException(kPastOrderNotFullyPaid);
    if (totals.deductiblePaymentsTotal > 0) throw PastOrderRefundException(kPastOrderDeductiblePaid);
}

void LoadRefundablePastOrderLinesUseCase::refuseUnlessRefundable(
    const PastOrderRefundReading& reading, const std::function<void(const OrderWithDetails&)>& checkMoney) {
    if (!reading.order) throw PastOrderRefundException(kPastOrderNotStored);
    const auto& invoiceId = reading.order->order.invoiceId;
    if (invoiceId && !invoiceId->empty()) throw PastOrderRefundException(kPastOrderInvoiced);
    if (checkMoney) checkMoney(*reading.order);
    if (reading.hasWholeOrderDiscount) throw PastOrderRefundException(kPastOrderWholeOrderDiscount);
    if (!isOpen(reading.window)) throw PastOrderRefundWindowException(reading.window);
}

PastOrderRefundReading LoadRefundablePastOrderLinesUseCase::read(db::Executor& executor, const ReadInputs& inputs,
                                                                 const std::string& orderId) {
    PastOrderRefundReading reading;
    const auto row = db::daos::OrdersDao::getById(executor, orderId);
    if (!row || row->deletedAt) return reading;
    auto details = std::make_shared<OrderWithDetails>(
        inputs.mapper->mapToDetails(executor, false, inputs.locationId, order_storage::OrderModel::fromOrder(*row)));
    reading.order = details;
    if (details->order.invoiceId && !details->order.invoiceId->empty()) return reading;

    std::vector<const OrderableWithDetailsDto*> live;
    for (const auto& item : details->orderItems) {
        if (isLivePastOrderLine(item.orderable())) live.push_back(&item);
    }
    for (const auto* item : live) {
        const auto& line = item->orderable();
        if (line.orderableType == db::OrderableTypeEnum::discount && line.totalAmount.value_or(0) != 0) {
            reading.hasWholeOrderDiscount = true;
            return reading;
        }
    }
    reading.window = CheckPastOrderRefundWindowUseCase::check(executor, *inputs.windowSources, inputs.posDeviceId, orderId);
    if (!isOpen(reading.window)) return reading;

    std::vector<const OrderableWithDetailsDto*> candidates;
    std::map<std::string, std::vector<const OrderableWithDetailsDto*>> childrenByParent;
    std::map<std::string, std::vector<const OrderableWithDetailsDto*>> partsByPack;
    for (const auto* item : live) {
        const auto& line = item->orderable();
        if (line.isRefund.value_or(0) == 1) continue;
        const auto type = line.orderableType;
        if (!line.parentOrderableId) {
            if (line.quantity.value_or(0) > 0 &&
                (type == db::OrderableTypeEnum::variant || type == db::OrderableTypeEnum::menuItem)) {
                candidates.push_back(item);
            }
            continue;
        }
        if (type == db::OrderableTypeEnum::addon || type == db::OrderableTypeEnum::fee) {
            childrenByParent[*line.parentOrderableId].push_back(item);
        } else if (type == db::OrderableTypeEnum::variant) {
            partsByPack[*line.parentOrderableId].push_back(item);
        }
    }
    if (candidates.empty()) return reading;

    std::vector<std::string> candidateIds;
    std::vector<OrderableModel> candidateRows;
    for (const auto* item : candidates) {
        candidateIds.push_back(*item->orderable().id);
        candidateRows.push_back(item->orderable());
    }
    std::map<std::string, std::int64_t> taken;
    for (const auto& refund : RefundRowsReader::read(executor, candidateIds)) taken[refund.sourceId] += refund.quantity;
    for (const auto& [lineId, count] : GiftReceiptsDao::countsBySourceOrderableIds(executor, candidateIds)) {
        taken[lineId] += count;
    }
    std::map<std::string, std::int64_t> held;
    for (const auto& receipt : GiftReceiptsDao::getReprintableByOrderId(executor, orderId)) ++held[receipt.sourceOrderableId];

    const auto lookUp = WholeItemLines::variantIdsToLookUp(candidateRows);
    std::set<std::int64_t> soldInItems;
    if (!lookUp.empty()) {
        soldInItems = catalogue::VariantsDao::getVariantIdsSoldInItems(executor, {lookUp.begin(), lookUp.end()});
    }
    const std::set<std::string> wholeItemIds = WholeItemLines::idsGiven(candidateRows, soldInItems);

    LineEnvironment environment;
    environment.units = inputs.units;
    environment.currentPosDeviceId = inputs.posDeviceId;
    for (const auto* item : candidates) {
        const auto& line = item->orderable();
        const std::string& id = *line.id;
        std::vector<const OrderableWithDetailsDto*> children = childrenByParent[id];
        if (line.compositionId) {
            const auto& parts = partsByPack[id];
            children.insert(children.end(), parts.begin(), parts.end());
            for (const auto* part : parts) {
                const auto& partChildren = childrenByParent[*part->orderable().id];
                children.insert(children.end(), partChildren.begin(), partChildren.end());
            }
        }
        std::vector<OrderableModel> childRows;
        std::vector<std::string> childNames;
        for (const auto* child : children) {
            childRows.push_back(child->orderable());
            childNames.push_back(refundNameOr(child->title(environment)));
        }
        const auto takenFound = taken.find(id);
        const auto heldFound = held.find(id);
        std::optional<std::string> measured;
        if (item->isShownAsMeasure(environment)) measured = item->formattedQuantity(environment);
        reading.lines.emplace_back(line, std::move(childRows), takenFound == taken.end() ? 0 : takenFound->second,
                                   heldFound == held.end() ? 0 : heldFound->second, !wholeItemIds.contains(id),
                                   refundNameOr(item->title(environment)), item->variantOptionsLabel(), measured,
                                   std::move(childNames));
    }
    return reading;
}

}  // namespace brelo::ordering
