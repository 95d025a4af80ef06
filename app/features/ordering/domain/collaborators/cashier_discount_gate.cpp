#include "app/features/ordering/domain/collaborators/cashier_discount_gate.h"

#include "app/data/database_module.h"
#include "app/features/pricing_storage/data/discount_limit_approvals_dao.h"

namespace brelo::ordering {

IssuerOnlyCashierDiscountGate::IssuerOnlyCashierDiscountGate(std::shared_ptr<AppDatabase> database)
    : _database(std::move(database)) {}

QCoro::Task<CashierDiscountDecision> IssuerOnlyCashierDiscountGate::decide(DiscountAttribution attribution,
                                                                           CashierDiscountChange,
                                                                           std::string) {
    co_return CashierDiscountAllowed{DiscountAttribution{attribution.issuedByUserId, std::nullopt}, std::nullopt};
}

QCoro::Task<void> IssuerOnlyCashierDiscountGate::record(db::DiscountLimitApproval approval) {
    std::vector<db::DiscountLimitApproval> approvals{std::move(approval)};
    co_await _database->write(&pricing_storage::DiscountLimitApprovalsDao::insertNew, std::move(approvals));
}

}  // namespace brelo::ordering
