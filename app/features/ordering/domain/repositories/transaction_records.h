#pragma once

// A stored payment as the payment storage hands it out (`TransactionsDto`: the transaction row
// with its fiscal receipt and its cash, refund-receipt and custom payments) and the recorded
// tender the pay screens hold (`TransactionEntity`), as far as the ordering feature fills them.
// When the payment subsystem's own records land, they replace these.

#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_payments.h"
#include "app/kernel/currency_model.h"
#include "app/kernel/money.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {

struct TransactionsDto {
    std::optional<db::Transaction> transaction;
    std::optional<db::FiscalReceipt> fiscalReceipt;
    std::optional<db::CashPayment> cashPayment;
    std::optional<db::RefundReceiptPayment> refundReceiptPayment;
    std::optional<db::CustomPayment> customPayment;

    // The euro amounts of the stored minor units; zero when the part is missing.
    Money amountMoney() const;
    Money tenderedAmountMoney() const;
    Money changeAmountMoney() const;
    // What the payment adds to the money paid on its order, in minor units: its amount, negated
    // for a refund, 0 for an adjustment or without a transaction.
    std::int64_t signedAmount() const;

    bool operator==(const TransactionsDto&) const = default;
};

// The cash part of a tender.
struct TenderedPaymentResModel {
    CurrencyModel tendered;
    CurrencyModel change;
    std::optional<db::DrawerType> drawerType;
    bool operator==(const TenderedPaymentResModel&) const = default;
};

// The refund-receipt part of a tender.
struct RefundReceiptModel {
    std::string barcode;
    std::string type;
    bool operator==(const RefundReceiptModel&) const = default;
};

// The custom-method part of a tender: the reference entered and the custom method's id.
struct CustomPaymentMethodModel {
    std::optional<std::string> transactionReference;
    std::optional<std::int64_t> customPaymentId;
    bool operator==(const CustomPaymentMethodModel&) const = default;
};

struct TransactionEntity {
    std::string id;
    db::PaymentMethodEnum paymentMethod = db::PaymentMethodEnum::cash;
    db::TransactionTypeEnum type = db::TransactionTypeEnum::purchase;
    CurrencyModel amount;
    std::optional<std::int64_t> paymentMethodTypeId;
    TenderedPaymentResModel cashPayment;
    RefundReceiptModel refundReceiptPayment;
    std::optional<CustomPaymentMethodModel> customPaymentMethod;
    // Never filled from a stored payment.
    std::optional<std::string> voucherCode;
    // Microseconds since the epoch (UTC).
    std::optional<std::int64_t> createdAt;
    std::optional<std::int64_t> updatedAt;
    std::optional<db::FiscalReceipt> fiscalReceipt;

    bool operator==(const TransactionEntity&) const = default;
};

}  // namespace brelo::ordering
