#include "app/features/ordering/data/discount/discount_applications_writer.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/database/converters.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"
#include "app/features/ordering/domain/bxgy/bxgy_line_views.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/bxgy_row_math.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/proportional_clamp_calculator.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/kernel/money.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace brelo::ordering {

namespace {

using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;
using AllocationRecords = std::vector<AllocationWithParentDto>;

constexpr const char* kWriterDiscountableType = "order";
constexpr const char* kWriterAllocatableType = "orderable";
constexpr const char* kWriterAmountCurrency = "EUR";

// ---- the classes of allocation records, by their application's facts -------------------

bool isBxgyRecord(const AllocationWithParentDto& record) { return record.valueType == DiscountTypeEnum::buyXGetY; }

bool isLinePricingType(const std::optional<DiscountTypeEnum>& type) {
    return type == DiscountTypeEnum::percentage || type == DiscountTypeEnum::fixedAmount;
}

bool isNonBxgyRecord(const AllocationWithParentDto& record) {
    return isLinePricingType(record.valueType) || record.valueType == DiscountTypeEnum::freeItems;
}

bool isPricedRecord(const AllocationWithParentDto& record) { return isLinePricingType(record.valueType); }

bool isOrderWideTargetSelection(const std::optional<DiscountTargetSelectionEnum>& selection) {
    return selection == DiscountTargetSelectionEnum::all || selection == DiscountTargetSelectionEnum::entitled;
}

bool isOrderDiscountRecord(const AllocationWithParentDto& record) {
    return isPricedRecord(record) && isOrderWideTargetSelection(record.targetSelection);
}

bool isOrderScopedRecord(const AllocationWithParentDto& record) {
    return isOrderWideTargetSelection(record.targetSelection);
}

bool isExplicitNonBxgyRecord(const AllocationWithParentDto& record) {
    return !isBxgyRecord(record) && record.targetSelection == DiscountTargetSelectionEnum::explicit_;
}

template <typename Keep>
AllocationRecords allocationRecordsWhere(AllocationRecords records, Keep keep) {
    std::erase_if(records, [&](const AllocationWithParentDto& record) { return !keep(record); });
    return records;
}

std::int64_t allocationAmountOf(const db::DiscountAllocation& allocation) { return allocation.amount.value_or(0); }

std::int64_t allocationSavingOf(const AllocationRecords& records) {
    DiscountMath::Int128 sum = 0;
    for (const auto& record : records) sum += allocationAmountOf(record.allocation);
    return DiscountMath::narrow(sum);
}

std::int64_t orderDiscountSavingOf(const AllocationRecords& records) {
    return allocationSavingOf(allocationRecordsWhere(records, isPricedRecord));
}

// Oldest `created_at` first (an absent time counts as the epoch); equal times by allocation
// id, which is time-ordered, so the later written counts as the latest.
bool allocationCreatedBefore(const AllocationWithParentDto& a, const AllocationWithParentDto& b) {
    const std::int64_t left = a.allocation.createdAt.value_or(0);
    const std::int64_t right = b.allocation.createdAt.value_or(0);
    if (left != right) return left < right;
    return a.allocation.id < b.allocation.id;
}

std::int64_t clampDiscountAmount(std::int64_t value, std::int64_t low, std::int64_t high) {
    return std::max(low, std::min(value, high));
}

// What of `requested` a line of room `cap` takes beside `carried` already on it, the
// allocations there kept as they are.
std::int64_t preservedShare(std::int64_t requested, std::int64_t cap, std::int64_t carried) {
    if (DiscountMath::Int128(carried) + requested <= cap) return requested;
    const std::int64_t left = cap - carried;
    return left >= 1 ? std::min(requested, left) : 0;
}

// Application ids in the order first noted, each once.
class NotedDiscountApplications {
public:
    void note(const std::string& id) {
        if (_seen.insert(id).second) _ids.push_back(id);
    }
    const std::vector<std::string>& ids() const { return _ids; }

private:
    std::set<std::string> _seen;
    std::vector<std::string> _ids;
};

// One operation of the writer inside its job.
class DiscountWriterJob {
public:
    DiscountWriterJob(db::Executor& executor, const DiscountApplicationsWriter::Scope& scope, const Clock& clock,
                      const ProportionalClampCalculator& clamp, const CalculateVatUseCase& vat)
        : _executor(executor), _scope(scope), _clock(clock), _clamp(clamp), _vat(vat) {}

    const DiscountApplicationsDataProvider& applications() const { return *_scope.applications; }
    const DiscountAllocationsDataProvider& allocations() const { return *_scope.allocations; }
    const OrderableDataProvider& orderables() const { return *_scope.orderables; }
    db::Executor& executor() const { return _executor; }

    std::optional<OrderableModel> readLine(const std::string& id) const {
        return orderables().getOrderableById(_executor, id);
    }

    AllocationRecords recordsOf(const std::string& orderableId) const {
        return allocations().getForOrderableWithParent(_executor, orderableId);
    }

    std::set<std::string> paidAmong(const std::vector<std::string>& ids) const {
        if (ids.empty()) return {};
        return TransactionOrderablesDao::getPaidOrderableIds(_executor, ids);
    }

    std::int64_t unitFactor(const std::optional<std::string>& unitIdentifier) const {
        if (!unitIdentifier) return 1;
        const auto found = _scope.unitFactors.find(*unitIdentifier);
        return found == _scope.unitFactors.end() ? 1 : found->second;
    }

    // The line's quantity (1 when absent) times `price`, over its unit's factor, rounded.
    std::int64_t subtotalAt(const OrderableModel& line, std::int64_t price) const {
        return DiscountMath::roundedShare(line.quantity.value_or(1), price, unitFactor(line.quantityUnitId));
    }

    std::int64_t vatOf(const OrderableModel& line, std::int64_t total) const {
        std::optional<VatModel> rate;
        if (line.vatId) {
            const auto found = _scope.vatRates.find(*line.vatId);
            if (found != _scope.vatRates.end()) rate = found->second;
        }
        return _vat.call(rate, Money::fromInt(total));
    }

    // Writes each noted application's total as the sum of its live allocations.
    void retune(const NotedDiscountApplications& noted) const {
        for (const auto& id : noted.ids()) {
            DiscountMath::Int128 sum = 0;
            for (const auto& allocation : allocations().getForApplication(_executor, id))
                sum += allocationAmountOf(allocation);
            applications().updateTotalAllocatedAmount(_executor, id, DiscountMath::narrow(sum));
        }
    }

    // A new allocation of `amount` on `orderableId`, cut from (or copying) `source`: the same
    // application, index and currency.
    std::string insertCopy(const db::DiscountAllocation& source, const std::string& orderableId, std::int64_t amount,
                           std::int64_t now) const {
        db::DiscountAllocationsCompanion record;
        record.id = newUlid();
        record.discountApplicationId = source.discountApplicationId;
        record.allocatableType = std::optional<std::string>(kWriterAllocatableType);
        record.allocatableId = std::optional<std::string>(orderableId);
        record.discountApplicationIndex = source.discountApplicationIndex;
        record.amount = std::optional<std::int64_t>(amount);
        record.amountCurrency = source.amountCurrency;
        record.createdAt = std::optional<std::int64_t>(now);
        record.updatedAt = std::optional<std::int64_t>(now);
        allocations().insertAllocation(_executor, record);
        return record.id.value();
    }

    struct Clamped {
        std::int64_t amount = 0;
        std::int64_t roomLeft = 0;
    };

    // The cap of a line for a new allocation: its quantity at its price (the original price
    // for a free item or a line without a price).
    std::int64_t capOf(const OrderableModel& line) const {
        const bool freeItem = line.discountType == DiscountTypeEnum::freeItems;
        const std::int64_t price = (freeItem || !line.unitPrice) ? line.originalUnitPrice.value_or(0) : *line.unitPrice;
        return subtotalAt(line, price);
    }

    // What of `requested` a line can carry beside the allocations already on it.
    Clamped clampAgainstExisting(const std::string& applicationId, const std::optional<OrderableModel>& line,
                                 const std::string& orderableId, bool preserveExisting, std::int64_t requested) const {
        if (!line) return {requested, 0};
        const std::int64_t cap = capOf(*line);
        if (cap <= 0) return {0, 0};

        const auto existing = allocations().getForOrderable(_executor, orderableId);
        DiscountMath::Int128 existingSum = 0;
        for (const auto& allocation : existing) existingSum += allocationAmountOf(allocation);
        const std::int64_t carried = DiscountMath::narrow(existingSum);
        if (DiscountMath::Int128(carried) + requested <= cap) return {requested, cap - carried - requested};

        if (preserveExisting || line->discountType == DiscountTypeEnum::buyXGetY) {
            return {preservedShare(requested, cap, carried), 0};
        }

        std::vector<RawAllocation> raw;
        raw.reserve(existing.size() + 1);
        for (const auto& allocation : existing) raw.push_back({allocation.id, allocationAmountOf(allocation)});
        raw.push_back({applicationId, requested});
        std::map<std::string, std::int64_t> clamped;
        for (const auto& entry : _clamp.clamp(raw, cap)) clamped[entry.key] = entry.amount;

        NotedDiscountApplications noted;
        for (const auto& allocation : existing) {
            const auto found = clamped.find(allocation.id);
            const std::int64_t amount = found == clamped.end() ? 0 : found->second;
            if (amount == allocationAmountOf(allocation)) continue;
            allocations().updateAmount(_executor, allocation.id, amount);
            noted.note(allocation.discountApplicationId);
        }
        retune(noted);
        const auto own = clamped.find(applicationId);
        return {own == clamped.end() ? 0 : own->second, 0};
    }

    void writeSummary(const LineDiscountSummary& summary) const {
        orderables().writeLineDiscountSummary(_executor, summary);
    }

    // The line's discount columns from its live priced allocations. `charged` is the paid set
    // when the caller read it already; `given` the line when the caller read it already.
    void recomputeSummary(const std::string& orderableId, const std::optional<std::set<std::string>>& charged,
                          std::optional<OrderableModel> given) const {
        const std::set<std::string> paid = charged ? *charged : paidAmong({orderableId});
        if (paid.contains(orderableId)) return;
        std::optional<OrderableModel> line = given ? std::move(given) : readLine(orderableId);
        if (!line) return;
        if (line->discountType == DiscountTypeEnum::buyXGetY) {
            recomputeOfferRow(*line);
            return;
        }

        writeSummary(summaryOf(*line, recordsOf(orderableId)));
    }

    // The discount columns of a line that is not an offer row, from the allocations on it.
    LineDiscountSummary summaryOf(const OrderableModel& line, const AllocationRecords& onLine) const {
        const std::int64_t price = line.unitPrice ? *line.unitPrice : line.originalUnitPrice.value_or(0);
        const std::int64_t quantity = line.quantity.value_or(1);
        const std::int64_t subtotal = subtotalAt(line, price);
        AllocationRecords records = allocationRecordsWhere(onLine, isPricedRecord);

        LineDiscountSummary summary;
        summary.id = line.id.value_or(std::string());
        if (records.empty()) {
            summary.discountTotal = 0;
            summary.discountedUnitPrice = price;
            summary.undiscountedTotal = subtotal;
            summary.totalAmount = subtotal;
            summary.vatAmount = vatOf(line, subtotal);
            return summary;
        }
        std::stable_sort(records.begin(), records.end(), allocationCreatedBefore);
        const std::optional<DiscountTypeEnum> latest = records.back().valueType;
        const std::int64_t applied = subtotal < 1 ? 0 : clampDiscountAmount(allocationSavingOf(records), 0, subtotal);
        const auto figures =
            LineDiscountSummaryDto::compute(applied, quantity, unitFactor(line.quantityUnitId), price, latest);
        summary.discountType = latest;
        summary.discountAmount = figures.discountAmount;
        summary.discountTotal = figures.discountTotal;
        summary.discountedUnitPrice = figures.discountedUnitPrice;
        summary.undiscountedTotal = figures.undiscountedTotal;
        summary.totalAmount = figures.totalAmount;
        summary.vatAmount = vatOf(line, figures.totalAmount);
        return summary;
    }

    // Whether the line's row already holds the summary's figures.
    static bool holds(const OrderableModel& line, const LineDiscountSummary& summary) {
        return line.discountType == summary.discountType && line.discountAmount == summary.discountAmount &&
               line.discountTotal.value_or(0) == summary.discountTotal &&
               line.discountedUnitPrice == summary.discountedUnitPrice &&
               line.undiscountedTotal == summary.undiscountedTotal && line.totalAmount == summary.totalAmount &&
               line.vatAmount == summary.vatAmount;
    }

    // An offer row: its own offer's saving shown per unit, its totals including the other
    // discounts on it. Nothing is written when the row already holds those figures.
    void recomputeOfferRow(const OrderableModel& row) const {
        const std::int64_t price = row.unitPrice.value_or(0);
        const std::int64_t quantity = row.quantity.value_or(0);
        if (!row.id || price <= 0 || quantity <= 0) return;
        const AllocationRecords records = recordsOf(*row.id);
        const std::int64_t gross = DiscountMath::narrow(DiscountMath::Int128(price) * quantity);
        const std::int64_t offerSaving =
            clampDiscountAmount(allocationSavingOf(allocationRecordsWhere(records, isBxgyRecord)), 0, gross);
        const std::int64_t totalSaving = DiscountMath::narrow(std::clamp<DiscountMath::Int128>(
            DiscountMath::Int128(offerSaving) + orderDiscountSavingOf(records), 0, gross));
        const std::int64_t unitPrice = BxgyDiscountedRowMath::discountedUnitPrice(totalSaving, quantity, price);
        const std::int64_t discountAmount = BxgyDiscountedRowMath::discountAmount(offerSaving, quantity, price);
        const std::int64_t total = gross - totalSaving;
        if (row.totalAmount == total && row.discountTotal == totalSaving && row.discountedUnitPrice == unitPrice &&
            row.discountAmount == discountAmount) {
            return;
        }
        LineDiscountSummary summary;
        summary.id = *row.id;
        summary.discountType = DiscountTypeEnum::buyXGetY;
        summary.discountAmount = discountAmount;
        summary.discountTotal = totalSaving;
        summary.discountedUnitPrice = unitPrice;
        summary.undiscountedTotal = gross;
        summary.totalAmount = total;
        summary.vatAmount = vatOf(row, total);
        writeSummary(summary);
    }

    // Soft-deletes the allocations, then removes the applications left without a live one and
    // retotals the others; answers the rows deleted.
    std::int64_t removeRecords(const AllocationRecords& records) const {
        if (records.empty()) return 0;
        std::vector<std::string> ids;
        NotedDiscountApplications parents;
        for (const auto& record : records) {
            ids.push_back(record.allocation.id);
            parents.note(record.allocation.discountApplicationId);
        }
        const std::int64_t deleted = allocations().deleteByIds(_executor, ids);
        NotedDiscountApplications stillAllocated;
        for (const auto& applicationId : parents.ids()) {
            if (allocations().getForApplication(_executor, applicationId).empty()) {
                applications().deleteById(_executor, applicationId);
            } else {
                stillAllocated.note(applicationId);
            }
        }
        retune(stillAllocated);
        return deleted;
    }

    std::int64_t now() const { return _clock.nowMicros(); }
    const ProportionalClampCalculator& clamp() const { return _clamp; }

private:
    db::Executor& _executor;
    const DiscountApplicationsWriter::Scope& _scope;
    const Clock& _clock;
    const ProportionalClampCalculator& _clamp;
    const CalculateVatUseCase& _vat;
};

// The request's amounts by line, a line named twice once with the sum, in first-named order.
KeyedAmounts requestedByLine(const DiscountWriteRequestDto& request) {
    KeyedAmounts entries;
    std::map<std::string, std::size_t> position;
    for (const auto& target : request.targets()) {
        const auto [found, inserted] = position.emplace(target.orderableId, entries.size());
        if (inserted) {
            entries.emplace_back(target.orderableId, target.amount);
        } else {
            entries[found->second].second += target.amount;
        }
    }
    return entries;
}

}  // namespace

DiscountApplicationsWriter::DiscountApplicationsWriter(
    std::shared_ptr<AppDatabase> database, std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
    std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations, OrderableProviderChoice orderables,
    std::shared_ptr<const ProportionalClampCalculator> clamp, std::shared_ptr<const CalculateVatUseCase> vat,
    std::shared_ptr<const VatCacheState> vatRates, std::shared_ptr<const OrderableQuantityScale> quantityScale,
    std::shared_ptr<const Clock> clock)
    : _database(std::move(database)),
      _applications(std::move(applications)),
      _allocations(std::move(allocations)),
      _orderables(std::move(orderables)),
      _clamp(std::move(clamp)),
      _vat(std::move(vat)),
      _vatRates(std::move(vatRates)),
      _quantityScale(std::move(quantityScale)),
      _clock(std::move(clock)) {}

DiscountApplicationsWriter::Scope DiscountApplicationsWriter::scope() const {
    Scope scope;
    scope.applications = _applications->getProvider();
    scope.allocations = _allocations->getProvider();
    scope.orderables = _orderables();
    for (const auto& rate : _vatRates->allVats()) scope.vatRates.emplace(rate.id, rate);
    scope.unitFactors = _quantityScale->unitFactors();
    return scope;
}

// ---- synchronous cores ----------------------------------------------------------------------

std::string DiscountApplicationsWriter::apply(db::Executor& executor, const Scope& scope,
                                              const DiscountWriteRequestDto& request, bool preserveExisting) const {
    return db::transaction(executor, [&](db::Executor& tx) {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const std::string applicationId = newUlid();
        const std::int64_t now = job.now();

        KeyedAmounts entries = requestedByLine(request);
        const bool linePricing = isLinePricingType(request.valueType());
        std::set<std::string> paid;
        if (linePricing && !entries.empty()) {
            std::vector<std::string> ids;
            for (const auto& [id, amount] : entries) ids.push_back(id);
            paid = job.paidAmong(ids);
            std::erase_if(entries, [&](const auto& entry) { return paid.contains(entry.first); });
        }
        const std::int64_t index = job.applications().maxIndexForOrder(tx, request.orderId()) + 1;

        std::vector<std::optional<OrderableModel>> lines;
        lines.reserve(entries.size());
        for (const auto& [id, amount] : entries) lines.push_back(job.readLine(id));

        KeyedAmounts finals;
        std::map<std::string, std::int64_t> roomLeft;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& [id, requested] = entries[i];
            const auto clamped = job.clampAgainstExisting(applicationId, lines[i], id, preserveExisting, requested);
            finals.emplace_back(id, clamped.amount);
            roomLeft[id] = clamped.roomLeft;
        }

        if (!preserveExisting && request.valueType() == DiscountTypeEnum::fixedAmount &&
            request.allocationMethod() == db::DiscountAllocationMethodEnum::across) {
            DiscountMath::Int128 shortfall = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) shortfall += entries[i].second - finals[i].second;
            if (shortfall > 0) {
                const auto extra = job.clamp().spreadShortfall(roomLeft, DiscountMath::narrow(shortfall), entries);
                for (auto& [id, amount] : finals) {
                    const auto found = extra.find(id);
                    if (found != extra.end()) amount += found->second;
                }
            }
        }

        DiscountMath::Int128 total = 0;
        for (const auto& [id, amount] : finals) total += amount;

        db::DiscountApplicationsCompanion application;
        application.id = applicationId;
        application.discountableType = std::optional<std::string>(kWriterDiscountableType);
        application.discountableId = std::optional<std::string>(request.orderId());
        application.discountId = request.discountId();
        application.salesChannel = std::optional<std::string>(request.salesChannel());
        application.title = request.title();
        application.description = request.description();
        application.code = request.code();
        application.type = db::conv::DiscountApplicationTypeConverter::Value(request.type());
        application.valueType = db::conv::DiscountTypeConverter::Value(request.valueType());
        application.value = std::optional<std::int64_t>(request.value());
        application.targetType = db::conv::DiscountTargetTypeConverter::Value(DiscountWriteRequestDto::targetType);
        application.targetSelection = db::conv::DiscountTargetSelectionConverter::Value(request.targetSelection());
        application.allocationMethod = db::conv::DiscountAllocationMethodConverter::Value(request.allocationMethod());
        application.totalAllocatedAmount = std::optional<std::int64_t>(DiscountMath::narrow(total));
        application.amountCurrency = std::optional<std::string>(kWriterAmountCurrency);
        if (const auto& attribution = request.attribution()) {
            application.issuedByUserId = std::optional<std::string>(attribution->issuedByUserId);
            application.approvedByUserId = attribution->approvedByUserId;
        } else {
            application.issuedByUserId = std::optional<std::string>();
            application.approvedByUserId = std::optional<std::string>();
        }
        application.createdAt = std::optional<std::int64_t>(now);
        application.updatedAt = std::optional<std::int64_t>(now);
        job.applications().insertApplication(tx, application);

        for (const auto& [id, amount] : finals) {
            db::DiscountAllocationsCompanion allocation;
            allocation.id = newUlid();
            allocation.discountApplicationId = applicationId;
            allocation.allocatableType = std::optional<std::string>(kWriterAllocatableType);
            allocation.allocatableId = std::optional<std::string>(id);
            allocation.discountApplicationIndex = std::optional<std::int64_t>(index);
            allocation.amount = std::optional<std::int64_t>(amount);
            allocation.amountCurrency = std::optional<std::string>(kWriterAmountCurrency);
            allocation.createdAt = std::optional<std::int64_t>(now);
            allocation.updatedAt = std::optional<std::int64_t>(now);
            job.allocations().insertAllocation(tx, allocation);
        }

        if (linePricing) {
            for (std::size_t i = 0; i < entries.size(); ++i) job.recomputeSummary(entries[i].first, paid, lines[i]);
        }
        return applicationId;
    });
}

bool DiscountApplicationsWriter::rewriteInPlace(db::Executor& executor, const Scope& scope,
                                                const db::DiscountApplication& current,
                                                const DiscountWriteRequestDto& request,
                                                const std::vector<OrderableModel>* orderLines) const {
    if (!isLinePricingType(request.valueType())) return false;
    const bool sameFields =
        current.discountableId == request.orderId() && current.discountId == request.discountId() &&
        current.salesChannel == request.salesChannel() && current.title == request.title() &&
        current.description == request.description() && current.code == request.code() &&
        current.type == db::conv::DiscountApplicationTypeConverter::Value(request.type()) &&
        current.valueType == db::conv::DiscountTypeConverter::Value(request.valueType()) &&
        current.value == request.value() &&
        current.targetSelection == db::conv::DiscountTargetSelectionConverter::Value(request.targetSelection()) &&
        current.allocationMethod == db::conv::DiscountAllocationMethodConverter::Value(request.allocationMethod()) &&
        current.issuedByUserId ==
            (request.attribution() ? std::optional<std::string>(request.attribution()->issuedByUserId) : std::nullopt) &&
        current.approvedByUserId == (request.attribution() ? request.attribution()->approvedByUserId : std::nullopt);
    if (!sameFields || current.deletedAt) return false;

    return db::transaction(executor, [&](db::Executor& tx) -> bool {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const auto live = job.applications().getForOrder(tx, request.orderId());
        if (live.size() != 1 || live.front().id != current.id) return false;

        std::map<std::string, db::DiscountAllocation> held;
        for (auto& allocation : job.allocations().getForApplication(tx, current.id)) {
            if (!allocation.allocatableId) return false;
            const std::string lineId = *allocation.allocatableId;
            if (!held.emplace(lineId, std::move(allocation)).second) return false;
        }

        KeyedAmounts entries = requestedByLine(request);
        std::vector<std::string> named;
        for (const auto& [id, amount] : entries) named.push_back(id);
        for (const auto& [id, allocation] : held) named.push_back(id);
        const std::set<std::string> paid = job.paidAmong(named);
        std::erase_if(entries, [&](const auto& entry) { return paid.contains(entry.first); });

        // The live lines by id, pointing into the given or read lines (not copied).
        std::vector<OrderableModel> readLines;
        if (!orderLines) readLines = job.orderables().getOrderablesByOrderId(tx, request.orderId(), false);
        std::map<std::string, const OrderableModel*> lines;
        for (const auto& line : orderLines ? *orderLines : readLines) {
            if (line.id && !line.deletedAt) lines.emplace(*line.id, &line);
        }

        // What the fresh write would store on each line, the membership's own share aside;
        // which lines change.
        struct Change {
            std::string lineId;
            std::optional<std::int64_t> amount;  // none: the allocation goes
        };
        std::vector<Change> changes;
        DiscountMath::Int128 total = 0;
        std::set<std::string> kept;
        for (const auto& [id, requested] : entries) {
            const auto line = lines.find(id);
            std::int64_t amount = requested;
            if (line != lines.end()) {
                const std::int64_t cap = job.capOf(*line->second);
                amount = cap <= 0 ? 0 : preservedShare(requested, cap, 0);
            }
            total += amount;
            kept.insert(id);
            const auto found = held.find(id);
            if (found == held.end() || allocationAmountOf(found->second) != amount) changes.push_back({id, amount});
        }
        for (const auto& [id, allocation] : held) {
            if (!kept.contains(id)) changes.push_back({id, std::nullopt});
        }
        if (changes.empty()) return true;

        // A changed line carrying another discount is left to the fresh write.
        for (const auto& change : changes) {
            for (const auto& allocation : job.allocations().getForOrderable(tx, change.lineId)) {
                if (allocation.discountApplicationId != current.id) return false;
            }
        }
        // An unchanged line whose row does not hold what its allocation gives is written too,
        // as the fresh write would.
        std::map<std::string, AllocationRecords> records;
        for (auto& record : job.allocations().getForOrderWithParent(tx, request.orderId())) {
            if (record.allocation.allocatableId) records[*record.allocation.allocatableId].push_back(std::move(record));
        }
        std::set<std::string> changing;
        for (const auto& change : changes) changing.insert(change.lineId);
        std::vector<std::string> stale;
        for (const auto& [id, amount] : entries) {
            const auto line = lines.find(id);
            if (changing.contains(id) || line == lines.end()) continue;
            if (line->second->discountType == DiscountTypeEnum::buyXGetY) continue;
            if (!DiscountWriterJob::holds(*line->second, job.summaryOf(*line->second, records[id]))) stale.push_back(id);
        }

        const std::int64_t now = job.now();
        std::optional<std::int64_t> index;
        for (const auto& [id, allocation] : held) {
            if (allocation.discountApplicationIndex) index = allocation.discountApplicationIndex;
        }
        if (!index) index = job.applications().maxIndexForOrder(tx, request.orderId()) + 1;
        std::vector<std::string> gone;
        for (const auto& change : changes) {
            const auto found = held.find(change.lineId);
            if (!change.amount) {
                gone.push_back(found->second.id);
            } else if (found != held.end()) {
                job.allocations().updateAmount(tx, found->second.id, *change.amount);
            } else {
                db::DiscountAllocationsCompanion allocation;
                allocation.id = newUlid();
                allocation.discountApplicationId = current.id;
                allocation.allocatableType = std::optional<std::string>(kWriterAllocatableType);
                allocation.allocatableId = std::optional<std::string>(change.lineId);
                allocation.discountApplicationIndex = index;
                allocation.amount = std::optional<std::int64_t>(*change.amount);
                allocation.amountCurrency = std::optional<std::string>(kWriterAmountCurrency);
                allocation.createdAt = std::optional<std::int64_t>(now);
                allocation.updatedAt = std::optional<std::int64_t>(now);
                job.allocations().insertAllocation(tx, allocation);
            }
        }
        if (!gone.empty()) job.allocations().deleteByIds(tx, gone);
        if (current.totalAllocatedAmount != DiscountMath::narrow(total)) {
            job.applications().updateTotalAllocatedAmount(tx, current.id, DiscountMath::narrow(total));
        }
        for (const auto& change : changes) stale.push_back(change.lineId);
        for (const auto& id : stale) {
            const auto line = lines.find(id);
            job.recomputeSummary(id, paid, line == lines.end() ? std::nullopt : std::optional<OrderableModel>(*line->second));
        }
        return true;
    });
}

void DiscountApplicationsWriter::recomputeLineSummary(db::Executor& executor, const Scope& scope,
                                                      const std::string& orderableId) const {
    db::transaction(executor, [&](db::Executor& tx) {
        DiscountWriterJob(tx, scope, *_clock, *_clamp, *_vat).recomputeSummary(orderableId, std::nullopt, std::nullopt);
    });
}

std::int64_t DiscountApplicationsWriter::rescaleNonBxgyAllocationsForOrderable(db::Executor& executor,
                                                                               const Scope& scope,
                                                                               std::int64_t unitsBefore,
                                                                               const std::string& orderableId,
                                                                               std::int64_t unitsAfter) const {
    if (unitsBefore <= 0 || unitsAfter <= 0 || unitsBefore == unitsAfter) return 0;
    return db::transaction(executor, [&](db::Executor& tx) -> std::int64_t {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const auto records = allocationRecordsWhere(job.recordsOf(orderableId), isNonBxgyRecord);
        std::int64_t changed = 0;
        NotedDiscountApplications noted;
        for (const auto& record : records) {
            const std::int64_t amount = allocationAmountOf(record.allocation);
            if (amount <= 0) continue;
            // Truncated toward zero: a share never grows by the rescale.
            const std::int64_t scaled = DiscountMath::narrow(DiscountMath::Int128(amount) * unitsAfter / unitsBefore);
            if (scaled == amount) continue;
            job.allocations().updateAmount(tx, record.allocation.id, scaled);
            noted.note(record.allocation.discountApplicationId);
            ++changed;
        }
        if (changed == 0) return 0;
        job.retune(noted);
        job.recomputeSummary(orderableId, std::nullopt, std::nullopt);
        return changed;
    });
}

std::int64_t DiscountApplicationsWriter::splitOrderScopedAllocationsToNewOrderable(
    db::Executor& executor, const Scope& scope, const std::string& newOrderableId,
    const std::string& sourceOrderableId) const {
    return db::transaction(executor, [&](db::Executor& tx) -> std::int64_t {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const auto scoped = allocationRecordsWhere(job.recordsOf(sourceOrderableId), isOrderScopedRecord);
        if (scoped.empty()) return 0;
        const auto source = job.readLine(sourceOrderableId);
        const auto target = job.readLine(newOrderableId);
        if (!source || !target) return 0;
        const bool sameOrder = source->orderId == target->orderId;
        const auto movable =
            sameOrder ? scoped
                      : allocationRecordsWhere(scoped, [](const auto& record) { return !isBxgyRecord(record); });
        if (movable.empty()) return 0;

        const std::int64_t ownDiscounts =
            allocationSavingOf(allocationRecordsWhere(job.recordsOf(newOrderableId), isExplicitNonBxgyRecord));
        const std::int64_t room = target->discountTotal.value_or(0) - ownDiscounts;
        if (room <= 0) return 0;

        std::vector<std::int64_t> weights;
        for (const auto& record : movable) weights.push_back(allocationAmountOf(record.allocation));
        const auto shares = DiscountMath::distributeLargestRemainder(room, weights);

        const std::int64_t now = job.now();
        std::int64_t created = 0;
        NotedDiscountApplications noted;
        for (std::size_t i = 0; i < movable.size(); ++i) {
            const auto& allocation = movable[i].allocation;
            const std::int64_t amount = allocationAmountOf(allocation);
            // A share is cut from its source allocation, so it never takes more than that
            // allocation holds; the rest of the room stays unallocated.
            const std::int64_t share = std::min(shares[i], std::max<std::int64_t>(amount, 0));
            if (share <= 0) continue;
            job.allocations().updateAmount(tx, allocation.id, amount - share);
            job.insertCopy(allocation, newOrderableId, share, now);
            noted.note(allocation.discountApplicationId);
            ++created;
        }
        job.retune(noted);
        return created;
    });
}

std::int64_t DiscountApplicationsWriter::cleanupNonBxgyAllocationsForRemovedOrderables(
    db::Executor& executor, const Scope& scope, const std::vector<std::string>& orderableIds) const {
    return db::transaction(executor, [&](db::Executor& tx) -> std::int64_t {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        std::set<std::string> seen;
        AllocationRecords collected;
        for (const auto& id : orderableIds) {
            if (!seen.insert(id).second) continue;
            for (auto& record : allocationRecordsWhere(job.recordsOf(id), isNonBxgyRecord))
                collected.push_back(std::move(record));
        }
        return job.removeRecords(collected);
    });
}

std::int64_t DiscountApplicationsWriter::cleanupNonBxgyAllocationsForRemovedOrderable(
    db::Executor& executor, const Scope& scope, const std::string& orderableId) const {
    return cleanupNonBxgyAllocationsForRemovedOrderables(executor, scope, {orderableId});
}

std::int64_t DiscountApplicationsWriter::removeBxgyAllocationsForOrderable(db::Executor& executor, const Scope& scope,
                                                                           const std::string& orderableId) const {
    return db::transaction(executor, [&](db::Executor& tx) -> std::int64_t {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        return job.removeRecords(allocationRecordsWhere(job.recordsOf(orderableId), isBxgyRecord));
    });
}

std::int64_t DiscountApplicationsWriter::resizeNonBxgyAllocationsToLineDiscount(db::Executor& executor,
                                                                                const Scope& scope,
                                                                                const std::string& orderableId) const {
    return db::transaction(executor, [&](db::Executor& tx) -> std::int64_t {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const auto line = job.readLine(orderableId);
        if (!line) return 0;
        const std::int64_t discountTotal = line->discountTotal.value_or(0);
        if (discountTotal <= 0) return 0;
        const auto records = allocationRecordsWhere(job.recordsOf(orderableId), isExplicitNonBxgyRecord);
        if (records.empty() || allocationSavingOf(records) == discountTotal) return 0;

        std::vector<std::int64_t> weights;
        for (const auto& record : records) weights.push_back(allocationAmountOf(record.allocation));
        const auto shares = DiscountMath::distributeLargestRemainder(discountTotal, weights);
        std::int64_t changed = 0;
        NotedDiscountApplications noted;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (allocationAmountOf(records[i].allocation) == shares[i]) continue;
            job.allocations().updateAmount(tx, records[i].allocation.id, shares[i]);
            noted.note(records[i].allocation.discountApplicationId);
            ++changed;
        }
        if (changed > 0) job.retune(noted);
        return changed;
    });
}

std::int64_t DiscountApplicationsWriter::joinNonBxgyAllocationsPerApplication(db::Executor& executor,
                                                                              const Scope& scope,
                                                                              const std::string& orderableId) const {
    return db::transaction(executor, [&](db::Executor& tx) -> std::int64_t {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        std::vector<std::string> order;
        std::map<std::string, std::vector<db::DiscountAllocation>> groups;
        for (const auto& record : allocationRecordsWhere(job.recordsOf(orderableId), isNonBxgyRecord)) {
            auto& group = groups[record.allocation.discountApplicationId];
            if (group.empty()) order.push_back(record.allocation.discountApplicationId);
            group.push_back(record.allocation);
        }
        std::int64_t merged = 0;
        for (const auto& applicationId : order) {
            const auto& group = groups[applicationId];
            if (group.size() < 2) continue;
            DiscountMath::Int128 sum = 0;
            std::vector<std::string> others;
            for (const auto& allocation : group) {
                sum += allocationAmountOf(allocation);
                if (&allocation != &group.front()) others.push_back(allocation.id);
            }
            job.allocations().updateAmount(tx, group.front().id, DiscountMath::narrow(sum));
            job.allocations().deleteByIds(tx, others);
            merged += static_cast<std::int64_t>(others.size());
        }
        return merged;
    });
}

void DiscountApplicationsWriter::remove(db::Executor& executor, const Scope& scope,
                                        const std::string& applicationId) const {
    db::transaction(executor, [&](db::Executor& tx) {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const auto application = job.applications().getById(tx, applicationId);
        // An unknown or removed application has no value type: no summary is recomputed.
        const bool linePricing = application.has_value() && isLinePricingType(application->valueType);
        std::vector<std::string> lineIds;
        for (const auto& allocation : job.allocations().getForApplication(tx, applicationId)) {
            if (!allocation.allocatableId) continue;
            if (std::find(lineIds.begin(), lineIds.end(), *allocation.allocatableId) == lineIds.end()) {
                lineIds.push_back(*allocation.allocatableId);
            }
        }
        job.allocations().deleteForApplication(tx, applicationId);
        job.applications().deleteById(tx, applicationId);
        if (!linePricing) return;
        const auto paid = job.paidAmong(lineIds);
        for (const auto& id : lineIds) job.recomputeSummary(id, paid, std::nullopt);
    });
}

void DiscountApplicationsWriter::writeDiscountColumns(db::Executor& executor, const Scope& scope,
                                                      const order_storage::OrderableModel& line) const {
    if (!line.id) return;
    const DiscountWriterJob job(executor, scope, *_clock, *_clamp, *_vat);
    const std::int64_t total = line.totalAmount.value_or(0);
    LineDiscountSummary summary;
    summary.id = *line.id;
    summary.discountType = line.discountType;
    summary.discountAmount = line.discountAmount;
    summary.discountTotal = line.discountTotal.value_or(0);
    summary.discountedUnitPrice =
        line.discountedUnitPrice.value_or(line.unitPrice.value_or(line.originalUnitPrice.value_or(0)));
    summary.undiscountedTotal = line.undiscountedTotal.value_or(total);
    summary.totalAmount = total;
    summary.vatAmount = job.vatOf(line, total);
    job.writeSummary(summary);
}

void DiscountApplicationsWriter::repriceIfOrderDiscounted(db::Executor& executor, const Scope& scope,
                                                          const std::string& orderableId) const {
    const DiscountWriterJob job(executor, scope, *_clock, *_clamp, *_vat);
    if (allocationSavingOf(allocationRecordsWhere(job.recordsOf(orderableId), isOrderDiscountRecord)) == 0) return;
    recomputeLineSummary(executor, scope, orderableId);
}

// ---- other discounts following buy-X-get-Y offer and buy rows ------------------------------

std::vector<db::BxgyMovedAllocation> DiscountApplicationsWriter::moveNonBxgyAllocations(
    db::Executor& executor, const Scope& scope, const std::string& fromOrderableId, const std::string& toOrderableId,
    bool atZero, bool withOrderDiscounts) const {
    return db::transaction(executor, [&](db::Executor& tx) {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        std::vector<db::BxgyMovedAllocation> moved;
        NotedDiscountApplications zeroed;
        for (const auto& record : job.recordsOf(fromOrderableId)) {
            if (!isNonBxgyRecord(record)) continue;
            if (!withOrderDiscounts && isOrderDiscountRecord(record)) continue;
            const auto& allocation = record.allocation;
            job.allocations().updateAllocatableId(tx, allocation.id, toOrderableId);
            const std::int64_t amount = allocationAmountOf(allocation);
            if (atZero && amount != 0) {
                job.allocations().updateAmount(tx, allocation.id, 0);
                zeroed.note(allocation.discountApplicationId);
            }
            moved.push_back(db::BxgyMovedAllocation{allocation.id, amount});
        }
        job.retune(zeroed);
        return moved;
    });
}

std::int64_t DiscountApplicationsWriter::reassignNonBxgyAllocationsForOrderable(db::Executor& executor,
                                                                               const Scope& scope,
                                                                               const std::string& fromOrderableId,
                                                                               const std::string& toOrderableId) const {
    return static_cast<std::int64_t>(moveNonBxgyAllocations(executor, scope, fromOrderableId, toOrderableId).size());
}

DiscountApplicationsWriter::ReturnedAllocations DiscountApplicationsWriter::returnMovedAllocations(
    db::Executor& executor, const Scope& scope, const std::string& rowId,
    const std::set<std::string>& otherSourcesAllocationIds, const std::vector<db::BxgyMovedAllocation>& movedAllocations,
    const std::string& sourceOrderableId) const {
    return db::transaction(executor, [&](db::Executor& tx) {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        std::map<std::string, std::int64_t> recorded;
        for (const auto& moved : movedAllocations) recorded.emplace(moved.id, moved.amount);
        ReturnedAllocations result;
        NotedDiscountApplications noted;
        for (const auto& record : job.recordsOf(rowId)) {
            if (!isNonBxgyRecord(record)) continue;
            const auto& allocation = record.allocation;
            if (otherSourcesAllocationIds.count(allocation.id)) continue;
            job.allocations().updateAllocatableId(tx, allocation.id, sourceOrderableId);
            const auto found = recorded.find(allocation.id);
            if (found == recorded.end()) {
                ++result.added;
                continue;
            }
            ++result.restored;
            if (found->second != allocationAmountOf(allocation)) {
                job.allocations().updateAmount(tx, allocation.id, found->second);
                noted.note(allocation.discountApplicationId);
            }
        }
        job.retune(noted);
        return result;
    });
}

std::vector<db::BxgyMovedAllocation> DiscountApplicationsWriter::mirrorNonBxgyAllocationsOntoOfferRow(
    db::Executor& executor, const Scope& scope, const std::string& offerRowId,
    const std::string& sourceOrderableId) const {
    return db::transaction(executor, [&](db::Executor& tx) -> std::vector<db::BxgyMovedAllocation> {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const auto row = job.readLine(offerRowId);
        const std::int64_t discountTotal = row ? row->discountTotal.value_or(0) : 0;
        if (discountTotal <= 0) return {};
        const auto onRow = allocationRecordsWhere(job.recordsOf(offerRowId), isNonBxgyRecord);
        if (!onRow.empty()) return {};
        const auto sources = allocationRecordsWhere(job.recordsOf(sourceOrderableId), isNonBxgyRecord);
        if (sources.empty()) return {};

        std::vector<std::int64_t> weights;
        for (const auto& record : sources) weights.push_back(allocationAmountOf(record.allocation));
        const auto shares = DiscountMath::distributeLargestRemainder(discountTotal, weights);
        const std::int64_t now = job.now();
        std::vector<db::BxgyMovedAllocation> created;
        NotedDiscountApplications noted;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (shares[i] <= 0) continue;
            created.push_back(db::BxgyMovedAllocation{job.insertCopy(sources[i].allocation, offerRowId, shares[i], now),
                                                      shares[i]});
            noted.note(sources[i].allocation.discountApplicationId);
        }
        job.retune(noted);
        return created;
    });
}

std::vector<db::BxgyMovedAllocation> DiscountApplicationsWriter::copyLineRecordsOntoBuyRow(
    db::Executor& executor, const Scope& scope, const std::string& buyRowId, const std::string& sourceOrderableId,
    std::int64_t sourceUnits, std::int64_t buyRowUnits, bool orderDiscountsFollow) const {
    return db::transaction(executor, [&](db::Executor& tx) -> std::vector<db::BxgyMovedAllocation> {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        const auto buyRow = job.readLine(buyRowId);
        if (!buyRow) return {};
        const auto onRow = job.recordsOf(buyRowId);
        const auto onSource = job.recordsOf(sourceOrderableId);

        std::vector<std::pair<const db::DiscountAllocation*, std::int64_t>> copies;
        const std::int64_t discountTotal = buyRow->discountTotal.value_or(0);
        const auto sourceLineRecords = allocationRecordsWhere(onSource, BxgyLineViews::isLineDiscountRecord);
        const bool rowHasLineRecords =
            std::any_of(onRow.begin(), onRow.end(), [](const auto& r) { return BxgyLineViews::isLineDiscountRecord(r); });
        if (discountTotal > 0 && !sourceLineRecords.empty() && !rowHasLineRecords) {
            std::vector<std::int64_t> weights;
            for (const auto& record : sourceLineRecords) weights.push_back(allocationAmountOf(record.allocation));
            const auto shares = DiscountMath::distributeLargestRemainder(discountTotal, weights);
            for (std::size_t i = 0; i < sourceLineRecords.size(); ++i)
                copies.emplace_back(&sourceLineRecords[i].allocation, shares[i]);
        }
        const auto sourceOrderRecords = allocationRecordsWhere(onSource, isOrderDiscountRecord);
        if (orderDiscountsFollow && sourceUnits > 0) {
            for (const auto& record : sourceOrderRecords)
                copies.emplace_back(&record.allocation, DiscountMath::roundedShare(allocationAmountOf(record.allocation),
                                                                                   buyRowUnits, sourceUnits));
        }

        const std::int64_t now = job.now();
        std::vector<db::BxgyMovedAllocation> created;
        NotedDiscountApplications noted;
        for (const auto& [allocation, amount] : copies) {
            if (amount <= 0) continue;
            created.push_back(db::BxgyMovedAllocation{job.insertCopy(*allocation, buyRowId, amount, now), amount});
            noted.note(allocation->discountApplicationId);
        }
        job.retune(noted);
        return created;
    });
}

void DiscountApplicationsWriter::scaleMovedOrderDiscountRecords(db::Executor& executor, const Scope& scope,
                                                                const std::string& orderableId,
                                                                const std::set<std::string>& movedAllocationIds,
                                                                std::int64_t fromUnits, std::int64_t units) const {
    if (fromUnits <= 0 || units >= fromUnits) return;
    db::transaction(executor, [&](db::Executor& tx) {
        const DiscountWriterJob job(tx, scope, *_clock, *_clamp, *_vat);
        NotedDiscountApplications noted;
        for (const auto& record : job.recordsOf(orderableId)) {
            if (!movedAllocationIds.count(record.allocation.id) || !isOrderDiscountRecord(record)) continue;
            const std::int64_t amount = allocationAmountOf(record.allocation);
            const std::int64_t scaled = DiscountMath::roundedShare(amount, units, fromUnits);
            if (scaled == amount) continue;
            job.allocations().updateAmount(tx, record.allocation.id, scaled);
            noted.note(record.allocation.discountApplicationId);
        }
        job.retune(noted);
    });
}

// ---- views for buy-X-get-Y reconciliation ----------------------------------------------------

bool DiscountApplicationsWriter::clearBxgyForOrder(db::Executor& executor, const Scope& scope,
                                                   const std::string& orderId) const {
    return db::transaction(executor, [&](db::Executor& tx) -> bool {
        const auto offers = scope.applications->getBxgyForOrder(tx, orderId);
        if (offers.empty()) return false;
        std::vector<std::string> ids;
        ids.reserve(offers.size());
        for (const auto& offer : offers) {
            scope.allocations->deleteForApplication(tx, offer.id);
            ids.push_back(offer.id);
        }
        scope.applications->deleteByIds(tx, ids);
        return true;
    });
}

std::map<std::string, OrderableModel> DiscountApplicationsWriter::lineDiscountOnly(
    db::Executor& executor, const Scope& scope, const std::vector<OrderableModel>& lines) const {
    const auto orderId = BxgyLineViews::lineDiscountOnlyOrderId(lines);
    if (!orderId) return {};
    const auto records = BxgyLineViews::groupByLine(scope.allocations->getForOrderWithParent(executor, *orderId));
    return BxgyLineViews::lineDiscountOnly(lines, records, *_quantityScale);
}

std::map<std::string, BxgyOrderSavingDto> DiscountApplicationsWriter::orderDiscountsOnOfferRows(
    db::Executor& executor, const Scope& scope, const std::vector<OrderableModel>& lines) const {
    const auto orderId = BxgyLineViews::orderDiscountsOrderId(lines);
    if (!orderId) return {};
    const auto records = BxgyLineViews::groupByLine(scope.allocations->getForOrderWithParent(executor, *orderId));
    return BxgyLineViews::orderDiscountsOnOfferRows(lines, records, *_quantityScale);
}

OrderableModel DiscountApplicationsWriter::_withLineRecordsOnly(const OrderableModel& line,
                                                                const AllocationRecords& lineRecords) const {
    return BxgyLineViews::withLineRecordsOnly(line, lineRecords, *_quantityScale);
}

// ---- asynchronous forms -----------------------------------------------------------------

template <typename R, typename Core, typename... Args>
QCoro::Task<R> DiscountApplicationsWriter::send(Core core, Args... args) const {
    auto task = _database->write(
        [](db::Executor& executor, const DiscountApplicationsWriter* writer, const Scope& jobScope, Core call,
           const Args&... values) -> R { return call(executor, *writer, jobScope, values...); },
        this, scope(), core, std::move(args)...);
    if constexpr (std::is_void_v<R>) {
        co_await std::move(task);
    } else {
        co_return co_await std::move(task);
    }
}

template <typename R, typename Core, typename... Args>
QCoro::Task<R> DiscountApplicationsWriter::sendReading(Core core, Args... args) const {
    auto task = _database->read(
        [](db::Executor& executor, const DiscountApplicationsWriter* writer, const Scope& jobScope, Core call,
           const Args&... values) -> R { return call(executor, *writer, jobScope, values...); },
        this, scope(), core, std::move(args)...);
    co_return co_await std::move(task);
}

QCoro::Task<std::string> DiscountApplicationsWriter::apply(DiscountWriteRequestDto request,
                                                           bool preserveExisting) const {
    return send<std::string>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const DiscountWriteRequestDto& dto,
           bool preserve) { return writer.apply(executor, scope, dto, preserve); },
        std::move(request), preserveExisting);
}

QCoro::Task<void> DiscountApplicationsWriter::recomputeLineSummary(std::string orderableId) const {
    return send<void>([](db::Executor& executor, const auto& writer, const Scope& scope,
                         const std::string& id) { writer.recomputeLineSummary(executor, scope, id); },
                      std::move(orderableId));
}

QCoro::Task<std::int64_t> DiscountApplicationsWriter::rescaleNonBxgyAllocationsForOrderable(
    std::int64_t unitsBefore, std::string orderableId, std::int64_t unitsAfter) const {
    return send<std::int64_t>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, std::int64_t before,
           const std::string& id, std::int64_t after) {
            return writer.rescaleNonBxgyAllocationsForOrderable(executor, scope, before, id, after);
        },
        unitsBefore, std::move(orderableId), unitsAfter);
}

QCoro::Task<std::int64_t> DiscountApplicationsWriter::splitOrderScopedAllocationsToNewOrderable(
    std::string newOrderableId, std::string sourceOrderableId) const {
    return send<std::int64_t>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::string& newId,
           const std::string& sourceId) {
            return writer.splitOrderScopedAllocationsToNewOrderable(executor, scope, newId, sourceId);
        },
        std::move(newOrderableId), std::move(sourceOrderableId));
}

QCoro::Task<std::int64_t> DiscountApplicationsWriter::cleanupNonBxgyAllocationsForRemovedOrderables(
    std::vector<std::string> orderableIds) const {
    return send<std::int64_t>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::vector<std::string>& ids) {
            return writer.cleanupNonBxgyAllocationsForRemovedOrderables(executor, scope, ids);
        },
        std::move(orderableIds));
}

QCoro::Task<std::int64_t> DiscountApplicationsWriter::cleanupNonBxgyAllocationsForRemovedOrderable(
    std::string orderableId) const {
    return send<std::int64_t>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::string& id) {
            return writer.cleanupNonBxgyAllocationsForRemovedOrderable(executor, scope, id);
        },
        std::move(orderableId));
}

QCoro::Task<std::int64_t> DiscountApplicationsWriter::removeBxgyAllocationsForOrderable(std::string orderableId) const {
    return send<std::int64_t>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::string& id) {
            return writer.removeBxgyAllocationsForOrderable(executor, scope, id);
        },
        std::move(orderableId));
}

QCoro::Task<std::int64_t> DiscountApplicationsWriter::resizeNonBxgyAllocationsToLineDiscount(
    std::string orderableId) const {
    return send<std::int64_t>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::string& id) {
            return writer.resizeNonBxgyAllocationsToLineDiscount(executor, scope, id);
        },
        std::move(orderableId));
}

QCoro::Task<std::int64_t> DiscountApplicationsWriter::joinNonBxgyAllocationsPerApplication(
    std::string orderableId) const {
    return send<std::int64_t>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::string& id) {
            return writer.joinNonBxgyAllocationsPerApplication(executor, scope, id);
        },
        std::move(orderableId));
}

QCoro::Task<void> DiscountApplicationsWriter::remove(std::string applicationId) const {
    return send<void>([](db::Executor& executor, const auto& writer, const Scope& scope,
                         const std::string& id) { writer.remove(executor, scope, id); },
                      std::move(applicationId));
}

QCoro::Task<void> DiscountApplicationsWriter::writeDiscountColumns(order_storage::OrderableModel line) const {
    return send<void>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const OrderableModel& row) {
            db::transaction(executor, [&](db::Executor& tx) { writer.writeDiscountColumns(tx, scope, row); });
        },
        std::move(line));
}

QCoro::Task<void> DiscountApplicationsWriter::repriceIfOrderDiscounted(std::string orderableId) const {
    return send<void>([](db::Executor& executor, const auto& writer, const Scope& scope,
                         const std::string& id) { writer.repriceIfOrderDiscounted(executor, scope, id); },
                      std::move(orderableId));
}

QCoro::Task<bool> DiscountApplicationsWriter::clearBxgyForOrder(std::string orderId) const {
    return send<bool>([](db::Executor& executor, const auto& writer, const Scope& scope,
                         const std::string& id) { return writer.clearBxgyForOrder(executor, scope, id); },
                      std::move(orderId));
}

QCoro::Task<std::map<std::string, OrderableModel>> DiscountApplicationsWriter::lineDiscountOnly(
    std::vector<OrderableModel> lines) const {
    return sendReading<std::map<std::string, OrderableModel>>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::vector<OrderableModel>& rows) {
            return writer.lineDiscountOnly(executor, scope, rows);
        },
        std::move(lines));
}

QCoro::Task<std::map<std::string, BxgyOrderSavingDto>> DiscountApplicationsWriter::orderDiscountsOnOfferRows(
    std::vector<OrderableModel> lines) const {
    return sendReading<std::map<std::string, BxgyOrderSavingDto>>(
        [](db::Executor& executor, const auto& writer, const Scope& scope, const std::vector<OrderableModel>& rows) {
            return writer.orderDiscountsOnOfferRows(executor, scope, rows);
        },
        std::move(lines));
}

}  // namespace brelo::ordering
