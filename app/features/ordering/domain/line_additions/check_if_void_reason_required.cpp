#include "app/features/ordering/domain/line_additions/check_if_void_reason_required.h"

#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"

#include <algorithm>
#include <string>
#include <utility>

namespace brelo::ordering {

CheckIfVoidReasonRequired::CheckIfVoidReasonRequired(std::shared_ptr<VoidTrashTable> trashTable)
    : _trashTable(std::move(trashTable)) {}

QCoro::Task<bool> CheckIfVoidReasonRequired::call(std::vector<order_storage::OrderableModel> lines) {
    if (lines.empty()) co_return false;
    std::vector<std::pair<std::string, std::int64_t>> voided;  // voided line id, voided quantity
    for (const auto& line : lines) {
        if (line.isRefund.value_or(0) != 1 || line.isProcessed.value_or(0) != 0 || !line.notes) continue;
        auto group = std::find_if(voided.begin(), voided.end(), [&](const auto& g) { return g.first == *line.notes; });
        if (group == voided.end()) {
            voided.emplace_back(*line.notes, line.quantity.value_or(0));
        } else {
            group->second += line.quantity.value_or(0);
        }
    }
    for (const auto& [id, quantity] : voided) {
        const auto target = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.id == id && line.isRefund.value_or(0) == 0;
        });
        if (target == lines.end() || quantity < 1) continue;
        auto resolve = _trashTable->trashTableIdFor(*target);
        if (co_await std::move(resolve)) co_return true;
    }
    co_return false;
}

}  // namespace brelo::ordering
