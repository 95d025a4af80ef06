#pragma once

// The sale state machine's handlers of lines entering the sale: menu items and product variants
// (replacing an edited line when they stand for one), voids of lines already sent to
// production, refund fees and tips.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering {

class AddMenuItemUseCase;
class AddProductVariantUseCase;
class AddRefundFeeUseCase;
class AddTipUseCase;
class CalculateDiscountUseCase;
class DeleteOrderableUseCase;
class RemoveProcessedMenuItemUseCase;
namespace order_lines {
class OrderableRepository;
}

class LineAdditionHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise). `orderables` and
    // `deleteOrderable` read and delete the line a new one replaces.
    LineAdditionHandlers(std::shared_ptr<AddMenuItemUseCase> addMenuItem,
                         std::shared_ptr<AddProductVariantUseCase> addProductVariant,
                         std::shared_ptr<RemoveProcessedMenuItemUseCase> removeProcessedMenuItem,
                         std::shared_ptr<AddRefundFeeUseCase> addRefundFee, std::shared_ptr<AddTipUseCase> addTip,
                         std::shared_ptr<CalculateDiscountUseCase> calculateDiscount,
                         std::shared_ptr<order_lines::OrderableRepository> orderables,
                         std::shared_ptr<DeleteOrderableUseCase> deleteOrderable);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onAddMenuItem(OrderBloc& bloc, const OrderAddMenuItem& event, Emitter& emit);
    QCoro::Task<void> onAddProductVariant(OrderBloc& bloc, const OrderAddProductVariant& event, Emitter& emit);
    // Deletes the line a new one replaces, unless it is a locked return line, gone or already
    // sent to production.
    QCoro::Task<void> removeReplacedLine(OrderBloc& bloc, std::optional<std::string> replacedId, Emitter& emit);
    QCoro::Task<void> onRemoveProcessedMenuItem(OrderBloc& bloc, const RemoveProcessedMenuItemRequested& event,
                                                Emitter& emit);
    QCoro::Task<void> onAddRefundFee(OrderBloc& bloc, const OrderAddRefundFee& event, Emitter& emit);
    QCoro::Task<void> onAddTip(OrderBloc& bloc, const OrderAddTipToOrder& event, Emitter& emit);

    std::shared_ptr<AddMenuItemUseCase> _addMenuItem;
    std::shared_ptr<AddProductVariantUseCase> _addProductVariant;
    std::shared_ptr<RemoveProcessedMenuItemUseCase> _removeProcessedMenuItem;
    std::shared_ptr<AddRefundFeeUseCase> _addRefundFee;
    std::shared_ptr<AddTipUseCase> _addTip;
    std::shared_ptr<CalculateDiscountUseCase> _calculateDiscount;
    std::shared_ptr<order_lines::OrderableRepository> _orderables;
    std::shared_ptr<DeleteOrderableUseCase> _deleteOrderable;
};

}  // namespace brelo::ordering
