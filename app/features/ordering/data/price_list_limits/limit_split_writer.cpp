#include "app/features/ordering/data/price_list_limits/limit_split_writer.h"

#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/kernel/money.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <stdexcept>

namespace brelo::ordering {

struct LimitSplitWriter::Job {
    std::shared_ptr<const OrderableDataProvider> lines;
    ChildLineScope children;
    DiscountApplicationsWriter::Scope writer;
    std::shared_ptr<const ManualLineDiscountSyncer::Job> manual;
    std::optional<std::int64_t> posDeviceId;
};

namespace {

// A new line id: a ULID in its UUID text form.
std::string limitNewLineId() { return ulidToUuid(newUlid()); }

OrderableModel limitRowOrThrow(db::Executor& executor, const OrderableDataProvider& lines, const std::string& id) {
    auto row = lines.getOrderableById(executor, id);
    if (!row) throw std::runtime_error("Order line not found: " + id);
    return *row;
}

}  // namespace

LimitSplitWriter::LimitSplitWriter(Collaborators collaborators) : _c(std::move(collaborators)) {}

std::shared_ptr<const LimitSplitWriter::Job> LimitSplitWriter::prepare() const {
    auto job = std::make_shared<Job>();
    job->lines = _c.lines->getProvider();
    job->children = _c.children->scope();
    job->writer = _c.writer->scope();
    job->manual = _c.manualDiscounts->prepare();
    if (_c.device) job->posDeviceId = _c.device->posDeviceId();
    return job;
}

void LimitSplitWriter::call(db::Executor& executor, const Job& job, const LimitPlan& plan) const {
    const OrderableDataProvider& lines = *job.lines;

    const auto vatOf = [&job](const OrderableModel& row) -> std::optional<VatModel> {
        if (!row.vatId) return std::nullopt;
        const auto found = job.writer.vatRates.find(*row.vatId);
        if (found == job.writer.vatRates.end()) return std::nullopt;
        return found->second;
    };
    const auto divisorOf = [&plan](const std::string& id) -> std::int64_t {
        const auto found = plan.lines.find(id);
        return found == plan.lines.end() ? 1 : found->second.quantityDivisor();
    };
    const auto discountOf = [&plan](const std::string& id) -> std::optional<LineDiscount> {
        const auto found = plan.discounts.find(id);
        if (found == plan.discounts.end()) return std::nullopt;
        return found->second;
    };

    // Prices one line and writes it; the cashier's discount application follows the new price.
    const auto write = [&](const OrderableModel& row, std::int64_t divisor, std::int64_t originalUnitPrice,
                           std::int64_t unitPrice, std::int64_t quantity, const std::optional<LineDiscount>& discount,
                           bool hadDiscount) {
        DiscountEntity entity;
        entity.quantity = quantity;
        entity.originalUnitPrice = Money::fromInt(originalUnitPrice);
        entity.unitPrice = Money::fromInt(unitPrice);
        entity.quantityDivisor = divisor;
        if (discount && discount->type == db::DiscountTypeEnum::percentage) {
            entity.discountPercentage = discount->amount;
        } else if (discount && discount->type == db::DiscountTypeEnum::fixedAmount) {
            entity.discountAmount =
                Money::fromInt(std::min(discount->amount, entity.subtotal().toCents()));
        }
        const CalculatedDiscountEntity computed = _c.calculate->call(entity);
        const std::string id = row.id.value_or("");
        _c.priceWriter->call(executor, lines, computed, row.notes, id, originalUnitPrice, vatOf(row));
        if (discount || hadDiscount) {
            ManualLineDiscountSyncer::rescaleForRecalcIn(executor, *job.manual, computed, plan.orderId, id);
        }
    };

    // Copies every live child of `fromParent` in the tree under `toParent`, to any depth.
    std::function<void(const std::vector<OrderableModel>&, const std::string&, const std::string&)> copyChildren =
        [&](const std::vector<OrderableModel>& tree, const std::string& fromParent, const std::string& toParent) {
            for (const auto& row : tree) {
                if (row.parentOrderableId != fromParent || row.deletedAt || !row.id) continue;
                OrderableModel copy = row;
                copy.id = limitNewLineId();
                copy.parentOrderableId = toParent;
                copy.createdAt = std::nullopt;
                copy.updatedAt = std::nullopt;
                copy.posDeviceId = job.posDeviceId;
                lines.insertOrderable(executor, copy);
                copyChildren(tree, *row.id, *copy.id);
            }
        };

    std::map<std::string, std::vector<OrderableModel>> sourceTrees;
    for (const auto& op : plan.ops) {
        if (const auto* created = std::get_if<LimitCreateLine>(&op)) {
            if (!sourceTrees.contains(created->fromLineId)) {
                sourceTrees[created->fromLineId] = lines.getWithChildren(executor, created->fromLineId, false);
            }
        }
    }

    for (const auto& op : plan.ops) {
        if (const auto* set = std::get_if<LimitSetQuantity>(&op)) {
            const OrderableModel row = limitRowOrThrow(executor, lines, set->lineId);
            const std::int64_t original = row.originalUnitPrice ? *row.originalUnitPrice : row.unitPrice.value_or(0);
            write(row, divisorOf(set->lineId), original, row.unitPrice.value_or(0), set->quantity,
                  discountOf(set->lineId), false);
            const auto planned = plan.lines.find(set->lineId);
            const OrderableModel before = planned != plan.lines.end() ? planned->second.orderable() : row;
            _c.children->call(executor, job.children, set->lineId, set->quantity, false, before);
        } else if (const auto* reprice = std::get_if<LimitReprice>(&op)) {
            const OrderableModel row = limitRowOrThrow(executor, lines, reprice->lineId);
            const auto& option = reprice->toList ? plan.listPrice : plan.nextPrice;
            lines.setOrderablePriceList(executor, reprice->lineId, option.priceListId);
            const auto discount = discountOf(reprice->lineId);
            write(row, divisorOf(reprice->lineId), option.price, option.price, row.quantity.value_or(1),
                  option.takesDiscounts ? discount : std::nullopt, discount.has_value());
        } else if (const auto* created = std::get_if<LimitCreateLine>(&op)) {
            const auto& option = created->toList ? plan.listPrice : plan.nextPrice;
            OrderableModel row = limitRowOrThrow(executor, lines, created->fromLineId);
            row.id = created->newLineId;
            row.quantity = created->quantity;
            row.unitPrice = option.price;
            row.originalUnitPrice = option.price;
            row.discountedUnitPrice = option.price;
            row.priceListId = option.priceListId;
            row.discountId = std::nullopt;
            row.discountType = std::nullopt;
            row.discountPrecision = std::nullopt;
            row.discountAmount = std::nullopt;
            row.discountTotal = std::nullopt;
            row.isProcessed = 0;
            row.processedAt = std::nullopt;
            row.firedAt = std::nullopt;
            row.deletedAt = std::nullopt;
            row.createdAt = std::nullopt;
            row.updatedAt = std::nullopt;
            row.posDeviceId = job.posDeviceId;
            lines.insertOrderable(executor, row);
            write(row, divisorOf(created->fromLineId), option.price, option.price, created->quantity, std::nullopt,
                  false);
            const auto& tree = sourceTrees[created->fromLineId];
            const bool hasChildren = std::any_of(tree.begin(), tree.end(), [&](const OrderableModel& r) {
                return r.parentOrderableId == created->fromLineId;
            });
            if (hasChildren) {
                copyChildren(tree, created->fromLineId, created->newLineId);
                const auto planned = plan.lines.find(created->fromLineId);
                OrderableModel before = planned != plan.lines.end() ? planned->second.orderable() : row;
                before.id = created->newLineId;
                _c.children->call(executor, job.children, created->newLineId, created->quantity, false, before);
            }
        } else if (const auto* deleted = std::get_if<LimitDelete>(&op)) {
            _c.deleteTree->call(executor, job.writer, deleted->lineId);
        }
    }
}

}  // namespace brelo::ordering
