#include "app/features/pricing_storage/data/discount_limit_approvals_dao.h"

#include "app/database/daos/dao_support.h"

#include <set>

namespace brelo::pricing_storage {

std::vector<db::DiscountLimitApproval> DiscountLimitApprovalsDao::getForOrder(db::Executor& executor,
                                                                              const std::string& orderId) {
    return db::select<db::DiscountLimitApprovalsTable>(executor, "\"order_id\" = ?1", {orderId});
}

void DiscountLimitApprovalsDao::insertNew(db::Executor& executor,
                                          const std::vector<db::DiscountLimitApproval>& approvals) {
    if (approvals.empty()) return;
    db::transaction(executor, [&approvals](db::Executor& tx) {
        std::vector<std::string> ids;
        ids.reserve(approvals.size());
        for (const auto& approval : approvals) ids.push_back(approval.id);
        std::set<std::string> stored;
        db::daos::forEachIdChunk(ids, [&](const std::vector<std::string>& chunk) {
            db::SqlArgs args;
            db::daos::bindAll(args, chunk);
            const db::Rows rows = tx.runSelect(
                "SELECT id FROM discount_limit_approvals WHERE id IN (" + db::daos::placeholders(chunk.size()) + ")",
                args);
            for (const auto& id : db::daos::optionalTexts(rows)) {
                if (id) stored.insert(*id);
            }
        });
        for (const auto& approval : approvals) {
            if (!stored.contains(approval.id)) db::insert(tx, approval);
        }
    });
}

}  // namespace brelo::pricing_storage
