#include "app/components/pay_button/pay_button_view_model.h"

#include "app/utils/spawn.h"

namespace brelo {

bool negativeTotalBarred(const PayButtonFacts& facts) {
    return facts.hasOrder && facts.totalMinor < 0 && !facts.refundPayoutAllowed;
}

bool payActionBlocked(const PayButtonFacts& facts) {
    if (!facts.enablePay || !facts.hasOrder || facts.cancelledOrDeleted || facts.lineCount == 0 ||
        negativeTotalBarred(facts)) {
        return true;
    }
    if (!facts.satellite) return false;
    // A satellite pays only with the switch on, and not while offline.
    if (facts.slavePaymentEnabled != true) return true;
    return facts.offline;
}

PayButtonViewModel::PayButtonViewModel(QObject* parent)
    : PayButtonViewModel(std::make_shared<EmptySalePayButtonState>(), std::make_shared<PayButtonCheckout>(), parent) {}

PayButtonViewModel::PayButtonViewModel(std::shared_ptr<PayButtonSaleState> sale,
                                       std::shared_ptr<PayButtonCheckout> checkout, QObject* parent)
    : QObject(parent), _sale(std::move(sale)), _checkout(std::move(checkout)) {
    _facts = _sale->current();
    _sale->setListener([this] { refresh(); });
}

PayButtonViewModel::~PayButtonViewModel() {
    *_alive = false;
    _sale->setListener(nullptr);
}

void PayButtonViewModel::refresh() {
    const PayButtonFacts next = _sale->current();
    const PayButtonFacts& was = _facts;
    // The sale rebuilds the button only when what it shows or allows moved; connectivity
    // and the printer always do.
    const bool saleMoved = next.enablePay != was.enablePay || next.lineCount != was.lineCount ||
                           next.totalMinor != was.totalMinor || next.totalText != was.totalText ||
                           next.hasOrder != was.hasOrder;
    const bool tillMoved = next.offline != was.offline || next.receiptPrinterIsFiscal != was.receiptPrinterIsFiscal ||
                           next.satellite != was.satellite || next.slavePaymentEnabled != was.slavePaymentEnabled ||
                           next.refundPayoutAllowed != was.refundPayoutAllowed ||
                           next.cancelledOrDeleted != was.cancelledOrDeleted;
    if (!saleMoved && !tillMoved) {
        // Facts not shown still follow (the order id, charges, loading).
        _facts.orderId = next.orderId;
        _facts.hasCharges = next.hasCharges;
        _facts.isLoading = next.isLoading;
        return;
    }
    _facts = next;
    Q_EMIT changed();
}

QCoro::Task<void> PayButtonViewModel::handleTap() {
    if (!payEnabled()) co_return;
    auto alive = _alive;
    const PayButtonFacts facts = _sale->current();
    if (facts.hasOrder && !facts.isLoading && !negativeTotalBarred(facts)) {
        auto checkout = _checkout;
        if (facts.hasCharges) {
            auto refusal = checkout->refuseFiscalChargesPayment(facts);
            const bool refused = co_await std::move(refusal);
            if (refused || !*alive) co_return;
        }
        const auto breaches = checkout->fiscalCapBreaches(facts);
        if (!breaches.empty()) {
            auto confirmation = checkout->confirmFiscalCap(breaches);
            const bool confirmed = co_await std::move(confirmation);
            if (!confirmed || !*alive) co_return;
        }
        Q_EMIT pressed();
        if (!*alive) co_return;
        checkout->prepareLoyaltyBalance(facts.orderId);
        checkout->openPayScreen();
        co_return;
    }
    Q_EMIT pressed();
}

void PayButtonViewModel::press() {
    spawn(handleTap(), "pay button");
}

}  // namespace brelo
