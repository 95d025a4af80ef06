// The limit notice as the sale state machine's toast.
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/price_list_limits/price_list_limit_planning.h"

namespace brelo::ordering {

void OrderToasts::showLimitSplitNotice(const LimitSplitResult& result) {
    const std::optional<RepriceNotice> notice = limitSplitNotice(result);
    if (!notice) return;
    show(OrderToast{notice->title, notice->message,
                    notice->type == RepriceNoticeType::warning ? OrderToastKind::warning : OrderToastKind::info, 6,
                    std::nullopt, {}});
}

}  // namespace brelo::ordering
