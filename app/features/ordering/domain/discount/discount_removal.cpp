#include "app/features/ordering/domain/discount/discount_removal.h"

#include "app/data/database_module.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/data/app_caches.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discounts_dao.h"
#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"
#include "app/database/database.h"
#include "app/kernel/domain_exceptions.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace brelo::ordering {

using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;

namespace {

bool removalIsAmountOrShare(const std::optional<DiscountTypeEnum>& type) {
    return type == DiscountTypeEnum::percentage || type == DiscountTypeEnum::fixedAmount;
}

}  // namespace

bool isCustomOrderDiscountApplication(const db::DiscountApplication& application) {
    return !application.discountId && application.code == "CUSTOM" && application.value.has_value() &&
           application.targetSelection != DiscountTargetSelectionEnum::explicit_ &&
           removalIsAmountOrShare(application.valueType);
}

std::vector<db::DiscountApplication> orderLevelDiscountApplications(
    const std::vector<db::DiscountApplication>& applications) {
    std::vector<db::DiscountApplication> result;
    for (const auto& application : applications) {
        if (application.targetSelection != DiscountTargetSelectionEnum::all || !removalIsAmountOrShare(application.valueType)) {
            continue;
        }
        if (application.totalAllocatedAmount.value_or(0) != 0 || isCustomOrderDiscountApplication(application)) {
            result.push_back(application);
        }
    }
    return result;
}

// ---- the custom order discount

CustomOrderDiscountRemover::CustomOrderDiscountRemover(
    std::shared_ptr<AppDatabase> database, std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
    std::shared_ptr<const DiscountApplicationsWriter> writer)
    : _database(std::move(database)), _applications(std::move(applications)), _writer(std::move(writer)) {}

QCoro::Task<std::optional<db::DiscountApplication>> CustomOrderDiscountRemover::findForOrder(std::string orderId) {
    std::shared_ptr<const DiscountApplicationsDataProvider> provider = _applications->getProvider();
    auto read = _database->read([](db::Executor& executor, const auto& provider,
                                   const auto& orderId) { return provider->getForOrder(executor, orderId); },
                                provider, orderId);
    const auto applications = co_await std::move(read);
    for (const auto& application : applications) {
        if (isCustomOrderDiscountApplication(application)) co_return application;
    }
    co_return std::nullopt;
}

QCoro::Task<void> CustomOrderDiscountRemover::drop(db::DiscountApplication application) {
    co_await _writer->remove(application.id);
}

namespace {

// One removal of the custom order discount with the order's totals, in one transaction.
struct CustomOrderDiscountRemoval {
    std::shared_ptr<const DiscountApplicationsDataProvider> applications;
    std::shared_ptr<const DiscountApplicationsWriter> writer;
    DiscountApplicationsWriter::Scope scope;
    std::string orderId;
    OrderTotalsStore totals;

    static std::optional<OrderWithDetails> run(db::Executor& tx, CustomOrderDiscountRemoval job) {
        for (const auto& application : job.applications->getForOrder(tx, job.orderId)) {
            if (!isCustomOrderDiscountApplication(application)) continue;
            job.writer->remove(tx, job.scope, application.id);
            return job.totals.storeByIdIn(tx, job.orderId);
        }
        return std::nullopt;
    }
};

}  // namespace

QCoro::Task<std::optional<OrderWithDetails>> CustomOrderDiscountRemover::removeForOrderAndStoreTotals(
    std::string orderId, OrderTotalsStore totals) {
    CustomOrderDiscountRemoval removal{_applications->getProvider(), _writer, _writer->scope(), std::move(orderId),
                                       std::move(totals)};
    auto job = _database->transaction(db::WriteContext{}, &CustomOrderDiscountRemoval::run, std::move(removal));
    co_return co_await std::move(job);
}

QCoro::Task<bool> CustomOrderDiscountRemover::removeForOrder(std::string orderId) {
    auto finding = findForOrder(std::move(orderId));
    auto found = co_await std::move(finding);
    if (!found) co_return false;
    auto dropping = drop(std::move(*found));
    co_await std::move(dropping);
    co_return true;
}

RemoveCustomOrderDiscountUseCase::RemoveCustomOrderDiscountUseCase(std::shared_ptr<CustomOrderDiscountRemover> remover,
                                                                   std::shared_ptr<PersistOrderTotalsUseCase> totals)
    : _remover(std::move(remover)), _totals(std::move(totals)) {}

QCoro::Task<std::optional<OrderWithDetails>> RemoveCustomOrderDiscountUseCase::call(std::string orderId) {
    auto removing = _remover->removeForOrderAndStoreTotals(std::move(orderId), _totals->inJob());
    co_return co_await std::move(removing);
}

// ---- automatic discounts

AutomaticDiscountChangeGuard::AutomaticDiscountChangeGuard(std::shared_ptr<PermissionsRepository> permissions,
                                                           std::shared_ptr<PaymentRepository> payments)
    : _permissions(std::move(permissions)), _payments(std::move(payments)) {}

QCoro::Task<void> AutomaticDiscountChangeGuard::check(std::string orderId, std::optional<std::string> userId) {
    auto holdersRead = _permissions->userIdsWithPermission(PermissionsRepository::kRemoveAutomaticDiscount);
    const auto holders = co_await std::move(holdersRead);
    if (!userId || !holders.contains(*userId)) throw AutomaticDiscountChangeRefusedException::noPermission();
    auto paymentsRead = _payments->getTransactionsByOrder(std::move(orderId));
    const auto payments = co_await std::move(paymentsRead);
    if (!payments.empty()) throw AutomaticDiscountChangeRefusedException::paymentTaken();
}

RemoveAutomaticDiscountUseCase::RemoveAutomaticDiscountUseCase(
    std::shared_ptr<AutomaticDiscountChangeGuard> guard,
    std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals)
    : _guard(std::move(guard)), _removals(std::move(removals)) {}

QCoro::Task<void> RemoveAutomaticDiscountUseCase::call(std::int64_t discountId, db::AutomaticDiscountKind kind,
                                                       std::string orderId, std::string title,
                                                       std::optional<std::string> userId) {
    co_await _guard->check(orderId, userId);
    co_await _removals->insert(discountId, kind, std::move(orderId), std::move(userId), std::move(title));
}

RestoreAutomaticDiscountUseCase::RestoreAutomaticDiscountUseCase(
    std::shared_ptr<AutomaticDiscountChangeGuard> guard,
    std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals)
    : _guard(std::move(guard)), _removals(std::move(removals)) {}

QCoro::Task<void> RestoreAutomaticDiscountUseCase::call(std::int64_t discountId, std::string orderId,
                                                        std::optional<std::string> userId) {
    co_await _guard->check(orderId, userId);
    co_await _removals->remove(discountId, std::move(orderId));
}

// ---- clearing and removing discounts

namespace {

// The line with its discount columns reset to `total` at price `current`.
RemoveLineDiscount removalResetOf(const OrderableModel& line, std::int64_t current, std::int64_t original,
                                  std::int64_t total, std::int64_t vatAmount) {
    RemoveLineDiscount reset;
    reset.id = *line.id;
    reset.discountPrecision = 2;
    reset.discountedUnitPrice = current;
    reset.unitPrice = current;
    reset.originalUnitPrice = original;
    reset.quantity = line.quantity.value_or(0);
    reset.total = total;
    reset.undiscountedTotal = total;
    reset.vatAmount = vatAmount;
    reset.note = line.notes;
    return reset;
}

}  // namespace

void ResetAddonDiscounts::removeFromChildren(db::Executor& executor, const OrderableDataProvider& lines,
                                             const OrderableModel& parent) const {
    if (!parent.id) return;
    for (const auto& child : lines.getOrderablesByParentOrderableId(executor, *parent.id)) {
        if (child.orderableType != db::OrderableTypeEnum::addon || child.deletedAt || !child.id) continue;
        if (!child.discountType && !child.discountAmount) continue;
        const std::int64_t current = child.unitPrice.value_or(child.originalUnitPrice.value_or(0));
        const std::int64_t original = child.originalUnitPrice.value_or(current);
        const std::int64_t total = child.quantity.value_or(0) * current;
        // The add-on keeps the VAT share it had of its undiscounted total.
        const std::int64_t before = child.totalAmount.value_or(0);
        const std::int64_t vat =
            before != 0 ? DiscountMath::roundedShare(child.vatAmount.value_or(0), total, before) : child.vatAmount.value_or(0);
        lines.removeDiscountFromOrderable(executor, removalResetOf(child, current, original, total, vat));
    }
}

// ---- removing inside one job

struct DiscountRemovalJob {
    std::shared_ptr<const OrderableDataProvider> lines;
    std::unordered_map<std::int64_t, VatModel> vatRates;
    std::unordered_map<std::string, std::int64_t> unitFactors;
    std::shared_ptr<const CalculateVatUseCase> vat;
    std::shared_ptr<const ChildLineDiscountRemoval> children;
    // Set by the removal of discount lines; the reset of eligible lines needs none of them.
    std::shared_ptr<const DiscountApplicationsWriter> writer;
    std::optional<DiscountApplicationsWriter::Scope> scope;
    std::shared_ptr<const DiscountLineFeesRemoval> fees;

    std::int64_t unitFactorOf(const std::optional<std::string>& unit) const {
        if (!unit) return 1;
        const auto found = unitFactors.find(*unit);
        return found == unitFactors.end() ? 1 : found->second;
    }
};

RemoveDiscountFromEligibleOrderablesUseCase::RemoveDiscountFromEligibleOrderablesUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

std::shared_ptr<DiscountRemovalJob> RemoveDiscountFromEligibleOrderablesUseCase::prepare() const {
    auto job = std::make_shared<DiscountRemovalJob>();
    job->lines = _c.lines->getProvider();
    for (const auto& rate : _c.vats->allVats()) job->vatRates.emplace(rate.id, rate);
    job->unitFactors = _c.scale->unitFactors();
    job->vat = _c.vat;
    job->children = _c.children;
    return job;
}

void RemoveDiscountFromEligibleOrderablesUseCase::callIn(db::Executor& executor, const DiscountRemovalJob& job,
                                                         const pricing_storage::DiscountEligibilityResult& eligibility,
                                                         const std::vector<OrderableModel>& lines) {
    const auto offers = pricing_storage::BxgyRulesDao::getBxgyDiscountIds(executor);
    const auto listed = [](const std::vector<std::int64_t>& ids, std::int64_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    std::vector<const OrderableModel*> candidates;
    for (const auto& line : lines) {
        const bool variant = line.orderableType == db::OrderableTypeEnum::variant;
        if (!variant && line.orderableType != db::OrderableTypeEnum::menuItem) continue;
        if (line.deletedAt || line.parentOrderableId || !line.id) continue;
        if (line.discountType == DiscountTypeEnum::freeItems || line.discountType == DiscountTypeEnum::buyXGetY) continue;
        if (line.discountId && offers.contains(*line.discountId)) continue;
        const auto catalogueId = lineCatalogueId(line);
        if (!catalogueId || !listed(variant ? eligibility.variantIds : eligibility.menuItemIds, *catalogueId)) continue;
        candidates.push_back(&line);
    }
    if (candidates.empty()) return;
    std::vector<std::string> ids;
    for (const auto* line : candidates) ids.push_back(*line->id);
    const auto paid = TransactionOrderablesDao::getPaidOrderableIds(executor, ids);

    const auto& store = *job.lines;
    for (const auto* candidate : candidates) {
        const OrderableModel& line = *candidate;
        if (paid.contains(*line.id)) continue;
        if (!line.discountType && !line.discountAmount) continue;
        if (!line.quantity || !line.vatAmount || (!line.unitPrice && !line.originalUnitPrice)) continue;
        const std::int64_t current = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
        const std::int64_t original = line.originalUnitPrice.value_or(current);
        const std::int64_t total = DiscountMath::roundedShare(*line.quantity, current, job.unitFactorOf(line.quantityUnitId));
        std::optional<VatModel> rate;
        if (lineCatalogueId(line) && line.vatId) {
            if (const auto found = job.vatRates.find(*line.vatId); found != job.vatRates.end()) rate = found->second;
        }
        const std::int64_t vat = rate ? job.vat->call(rate, Money::fromInt(total)) : 0;
        store.removeDiscountFromOrderable(executor, removalResetOf(line, current, original, total, vat));
        job.children->removeFromChildren(executor, store, line);
    }
}

QCoro::Task<void> RemoveDiscountFromEligibleOrderablesUseCase::call(pricing_storage::DiscountEligibilityResult eligibility,
                                                                   std::vector<OrderableModel> lines) {
    std::shared_ptr<const DiscountRemovalJob> job = prepare();
    auto work = job->lines->database()->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& job, const auto& eligibility, const auto& lines) {
            callIn(executor, *job, eligibility, lines);
        },
        job, std::move(eligibility), std::move(lines));
    co_await std::move(work);
}

RemoveDiscountAndEligibleDiscountUseCase::RemoveDiscountAndEligibleDiscountUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

std::shared_ptr<const DiscountRemovalJob> RemoveDiscountAndEligibleDiscountUseCase::prepare() const {
    auto job = _c.resetLines->prepare();
    job->writer = _c.writer;
    job->scope = _c.writer->scope();
    job->scope->applications = _c.applications->getProvider();
    job->scope->orderables = job->lines;
    job->fees = _c.fees;
    return job;
}

void RemoveDiscountAndEligibleDiscountUseCase::callIn(db::Executor& executor, const DiscountRemovalJob& job,
                                                      const std::vector<OrderableModel>& discountLines,
                                                      const std::vector<OrderableModel>& allLines) {
    const auto& store = *job.lines;
    const auto candidates = wholeOrderEligibility(allLines);
    std::set<std::int64_t> done;
    for (const auto& line : discountLines) {
        // A discount line stands for the discount it records and goes; a sale line carrying a
        // discount stands for that discount and stays on the order.
        const bool marker = line.orderableType == db::OrderableTypeEnum::discount;
        const auto discountId = marker ? lineCatalogueId(line) : line.discountId;
        if (!line.id || !discountId) continue;
        if (marker) store.deleteOrderable(executor, *line.id);
        if (!done.insert(*discountId).second) continue;
        const auto eligibility = pricing_storage::DiscountsDao::getTargetIdsByDiscountId(
            executor, *discountId, candidates.menuItemIds, candidates.variantIds);
        RemoveDiscountFromEligibleOrderablesUseCase::callIn(executor, job, eligibility, allLines);
        if (marker) job.fees->removeFeesFor(executor, store, *line.id);
        if (!line.orderId) continue;
        for (const auto& application : job.scope->applications->findByDiscountIdAndOrder(executor, *discountId, *line.orderId)) {
            job.writer->remove(executor, *job.scope, application.id);
        }
    }
}

QCoro::Task<void> RemoveDiscountAndEligibleDiscountUseCase::call(std::vector<OrderableModel> discountLines,
                                                                std::vector<OrderableModel> allLines) {
    std::shared_ptr<const DiscountRemovalJob> job = prepare();
    auto work = _c.database->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& job, const auto& discountLines, const auto& allLines) {
            callIn(executor, *job, discountLines, allLines);
        },
        job, std::move(discountLines), std::move(allLines));
    co_await std::move(work);
}

ClearDiscountsForOrderUseCase::ClearDiscountsForOrderUseCase(std::shared_ptr<RemoveDiscountAndEligibleDiscountUseCase> remove)
    : _remove(std::move(remove)) {}

std::shared_ptr<const DiscountRemovalJob> ClearDiscountsForOrderUseCase::prepare() const { return _remove->prepare(); }

bool ClearDiscountsForOrderUseCase::clearIn(db::Executor& executor, const DiscountRemovalJob& job,
                                            const std::string& orderId, bool includeCustomOrderDiscount) {
    const std::vector<OrderableModel> lines = job.lines->getOrderablesByOrderId(executor, orderId);
    const auto offers = pricing_storage::BxgyRulesDao::getBxgyDiscountIds(executor);
    std::vector<OrderableModel> toClear;
    for (const auto& line : lines) {
        const bool standsForDiscount = line.orderableType == db::OrderableTypeEnum::discount || line.discountId;
        if (!standsForDiscount || line.discountType == DiscountTypeEnum::buyXGetY) continue;
        if (line.discountId && offers.contains(*line.discountId)) continue;
        toClear.push_back(line);
    }
    const bool cleared = !toClear.empty();
    if (cleared) RemoveDiscountAndEligibleDiscountUseCase::callIn(executor, job, toClear, lines);
    bool customRemoved = false;
    if (includeCustomOrderDiscount) {
        for (const auto& application : job.scope->applications->getForOrder(executor, orderId)) {
            if (!isCustomOrderDiscountApplication(application)) continue;
            job.writer->remove(executor, *job.scope, application.id);
            customRemoved = true;
            break;
        }
    }
    return cleared || customRemoved;
}

QCoro::Task<void> ClearDiscountsForOrderUseCase::call(std::string orderId, bool includeCustomOrderDiscount) {
    auto clearing = clear(std::move(orderId), includeCustomOrderDiscount);
    co_await std::move(clearing);
}

QCoro::Task<bool> ClearDiscountsForOrderUseCase::clear(std::string orderId, bool includeCustomOrderDiscount) {
    std::shared_ptr<const DiscountRemovalJob> job = prepare();
    auto work = job->lines->database()->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& job, const auto& orderId, const auto& includeCustomOrderDiscount) {
            return clearIn(executor, *job, orderId, includeCustomOrderDiscount);
        },
        job, std::move(orderId), includeCustomOrderDiscount);
    co_return co_await std::move(work);
}

}  // namespace brelo::ordering
