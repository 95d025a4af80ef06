#pragma once

// What adding lines asks of subsystems that come later, each with the answer the till gives
// until that subsystem provides its own.

#include "app/features/order_storage/domain/order_models.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace brelo::ordering {

// Whether this till may sell now. Throws (a till-session refusal) when it may not.
class SaleGate {
public:
    virtual ~SaleGate() = default;
    virtual void assertSaleAllowed() const = 0;
};

// Until till sessions are kept, selling is always allowed.
class OpenSaleGate final : public SaleGate {
public:
    void assertSaleAllowed() const override {}
};

// The trash table a voided line would go to, when the location keeps one.
class VoidTrashTable {
public:
    virtual ~VoidTrashTable() = default;
    virtual QCoro::Task<std::optional<std::string>> trashTableIdFor(order_storage::OrderableModel voidedLine) = 0;
};

// Until voids are routed to a trash table, no location has one.
class NoVoidTrashTable final : public VoidTrashTable {
public:
    QCoro::Task<std::optional<std::string>> trashTableIdFor(order_storage::OrderableModel) override {
        co_return std::nullopt;
    }
};

// The item code a total label was printed for: a scale prints the total price of an item sold
// per piece under a configured total prefix.
class TotalLabelFlags {
public:
    virtual ~TotalLabelFlags() = default;
    // The item code of the label, or none when the code is not a total label.
    virtual std::optional<std::string> scalePluOfTotal(const std::string& barcode) const = 0;
};

// Until the scale-label flags are configured, no code is a total label.
class NoTotalLabelFlags final : public TotalLabelFlags {
public:
    std::optional<std::string> scalePluOfTotal(const std::string&) const override { return std::nullopt; }
};

}  // namespace brelo::ordering
