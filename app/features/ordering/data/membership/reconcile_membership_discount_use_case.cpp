#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discounts_dao.h"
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

MembershipDiscountSelector::MembershipDiscountSelector(std::shared_ptr<OrderableQuantityScale> scale)
    : _scale(std::move(scale)) {}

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

std::optional<MembershipDiscountCandidate> MembershipDiscountSelector::pickBestIn(
    db::Executor& executor, const std::vector<std::int64_t>& membershipDiscountIds,
    const std::optional<std::string>& customerId, const std::vector<OrderableModel>& requisiteLines,
    std::int64_t spend, const std::vector<OrderableModel>& discountableLines, std::int64_t nowMicros) const {
    std::vector<OrderableModel> membershipLines;
    for (const auto& line : discountableLines) {
        if (receivesMembershipDiscount(line)) membershipLines.push_back(line);
    }
    std::map<std::int64_t, pricing_storage::DiscountModel> byId;
    if (!membershipDiscountIds.empty()) {
        for (auto& discount : pricing_storage::DiscountsDao::getDiscountsByIds(executor, membershipDiscountIds)) {
            if (discount.id) byId.emplace(*discount.id, std::move(discount));
        }
    }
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
    const std::vector<bool> satisfied =
        DiscountRequisiteEvaluator::satisfiedEachIn(executor, customerId, pricedIds, requisiteLines, nowMicros);

    std::vector<const pricing_storage::DiscountModel*> reaching;
    for (std::size_t i = 0; i < priced.size(); ++i) {
        if (satisfied[i] && spend >= priced[i]->minimumAmount.value_or(0)) reaching.push_back(priced[i]);
    }
    std::vector<std::int64_t> reachingIds;
    for (const auto* discount : reaching) reachingIds.push_back(*discount->id);
    auto eligibilities = GetDiscountEligibilityFromOrderablesUseCase::callEachIn(executor, reachingIds, membershipLines);

    std::vector<MembershipDiscountCandidate> candidates;
    for (std::size_t i = 0; i < reaching.size(); ++i) {
        const auto& discount = *reaching[i];
        const std::int64_t saving =
            membershipSavingMinor(discount, eligibleBaseMinor(membershipLines, eligibilities[i]));
        if (saving < 1) continue;
        candidates.push_back({discount, std::move(eligibilities[i]), saving});
    }
    return bestMembershipCandidate(std::move(candidates));
}

// ---- the current application

MembershipDiscountIdempotencyChecker::MembershipDiscountIdempotencyChecker(
    std::shared_ptr<LegacyDiscountWriteRequestBuilder> requests, std::shared_ptr<OrderableQuantityScale> scale)
    : _requests(std::move(requests)), _scale(std::move(scale)) {}

bool MembershipDiscountIdempotencyChecker::matchesCurrentIn(db::Executor& executor,
                                                            const DiscountAllocationsDataProvider& allocations,
                                                            const MembershipDiscountCandidate& candidate,
                                                            const db::DiscountApplication& current,
                                                            const std::string& orderId,
                                                            const std::vector<OrderableModel>& lines) const {
    std::vector<OrderableModel> receiving;
    for (const auto& line : lines) {
        if (receivesMembershipDiscount(line)) receiving.push_back(line);
    }
    const auto request = _requests->build(candidate.discount, candidate.eligibility, orderId, receiving);
    if (!request) return false;
    std::map<std::string, std::int64_t> expected;
    std::vector<std::string> order;
    for (const auto& target : request->targets()) {
        if (!expected.contains(target.orderableId)) order.push_back(target.orderableId);
        expected[target.orderableId] += target.amount;
    }

    // The allocations on a line are read only where the application's own share differs from
    // the fresh one (the clamp against the line's other discounts decides there).
    std::map<std::string, std::int64_t> stored;
    for (const auto& allocation : allocations.getForApplication(executor, current.id)) {
        if (allocation.allocatableId) stored[*allocation.allocatableId] += allocation.amount.value_or(0);
    }
    if (stored.size() != expected.size()) return false;
    for (const auto& [lineId, amount] : stored) {
        if (!expected.contains(lineId)) return false;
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
        for (const auto& allocation : allocations.getForOrderable(executor, lineId)) {
            if (allocation.discountApplicationId != current.id && allocation.allocatableType == "orderable") {
                others += allocation.amount.value_or(0);
            }
        }
        const std::int64_t room = subtotal - others;
        const std::int64_t clamped = subtotal > 0 && room > 0 ? std::min(want, room) : 0;
        if (have != clamped) return false;
    }
    return true;
}

// ---- reconciling

struct ReconcileMembershipDiscountUseCase::Inputs::Stores {
    std::shared_ptr<const OrderDataProvider> orders;
    ConvertToOrderWithDetailsUseCase::InJob details;
    DiscountApplicationsWriter::Scope scope;
    DiscountExclusionPolicy::InJob exclusions;
    std::shared_ptr<const VatCacheState> vats;
};

// One reconciliation's writes, inside the caller's transaction.
struct ReconcileMembershipDiscountUseCase::MembershipWrite {
    const DiscountApplicationsWriter& writer;
    const LegacyDiscountWriteRequestBuilder& requests;
    const DiscountApplicationsWriter::Scope& scope;
    const Plan& plan;
    const std::string& orderId;
    const std::set<std::string>& paidIds;

    std::vector<OrderableModel> receiving(std::vector<OrderableModel> lines) const {
        std::erase_if(lines, [this](const OrderableModel& line) {
            return line.deletedAt || DiscountExclusionPolicy::isExcluded(line, plan.exclusions) ||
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
            const auto request = requests.build(plan.chosen->discount, plan.chosen->eligibility, orderId, lines, paidIds);
            if (!ownColumns && request &&
                writer.rewriteInPlace(executor, scope, plan.currentApps.front(), *request, &orderLines)) {
                return;
            }
        }
        for (const auto& application : plan.currentApps) writer.remove(executor, scope, application.id);
        if (!plan.chosen) return;
        const auto lines = receiving(scope.orderables->getOrderablesByOrderId(executor, orderId, false));
        const auto request = requests.build(plan.chosen->discount, plan.chosen->eligibility, orderId, lines, paidIds);
        if (request) writer.apply(executor, scope, *request, /*preserveExisting=*/true);
    }
};

ReconcileMembershipDiscountUseCase::ReconcileMembershipDiscountUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

ReconcileMembershipDiscountUseCase::Inputs ReconcileMembershipDiscountUseCase::prepare(std::string orderId) const {
    auto stores = std::make_shared<Inputs::Stores>();
    stores->orders = _c.orders->orderDataSource();
    stores->details = _c.details->inJob();
    stores->scope = _c.writer->scope();
    stores->exclusions = _c.exclusions->inJob();
    stores->vats = _c.vats->snapshot();
    return Inputs{std::move(orderId), _c.clock->nowMicros(), std::move(stores)};
}

std::optional<OrderWithDetails> ReconcileMembershipDiscountUseCase::readOrder(db::Executor& executor,
                                                                              const Inputs& inputs) const {
    const auto row = inputs.stores->orders->getOrderByOrderId(executor, inputs.orderId);
    if (!row) return std::nullopt;
    return inputs.stores->details.call(executor, *row);
}

bool ReconcileMembershipDiscountUseCase::isPaidOrCompleted(const OrderWithDetails& order) {
    const auto& row = order.order;
    if (row.paymentStatus == db::PaymentStatusEnum::paid || row.paymentStatus == db::PaymentStatusEnum::partiallyPaid) {
        return true;
    }
    return row.status == db::OrderStatusEnum::completed || row.status == db::OrderStatusEnum::cancelled ||
           row.status == db::OrderStatusEnum::refunded;
}

namespace {

std::vector<std::int64_t> membershipDiscountIdsIn(db::Executor& executor) {
    const auto ids = pricing_storage::MembershipsDao::getAllAutomaticMembershipDiscountIds(executor);
    return std::vector<std::int64_t>(ids.begin(), ids.end());
}

bool membershipRemovedIn(db::Executor& executor, const std::string& orderId) {
    const auto removals = db::daos::LocalOrderDiscountRemovalsDao::getForOrder(executor, orderId);
    return std::any_of(removals.begin(), removals.end(), [](const db::LocalOrderDiscountRemoval& removal) {
        return removal.kind == db::AutomaticDiscountKind::membership;
    });
}

// A membership product on the sale, or a customer with a live membership.
bool membershipDiscountCanApplyIn(db::Executor& executor, const std::optional<std::string>& customerId,
                                  const std::vector<OrderableModel>& lines, std::int64_t nowMicros) {
    const auto variants = pricing_storage::MembershipsDao::getMembershipVariantIds(executor);
    for (const auto& line : lines) {
        if (line.orderableType != OrderableTypeEnum::variant || line.parentOrderableId) continue;
        const auto id = lineCatalogueId(line);
        if (id && variants.contains(*id)) return true;
    }
    if (!customerId || customerId->empty()) return false;
    return pricing_storage::MembershipsDao::hasActiveMembership(executor, nowMicros, *customerId);
}

}  // namespace

std::optional<ReconcileMembershipDiscountUseCase::Plan> ReconcileMembershipDiscountUseCase::pick(
    db::Executor& executor, const Inputs& inputs, const OrderWithDetails& order,
    const std::vector<std::int64_t>& membershipDiscountIds, const std::optional<std::string>& customerId) const {
    const Inputs::Stores& stores = *inputs.stores;
    const std::string& orderId = inputs.orderId;
    std::vector<OrderableModel> lines = stores.scope.orderables->getOrderablesByOrderId(executor, orderId, false);
    std::erase_if(lines, [](const OrderableModel& line) { return line.deletedAt.has_value(); });
    const auto offers = pricing_storage::BxgyRulesDao::getBxgyDiscountIds(executor);
    DiscountExclusions exclusions = stores.exclusions.readIn(executor);

    const auto requisiteLines = membershipLiveCartLines(lines, exclusions, [&offers](const OrderableModel& line) {
        return line.discountType != DiscountTypeEnum::buyXGetY && !(line.discountId && offers.contains(*line.discountId));
    });

    const std::set<std::int64_t> idSet(membershipDiscountIds.begin(), membershipDiscountIds.end());
    std::vector<db::DiscountApplication> current;
    for (auto& application : stores.scope.applications->getForOrder(executor, orderId)) {
        if (isMembershipDiscountApplication(application, idSet)) current.push_back(std::move(application));
    }

    // A discount the cashier removed stays off; an order that no longer qualifies (the
    // membership product left the sale, another customer) loses the membership discount it
    // holds.
    if (membershipRemovedIn(executor, orderId) ||
        !membershipDiscountCanApplyIn(executor, customerId, requisiteLines, inputs.nowMicros)) {
        if (current.empty()) return std::nullopt;
        return Plan{std::nullopt, [](const OrderableModel&) { return false; }, std::move(current), std::move(lines),
                    std::move(exclusions)};
    }

    const auto totals = OrderMoneyViews(order, *_c.calculator, *stores.vats).totals();
    std::int64_t spend = totals.total - totals.chargesDue;
    for (const auto& application : current) spend += application.totalAllocatedAmount.value_or(0);

    OrderDiscountLineFilter::Predicate combines = OrderDiscountLineFilter::buildIn(executor);
    const auto discountable = membershipLiveCartLines(lines, exclusions, combines);
    auto chosen = _c.selector->pickBestIn(executor, membershipDiscountIds, customerId, requisiteLines, spend,
                                          discountable, inputs.nowMicros);
    return Plan{std::move(chosen), std::move(combines), std::move(current), std::move(lines), std::move(exclusions)};
}

bool ReconcileMembershipDiscountUseCase::runIn(db::Executor& executor, const Inputs& inputs) const {
    const Inputs::Stores& stores = *inputs.stores;
    const std::string& orderId = inputs.orderId;
    const auto ids = membershipDiscountIdsIn(executor);
    if (ids.empty()) return false;
    const auto order = readOrder(executor, inputs);
    if (!order || isPaidOrCompleted(*order)) return false;
    if (!OrderPaymentReads::transactionsByOrder(executor, orderId).empty()) return false;

    const auto plan = pick(executor, inputs, *order, ids, order->order.userId);
    if (!plan) return false;

    if (plan->currentApps.size() <= 1) {
        if (!plan->chosen && plan->currentApps.empty()) return false;
        if (plan->chosen && plan->currentApps.size() == 1 &&
            plan->chosen->discount.id == plan->currentApps.front().discountId) {
            std::vector<OrderableModel> touched;
            for (const auto& line : plan->orderables) {
                if (!plan->combines || plan->combines(line)) touched.push_back(line);
            }
            if (_c.checker->matchesCurrentIn(executor, *stores.scope.allocations, *plan->chosen,
                                             plan->currentApps.front(), orderId, touched)) {
                return false;
            }
        }
    }

    std::vector<std::string> liveIds;
    for (const auto& line : plan->orderables) {
        if (line.id) liveIds.push_back(*line.id);
    }
    std::set<std::string> paidIds;
    if (!liveIds.empty()) paidIds = TransactionOrderablesDao::getPaidOrderableIds(executor, liveIds);
    const MembershipWrite write{*_c.writer, *_c.requests, stores.scope, *plan, orderId, paidIds};
    write.write(executor);
    return true;
}

namespace {

// One reconciliation and, when it wrote, the order's totals, in one transaction: a failure at
// any of them leaves the discounts and the stored totals as they were.
void reconcileMembershipAndStoreTotals(db::Executor& executor, const ReconcileMembershipDiscountUseCase* useCase,
                                       const ReconcileMembershipDiscountUseCase::Inputs& inputs,
                                       const OrderTotalsStore& totals) {
    if (useCase->runIn(executor, inputs)) totals.storeByIdIn(executor, inputs.orderId);
}

}  // namespace

QCoro::Task<void> ReconcileMembershipDiscountUseCase::call(std::string orderId) {
    const ReconcileMembershipDiscountUseCase* self = this;
    auto job = _c.database->transaction(db::WriteContext{}, &reconcileMembershipAndStoreTotals, self,
                                        prepare(std::move(orderId)), _c.totals->inJob());
    co_await std::move(job);
}

bool ReconcileMembershipDiscountUseCase::wouldChangeIn(db::Executor& executor,
                                                       const ReconcileMembershipDiscountUseCase* useCase,
                                                       const Inputs& inputs,
                                                       const std::optional<catalogue::PricingCustomer>& customer) {
    const auto ids = membershipDiscountIdsIn(executor);
    if (ids.empty()) return false;
    const auto order = useCase->readOrder(executor, inputs);
    if (!order) return false;
    const std::optional<std::string> customerId = customer ? customer->userId : order->order.userId;
    const auto plan = useCase->pick(executor, inputs, *order, ids, customerId);
    if (!plan) return false;
    const bool hasChosen = plan->chosen && plan->chosen->discount.id;
    const std::int64_t chosen = hasChosen ? *plan->chosen->discount.id : 0;
    const bool hasCurrent = !plan->currentApps.empty() && plan->currentApps.front().discountId;
    const std::int64_t current = hasCurrent ? *plan->currentApps.front().discountId : 0;
    return hasChosen != hasCurrent || chosen != current;
}

QCoro::Task<bool> ReconcileMembershipDiscountUseCase::wouldChange(std::optional<catalogue::PricingCustomer> customer,
                                                                  std::string orderId) {
    const ReconcileMembershipDiscountUseCase* self = this;
    auto reading = _c.database->read(&wouldChangeIn, self, prepare(std::move(orderId)), std::move(customer));
    co_return co_await std::move(reading);
}

}  // namespace brelo::ordering
