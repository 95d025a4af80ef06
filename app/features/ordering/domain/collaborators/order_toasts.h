#pragma once

// The short notices the sale state machine shows the cashier (warnings, limit and reprice
// notices). The shell's notification service shows them; until it is wired the registry holds
// `OrderToastsNotBuilt`, which shows nothing.

#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include <functional>
#include <optional>
#include <string>

namespace brelo::ordering {

enum class OrderToastKind { info, warning, error, success };

struct OrderToast {
    std::string title;
    std::string message;
    OrderToastKind kind = OrderToastKind::info;
    int seconds = 5;
    // An action button ("Undo") and what it does.
    std::optional<std::string> actionLabel;
    std::function<void()> action;
};

class OrderToasts {
public:
    virtual ~OrderToasts() = default;
    virtual void show(const OrderToast& toast) = 0;
    // The notice of what the price-list limits did, shown for 6 seconds; nothing when there is
    // nothing to tell.
    virtual void showLimitSplitNotice(const LimitSplitResult& result);
};

class OrderToastsNotBuilt final : public OrderToasts {
public:
    void show(const OrderToast&) override {}
};

}  // namespace brelo::ordering
