#pragma once

// Taking discounts off an order: the cashier's custom order discount, and the removal markers
// by which automatic discounts (buy-X-get-Y offers, membership discounts) are switched off and
// on again for one order, behind the guard that decides who may do that.

#include "app/database/generated/enums.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class VatCacheState;
}  // namespace brelo

namespace brelo::pricing_storage {
class BxgyRulesDaoContract;
}

namespace brelo::db {
class Executor;
}

namespace brelo::order_storage {
class LocalOrderDiscountRemovalsDaoContract;
}

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class DiscountApplicationsWriter;
class DiscountRepository;
class OrderableDataProvider;
class DynamicDiscountApplicationsDataProvider;
class DynamicOrderableDataProvider;
class GetDiscountEligibilityFromOrderablesUseCase;
class OrderableQuantityScale;
class TransactionOrderableRepository;
struct CalculateVatUseCase;
using order_storage::OrderableModel;
class PaymentRepository;
class OrderTotalsStore;
class PersistOrderTotalsUseCase;
struct OrderWithDetails;

// The staff who hold a permission. The default knows nobody; staff sign-in provides the real
// holders.
class PermissionsRepository {
public:
    static constexpr const char* kRemoveAutomaticDiscount = "pos.order.automatic_discount.remove";
    virtual ~PermissionsRepository() = default;
    virtual QCoro::Task<std::set<std::string>> userIdsWithPermission(std::string permissionKey) = 0;
};

class NoPermissionHolders final : public PermissionsRepository {
public:
    QCoro::Task<std::set<std::string>> userIdsWithPermission(std::string) override { co_return {}; }
};

// The cashier's own order discount: no catalogue discount, code "CUSTOM", a value, spread over
// the order (not explicit), a percentage or an amount.
bool isCustomOrderDiscountApplication(const db::DiscountApplication& application);
// The applications shown as order discounts, order kept: spread over all lines, a percentage or
// an amount, allocating something or being the custom order discount.
std::vector<db::DiscountApplication> orderLevelDiscountApplications(
    const std::vector<db::DiscountApplication>& applications);

class CustomOrderDiscountRemover {
public:
    CustomOrderDiscountRemover(std::shared_ptr<AppDatabase> database,
                               std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
                               std::shared_ptr<const DiscountApplicationsWriter> writer);

    QCoro::Task<std::optional<db::DiscountApplication>> findForOrder(std::string orderId);
    QCoro::Task<void> drop(db::DiscountApplication application);
    // Whether one was found and removed.
    QCoro::Task<bool> removeForOrder(std::string orderId);
    // The same, and when one was removed the order's totals stored by `totals` in the same
    // transaction (the stored order is answered); none when there was nothing to remove.
    QCoro::Task<std::optional<OrderWithDetails>> removeForOrderAndStoreTotals(std::string orderId,
                                                                             OrderTotalsStore totals);

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const DynamicDiscountApplicationsDataProvider> _applications;
    std::shared_ptr<const DiscountApplicationsWriter> _writer;
};

class RemoveCustomOrderDiscountUseCase {
public:
    RemoveCustomOrderDiscountUseCase(std::shared_ptr<CustomOrderDiscountRemover> remover,
                                     std::shared_ptr<PersistOrderTotalsUseCase> totals);
    // The order with its totals stored again when a custom order discount was removed; none
    // otherwise (nothing recomputed). The removal and the totals commit together or not at all.
    QCoro::Task<std::optional<OrderWithDetails>> call(std::string orderId);

private:
    std::shared_ptr<CustomOrderDiscountRemover> _remover;
    std::shared_ptr<PersistOrderTotalsUseCase> _totals;
};

// Allows a change of automatic discounts to a holder of the permission on an unpaid order;
// refuses with AutomaticDiscountChangeRefusedException otherwise (lack of permission first).
class AutomaticDiscountChangeGuard {
public:
    AutomaticDiscountChangeGuard(std::shared_ptr<PermissionsRepository> permissions,
                                 std::shared_ptr<PaymentRepository> payments);
    QCoro::Task<void> check(std::string orderId, std::optional<std::string> userId);

private:
    std::shared_ptr<PermissionsRepository> _permissions;
    std::shared_ptr<PaymentRepository> _payments;
};

class RemoveAutomaticDiscountUseCase {
public:
    RemoveAutomaticDiscountUseCase(std::shared_ptr<AutomaticDiscountChangeGuard> guard,
                                   std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals);
    // Records the removal marker (once per order and discount).
    QCoro::Task<void> call(std::int64_t discountId, db::AutomaticDiscountKind kind, std::string orderId,
                           std::string title, std::optional<std::string> userId);

private:
    std::shared_ptr<AutomaticDiscountChangeGuard> _guard;
    std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> _removals;
};

class RestoreAutomaticDiscountUseCase {
public:
    RestoreAutomaticDiscountUseCase(std::shared_ptr<AutomaticDiscountChangeGuard> guard,
                                    std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals);
    // Deletes the order's removal markers of the discount.
    QCoro::Task<void> call(std::int64_t discountId, std::string orderId, std::optional<std::string> userId);

private:
    std::shared_ptr<AutomaticDiscountChangeGuard> _guard;
    std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> _removals;
};

// Takes the discount off the child lines of a line whose discount was reset. The default
// resets the add-ons under it to their own undiscounted prices; the child-line rules of the
// order lines take its place when they exist.
class ChildLineDiscountRemoval {
public:
    virtual ~ChildLineDiscountRemoval() = default;
    // Runs inside the caller's job, with the order-line store of the till's role.
    virtual void removeFromChildren(db::Executor& executor, const OrderableDataProvider& lines,
                                    const OrderableModel& parent) const = 0;
};

class ResetAddonDiscounts final : public ChildLineDiscountRemoval {
public:
    void removeFromChildren(db::Executor& executor, const OrderableDataProvider& lines,
                            const OrderableModel& parent) const override;
};

// Removes the fees hanging on a deleted discount line (the registry hands the order lines' fee
// removal).
class DiscountLineFeesRemoval {
public:
    virtual ~DiscountLineFeesRemoval() = default;
    virtual QCoro::Task<void> removeFeesFor(std::string orderableId) = 0;
    // The same inside the caller's job, with the order-line store of the till's role.
    virtual void removeFeesFor(db::Executor& executor, const OrderableDataProvider& lines,
                               const std::string& orderableId) const = 0;
};

// What removing discounts inside one job works with, taken on the GUI thread: the order-line,
// application and allocation stores of the till's role, the VAT rates and unit factors, and
// the collaborators of the removal. `prepare` of the use cases below makes one; their `...In`
// forms then run on the job's executor, inside the caller's transaction.
struct DiscountRemovalJob;

// Resets the own discount columns of the top-level lines a discount covered (not paid ones,
// not free gifts or offer rows) to their undiscounted prices, and their children with them.
class RemoveDiscountFromEligibleOrderablesUseCase {
public:
    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<const OrderableQuantityScale> scale;
        std::shared_ptr<const VatCacheState> vats;
        std::shared_ptr<const CalculateVatUseCase> vat;
        std::shared_ptr<const ChildLineDiscountRemoval> children;
    };
    explicit RemoveDiscountFromEligibleOrderablesUseCase(Collaborators collaborators);
    QCoro::Task<void> call(pricing_storage::DiscountEligibilityResult eligibility, std::vector<OrderableModel> lines);

    // The lines' stores, rates and factors; without the discount writer (that `...In` below
    // never needs it).
    std::shared_ptr<DiscountRemovalJob> prepare() const;
    static void callIn(db::Executor& executor, const DiscountRemovalJob& job,
                       const pricing_storage::DiscountEligibilityResult& eligibility,
                       const std::vector<OrderableModel>& lines);

private:
    Collaborators _c;
};

// Removes the discounts that the given lines stand for: the discount line itself, the columns
// of the lines it covered, its fees and its applications.
class RemoveDiscountAndEligibleDiscountUseCase {
public:
    struct Collaborators {
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<RemoveDiscountFromEligibleOrderablesUseCase> resetLines;
        std::shared_ptr<DiscountLineFeesRemoval> fees;
        std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
    };
    explicit RemoveDiscountAndEligibleDiscountUseCase(Collaborators collaborators);
    QCoro::Task<void> call(std::vector<OrderableModel> discountLines, std::vector<OrderableModel> allLines);

    std::shared_ptr<const DiscountRemovalJob> prepare() const;
    static void callIn(db::Executor& executor, const DiscountRemovalJob& job,
                       const std::vector<OrderableModel>& discountLines, const std::vector<OrderableModel>& allLines);

private:
    Collaborators _c;
};

// Every discount of an order except buy-X-get-Y offers; the totals are left to the caller.
// The order's lines and the offer discounts are read inside the job that clears them.
class ClearDiscountsForOrderUseCase {
public:
    explicit ClearDiscountsForOrderUseCase(std::shared_ptr<RemoveDiscountAndEligibleDiscountUseCase> remove);
    // One job in a transaction of its own.
    QCoro::Task<void> call(std::string orderId, bool includeCustomOrderDiscount = true);
    // As `call`; answers whether there was anything to clear.
    QCoro::Task<bool> clear(std::string orderId, bool includeCustomOrderDiscount = true);

    // Inside the caller's transaction (the writes of an addition, an edit, a void or a
    // delete): `prepare` on the GUI thread, `clearIn` in the job. Answers whether there was
    // anything to clear.
    std::shared_ptr<const DiscountRemovalJob> prepare() const;
    static bool clearIn(db::Executor& executor, const DiscountRemovalJob& job, const std::string& orderId,
                        bool includeCustomOrderDiscount = true);

private:
    std::shared_ptr<RemoveDiscountAndEligibleDiscountUseCase> _remove;
};

}  // namespace brelo::ordering
