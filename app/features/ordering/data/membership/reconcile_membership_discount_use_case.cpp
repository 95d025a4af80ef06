#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/memberships_dao.h"
#include "app/utils/clock.h"

#include <algorithm>
#include <map>
#include <utility>

namespace brelo::ordering {

using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

namespace {

bool membershipListHas(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The live cart lines: not deleted, not discount markers, not excluded, accepted by `keep`.
std::vector<OrderableModel> membershipLiveCartLines(const std::vector<OrderableModel>& lines,
                                                    const DiscountExclusions& exclusions,
                                                    const std::function<bool(const OrderableModel&)>& keep) {
    std::vector<OrderableModel> kept;
    for (const auto& line : lines) {
        if (line.deletedAt || line.orderableType == OrderableTypeEnum::discount) continue;
        if (DiscountExclusionPolicy::isExcluded(line, exclusions)) continue;
        if (keep && !keep(line)) continue;
        kept.push_back(line);
    }
    return kept;
}

std::int64_t membershipUnitPrice(const OrderableModel& line) {
    return line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
}

}  // namespace

// ---- choosing

MembershipDiscountSelector::MembershipDiscountSelector(
    std::shared_ptr<DiscountRepository> discounts, std::shared_ptr<GetDiscountEligibilityFromOrderablesUseCase> eligibility,
    std::shared_ptr<DiscountRequisiteEvaluator> requisites, std::shared_ptr<const OrderableQuantityScale> scale,
    std::shared_ptr<Clock> clock)
    : _discounts(std::move(discounts)),
      _eligibility(std::move(eligibility)),
      _requisites(std::move(requisites)),
      _scale(std::move(scale)),
      _clock(std::move(clock)) {}

std::int64_t MembershipDiscountSelector::eligibleBaseMinor(
    const std::vector<OrderableModel>& lines, const pricing_storage::DiscountEligibilityResult& eligibility) const {
    std::int64_t base = 0;
    for (const auto& line : lines) {
        const bool variant = line.orderableType == OrderableTypeEnum::variant;
        if (!variant && line.orderableType != OrderableTypeEnum::menuItem) continue;
        const auto id = lineCatalogueId(line);
        if (!id || !membershipListHas(variant ? eligibility.variantIds : eligibility.menuItemIds, *id)) continue;
        base += DiscountMath::roundedShare(line.quantity.value_or(0), membershipUnitPrice(line),
                                           _scale->forUnitIdentifier(line.quantityUnitId));
    }
    return base;
}

QCoro::Task<std::optional<MembershipDiscountCandidate>> MembershipDiscountSelector::pickBest(
    std::vector<std::int64_t> membershipDiscountIds, std::optional<std::string> customerId,
    std::vector<OrderableModel> requisiteLines, std::int64_t spend, std::vector<OrderableModel> discountableLines) {
    std::vector<OrderableModel> membershipLines;
    for (const auto& line : discountableLines) {
        if (receivesMembershipDiscount(line)) membershipLines.push_back(line);
    }
    auto reading = _discounts->getDiscountsByIds(membershipDiscountIds);
    const auto read = co_await std::move(reading);
    std::map<std::int64_t, pricing_storage::DiscountModel> byId;
    for (const auto& discount : read) {
        if (discount.id) byId.emplace(*discount.id, discount);
    }
    const std::int64_t now = _clock->nowMicros();
    // The requisites and then the targets of every discount are read at once.
    std::vector<const pricing_storage::DiscountModel*> priced;
    for (const std::int64_t id : membershipDiscountIds) {
        const auto found = byId.find(id);
        if (found == byId.end()) continue;
        const auto& discount = found->second;
        if (discount.type != DiscountTypeEnum::percentage && discount.type != DiscountTypeEnum::fixedAmount) continue;
        priced.push_back(&discount);
    }
    std::vector<std::int64_t> pricedIds;
    for (const auto* discount : priced) pricedIds.push_back(*discount->id);
    auto checking = _requisites->satisfiedEach(customerId, pricedIds, requisiteLines, now);
    const std::vector<bool> satisfied = co_await std::move(checking);

    std::vector<const pricing_storage::DiscountModel*> reaching;
    for (std::size_t i = 0; i < priced.size(); ++i) {
        if (satisfied[i] && spend >= priced[i]->minimumAmount.value_or(0)) reaching.push_back(priced[i]);
    }
    std::vector<std::int64_t> reachingIds;
    for (const auto* discount : reaching) reachingIds.push_back(*discount->id);
    auto readingEligibility = _eligibility->callEach(std::move(reachingIds), membershipLines);
    auto eligibilities = co_await std::move(readingEligibility);

    std::vector<MembershipDiscountCandidate> candidates;
    for (std::size_t i = 0; i < reaching.size(); ++i) {
        const auto& discount = *reaching[i];
        const std::int64_t saving =
            membershipSavingMinor(discount, eligibleBaseMinor(membershipLines, eligibilities[i]));
        if (saving < 1) continue;
        candidates.push_back({discount, std::move(eligibilities[i]), saving});
    }
    co_return bestMembershipCandidate(std::move(candidates));
}

// ---- the current application

MembershipDiscountIdempotencyChecker::MembershipDiscountIdempotencyChecker(
    std::shared_ptr<AppDatabase> database, std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations,
    std::shared_ptr<const LegacyDiscountWriteRequestBuilder> requests, std::shared_ptr<const OrderableQuantityScale> scale)
    : _database(std::move(database)),
      _allocations(std::move(allocations)),
      _requests(std::move(requests)),
      _scale(std::move(scale)) {}

QCoro::Task<bool> MembershipDiscountIdempotencyChecker::matchesCurrent(MembershipDiscountCandidate candidate,
                                                                     db::DiscountApplication current,
                                                                     std::string orderId,
                                                                     std::vector<OrderableModel> lines) const {
    std::vector<OrderableModel> receiving;
    for (const auto& line : lines) {
        if (receivesMembershipDiscount(line)) receiving.push_back(line);
    }
    const auto request = _requests->build(candidate.discount, candidate.eligibility, orderId, receiving);
    if (!request) co_return false;
    std::map<std::string, std::int64_t> expected;
    std::vector<std::string> order;
    for (const auto& target : request->targets()) {
        if (!expected.contains(target.orderableId)) order.push_back(target.orderableId);
        expected[target.orderableId] += target.amount;
    }

    std::shared_ptr<const DiscountAllocationsDataProvider> provider = _allocations->getProvider();
    // The allocations on a line are read only where the application's own share differs from
    // the fresh one (the clamp against the line's other discounts decides there).
    auto reading = _database->read(
        [](db::Executor& executor, const auto& provider, const auto& applicationId, const auto& expected) {
            std::pair<std::vector<db::DiscountAllocation>, std::map<std::string, std::vector<db::DiscountAllocation>>>
                read;
            read.first = provider->getForApplication(executor, applicationId);
            std::map<std::string, std::int64_t> own;
            for (const auto& allocation : read.first) {
                if (allocation.allocatableId) own[*allocation.allocatableId] += allocation.amount.value_or(0);
            }
            for (const auto& [lineId, amount] : expected) {
                const auto found = own.find(lineId);
                if (found == own.end() || found->second != amount) {
                    read.second[lineId] = provider->getForOrderable(executor, lineId);
                }
            }
            return read;
        },
        provider, current.id, expected);
    const auto [own, onLines] = co_await std::move(reading);
    std::map<std::string, std::int64_t> stored;
    for (const auto& allocation : own) {
        if (allocation.allocatableId) stored[*allocation.allocatableId] += allocation.amount.value_or(0);
    }
    if (stored.size() != expected.size()) co_return false;
    for (const auto& [lineId, amount] : stored) {
        if (!expected.contains(lineId)) co_return false;
    }

    std::map<std::string, const OrderableModel*> byId;
    for (const auto& line : receiving) {
        if (line.id) byId[*line.id] = &line;
    }
    for (const auto& lineId : order) {
        const std::int64_t want = expected[lineId];
        const std::int64_t have = stored[lineId];
        if (want == have) continue;
        const auto found = byId.find(lineId);
        std::int64_t subtotal = 0;
        if (found != byId.end()) {
            const OrderableModel& line = *found->second;
            const std::int64_t price = (line.discountType == DiscountTypeEnum::freeItems || !line.unitPrice)
                                           ? line.originalUnitPrice.value_or(0)
                                           : *line.unitPrice;
            subtotal = DiscountMath::roundedShare(line.quantity.value_or(1), price,
                                                  _scale->forUnitIdentifier(line.quantityUnitId));
        }
        std::int64_t others = 0;
        const auto allocations = onLines.find(lineId);
        if (allocations != onLines.end()) {
            for (const auto& allocation : allocations->second) {
                if (allocation.discountApplicationId != current.id && allocation.allocatableType == "orderable") {
                    others += allocation.amount.value_or(0);
                }
            }
        }
        const std::int64_t room = subtotal - others;
        const std::int64_t clamped = subtotal > 0 && room > 0 ? std::min(want, room) : 0;
        if (have != clamped) co_return false;
    }
    co_return true;
}

// ---- reconciling

// One reconciliation's writes and the order's totals, in one transaction: a failure at any of
// them leaves the discounts and the stored totals as they were.
struct ReconcileMembershipDiscountUseCase::MembershipWrite {
    std::shared_ptr<const DiscountApplicationsWriter> writer;
    std::shared_ptr<const LegacyDiscountWriteRequestBuilder> requests;
    DiscountApplicationsWriter::Scope scope;
    Plan plan;
    std::string orderId;
    std::set<std::string> paidIds;
    DiscountExclusions exclusions;
    OrderTotalsStore totals;

    std::vector<OrderableModel> receiving(std::vector<OrderableModel> lines) const {
        std::erase_if(lines, [this](const OrderableModel& line) {
            return line.deletedAt || DiscountExclusionPolicy::isExcluded(line, exclusions) ||
                   !receivesMembershipDiscount(line) || (plan.combines && !plan.combines(line));
        });
        return lines;
    }

    void write(db::Executor& executor) const {
        // The same discount staying on: only the lines whose share changes are written,
        // unless a line still carries the discount in its own columns (its request reads
        // them).
        if (plan.chosen && plan.currentApps.size() == 1 &&
            plan.chosen->discount.id == plan.currentApps.front().discountId) {
            const auto orderLines = scope.orderables->getOrderablesByOrderId(executor, orderId, false);
            const auto lines = receiving(orderLines);
            const bool ownColumns = std::any_of(lines.begin(), lines.end(), [this](const OrderableModel& line) {
                return line.discountId && line.discountId == plan.chosen->discount.id;
            });
            const auto request = requests->build(plan.chosen->discount, plan.chosen->eligibility, orderId, lines, paidIds);
            if (!ownColumns && request &&
                writer->rewriteInPlace(executor, scope, plan.currentApps.front(), *request, &orderLines)) {
                return;
            }
        }
        for (const auto& application : plan.currentApps) writer->remove(executor, scope, application.id);
        if (!plan.chosen) return;
        const auto lines = receiving(scope.orderables->getOrderablesByOrderId(executor, orderId, false));
        const auto request = requests->build(plan.chosen->discount, plan.chosen->eligibility, orderId, lines, paidIds);
        if (request) writer->apply(executor, scope, *request, /*preserveExisting=*/true);
    }

    // The totals are stored whatever the writes came to.
    static void run(db::Executor& tx, MembershipWrite job) {
        job.write(tx);
        job.totals.storeByIdIn(tx, job.orderId);
    }
};

ReconcileMembershipDiscountUseCase::ReconcileMembershipDiscountUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

QCoro::Task<std::vector<std::int64_t>> ReconcileMembershipDiscountUseCase::membershipDiscountIds() {
    auto reading = _c.memberships->getAllAutomaticMembershipDiscountIds();
    const auto ids = co_await std::move(reading);
    co_return std::vector<std::int64_t>(ids.begin(), ids.end());
}

QCoro::Task<std::optional<OrderWithDetails>> ReconcileMembershipDiscountUseCase::readOrder(std::string orderId) {
    auto reading = _c.orders->getOrderById(orderId);
    auto row = co_await std::move(reading);
    if (!row) co_return std::nullopt;
    auto converting = _c.details->call(std::move(*row));
    OrderWithDetails order = co_await std::move(converting);
    co_return std::optional<OrderWithDetails>(std::move(order));
}

bool ReconcileMembershipDiscountUseCase::isPaidOrCompleted(const OrderWithDetails& order) {
    const auto& row = order.order;
    if (row.paymentStatus == db::PaymentStatusEnum::paid || row.paymentStatus == db::PaymentStatusEnum::partiallyPaid) {
        return true;
    }
    return row.status == db::OrderStatusEnum::completed || row.status == db::OrderStatusEnum::cancelled ||
           row.status == db::OrderStatusEnum::refunded;
}

QCoro::Task<bool> ReconcileMembershipDiscountUseCase::isMembershipRemoved(std::string orderId) {
    auto reading = _c.removals->getForOrder(std::move(orderId));
    const auto removals = co_await std::move(reading);
    co_return std::any_of(removals.begin(), removals.end(), [](const db::LocalOrderDiscountRemoval& removal) {
        return removal.kind == db::AutomaticDiscountKind::membership;
    });
}

QCoro::Task<bool> ReconcileMembershipDiscountUseCase::canMembershipDiscountApply(
    std::optional<std::string> customerId, const std::vector<OrderableModel>& lines) {
    auto reading = _c.memberships->getMembershipVariantIds();
    const auto variants = co_await std::move(reading);
    for (const auto& line : lines) {
        if (line.orderableType != OrderableTypeEnum::variant || line.parentOrderableId) continue;
        const auto id = lineCatalogueId(line);
        if (id && variants.contains(*id)) co_return true;
    }
    if (!customerId || customerId->empty()) co_return false;
    auto checking = _c.memberships->hasActiveMembership(_c.clock->nowMicros(), *customerId);
    co_return co_await std::move(checking);
}

QCoro::Task<std::optional<ReconcileMembershipDiscountUseCase::Plan>> ReconcileMembershipDiscountUseCase::pick(
    std::string orderId, const OrderWithDetails& order, std::vector<std::int64_t> membershipDiscountIds,
    std::optional<std::string> customerId) {
    auto readingLines = _c.lines->getOrderablesByOrderId(orderId);
    std::vector<OrderableModel> lines = co_await std::move(readingLines);
    std::erase_if(lines, [](const OrderableModel& line) { return line.deletedAt.has_value(); });
    auto readingOffers = _c.rules->getBxgyDiscountIds();
    const auto offers = co_await std::move(readingOffers);
    auto readingExclusions = _c.exclusions->exclusions();
    const DiscountExclusions exclusions = co_await std::move(readingExclusions);

    const auto requisiteLines = membershipLiveCartLines(lines, exclusions, [&offers](const OrderableModel& line) {
        return line.discountType != DiscountTypeEnum::buyXGetY && !(line.discountId && offers.contains(*line.discountId));
    });

    const std::set<std::int64_t> idSet(membershipDiscountIds.begin(), membershipDiscountIds.end());
    std::shared_ptr<const DiscountApplicationsDataProvider> provider = _c.applications->getProvider();
    auto readingApps = _c.database->read([](db::Executor& executor, const auto& provider,
                                            const auto& orderId) { return provider->getForOrder(executor, orderId); },
                                         provider, orderId);
    auto applications = co_await std::move(readingApps);
    std::vector<db::DiscountApplication> current;
    for (auto& application : applications) {
        if (isMembershipDiscountApplication(application, idSet)) current.push_back(std::move(application));
    }

    auto checkingRemoved = isMembershipRemoved(orderId);
    if (co_await std::move(checkingRemoved)) {
        if (current.empty()) co_return std::nullopt;
        co_return Plan{std::nullopt, [](const OrderableModel&) { return false; }, std::move(current), std::move(lines)};
    }
    // An order that no longer qualifies (the membership product left the sale, another
    // customer) loses the membership discount it holds.
    auto qualifying = canMembershipDiscountApply(customerId, requisiteLines);
    if (!co_await std::move(qualifying)) {
        if (current.empty()) co_return std::nullopt;
        co_return Plan{std::nullopt, [](const OrderableModel&) { return false; }, std::move(current), std::move(lines)};
    }

    const auto totals = OrderMoneyViews(order, *_c.calculator, *_c.vats).totals();
    std::int64_t spend = totals.total - totals.chargesDue;
    for (const auto& application : current) spend += application.totalAllocatedAmount.value_or(0);

    auto building = _c.lineFilter->build();
    OrderDiscountLineFilter::Predicate combines = co_await std::move(building);
    auto discountable = membershipLiveCartLines(lines, exclusions, combines);
    auto choosing = _c.selector->pickBest(membershipDiscountIds, customerId, requisiteLines, spend,
                                          std::move(discountable));
    auto chosen = co_await std::move(choosing);
    co_return Plan{std::move(chosen), std::move(combines), std::move(current), std::move(lines)};
}

QCoro::Task<void> ReconcileMembershipDiscountUseCase::call(std::string orderId) {
    auto readingIds = membershipDiscountIds();
    const auto ids = co_await std::move(readingIds);
    if (ids.empty()) co_return;
    auto reading = readOrder(orderId);
    const auto order = co_await std::move(reading);
    if (!order || isPaidOrCompleted(*order)) co_return;
    auto readingPayments = _c.payments->getTransactionsByOrder(orderId);
    const auto payments = co_await std::move(readingPayments);
    if (!payments.empty()) co_return;

    auto picking = pick(orderId, *order, ids, order->order.userId);
    auto plan = co_await std::move(picking);
    if (!plan) co_return;

    if (plan->currentApps.size() <= 1) {
        if (!plan->chosen && plan->currentApps.empty()) co_return;
        if (plan->chosen && plan->currentApps.size() == 1 &&
            plan->chosen->discount.id == plan->currentApps.front().discountId) {
            std::vector<OrderableModel> touched;
            for (const auto& line : plan->orderables) {
                if (!plan->combines || plan->combines(line)) touched.push_back(line);
            }
            auto checking = _c.checker->matchesCurrent(*plan->chosen, plan->currentApps.front(), orderId,
                                                       std::move(touched));
            if (co_await std::move(checking)) co_return;
        }
    }

    std::vector<std::string> liveIds;
    for (const auto& line : plan->orderables) {
        if (line.id) liveIds.push_back(*line.id);
    }
    std::set<std::string> paidIds;
    if (!liveIds.empty()) {
        auto readingPaid = _c.paidLines->getPaidOrderableIds(std::move(liveIds));
        paidIds = co_await std::move(readingPaid);
    }
    auto readingExclusions = _c.exclusions->exclusions();
    const DiscountExclusions exclusions = co_await std::move(readingExclusions);
    DiscountApplicationsWriter::Scope scope = _c.writer->scope();
    MembershipWrite write{_c.writer,          _c.requests, std::move(scope), std::move(*plan), orderId,
                          std::move(paidIds), exclusions,  _c.totals->inJob()};
    auto job = _c.database->transaction(db::WriteContext{}, &MembershipWrite::run, std::move(write));
    co_await std::move(job);
}

QCoro::Task<bool> ReconcileMembershipDiscountUseCase::wouldChange(std::optional<catalogue::PricingCustomer> customer,
                                                                  std::string orderId) {
    auto readingIds = membershipDiscountIds();
    const auto ids = co_await std::move(readingIds);
    if (ids.empty()) co_return false;
    auto reading = readOrder(orderId);
    const auto order = co_await std::move(reading);
    if (!order) co_return false;
    const std::optional<std::string> customerId = customer ? customer->userId : order->order.userId;
    auto picking = pick(orderId, *order, ids, customerId);
    const auto plan = co_await std::move(picking);
    if (!plan) co_return false;
    const std::optional<std::int64_t> chosen = plan->chosen ? plan->chosen->discount.id : std::nullopt;
    const std::optional<std::int64_t> current =
        plan->currentApps.empty() ? std::nullopt : plan->currentApps.front().discountId;
    co_return chosen != current;
}

}  // namespace brelo::ordering
