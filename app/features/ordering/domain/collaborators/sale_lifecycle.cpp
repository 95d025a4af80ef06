#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"

namespace brelo::ordering {

std::string toString(SaleLifecycleSignal signal) {
    switch (signal) {
    case SaleLifecycleSignal::newSaleStarted: return "SaleLifecycleSignal.newSaleStarted";
    case SaleLifecycleSignal::paymentTaken: return "SaleLifecycleSignal.paymentTaken";
    }
    return "SaleLifecycleSignal.newSaleStarted";
}

void SaleLifecycle::newSaleStarted() { publish(SaleLifecycleSignal::newSaleStarted); }

void SaleLifecycle::paymentTaken(bool remainingAmountZero, std::string orderId) {
    _remainingAmountZero = remainingAmountZero;
    _paidOrderId = std::move(orderId);
    publish(SaleLifecycleSignal::paymentTaken);
}

void SaleLifecycle::close() {
    _closed = true;
    _pending.clear();
    _listeners.clear();
}

void SaleLifecycle::publish(SaleLifecycleSignal signal) {
    if (_closed) return;
    _pending.push_back(signal);
    if (_publishing) return;  // the running delivery takes it after the current signal
    _publishing = true;
    try {
        while (!_pending.empty() && !_closed) {
            const SaleLifecycleSignal next = _pending.front();
            _pending.pop_front();
            _listeners.notify(next);
        }
    } catch (...) {
        _pending.clear();
        _publishing = false;
        throw;
    }
    _pending.clear();
    _publishing = false;
}

}  // namespace brelo::ordering
