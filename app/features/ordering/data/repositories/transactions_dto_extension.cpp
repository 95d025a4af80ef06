#include "app/features/ordering/data/repositories/transactions_dto_extension.h"

namespace brelo::ordering {

namespace {
// Amounts of stored payments are shown by their plain numeric text; the currency is the
// name of the only one the till takes.
CurrencyModel transactionCurrencyModelOf(const Money& money) {
    return CurrencyModel{.amount = money.minorUnitsAsInt(),
                         .currency = "European Union Euro",
                         .formatted = money.toNumericString()};
}
}  // namespace

Money TransactionsDto::amountMoney() const {
    return Money::fromMinorUnits(transaction ? transaction->amount : 0);
}

std::int64_t TransactionsDto::signedAmount() const {
    if (!transaction) return 0;
    if (transaction->type == db::TransactionTypeEnum::refund) return -transaction->amount;
    if (transaction->type == db::TransactionTypeEnum::adjustment) return 0;
    return transaction->amount;
}

Money TransactionsDto::tenderedAmountMoney() const {
    return Money::fromMinorUnits(cashPayment ? cashPayment->tendered.value_or(0) : 0);
}

Money TransactionsDto::changeAmountMoney() const {
    return Money::fromMinorUnits(cashPayment ? cashPayment->change.value_or(0) : 0);
}

std::optional<TransactionEntity> TransactionsDtoExtension::toEntity(const TransactionsDto& dto) {
    if (!dto.transaction) return std::nullopt;
    const db::Transaction& transaction = *dto.transaction;
    TransactionEntity entity;
    entity.id = transaction.id;
    entity.paymentMethod = transaction.paymentMethod.value_or(db::PaymentMethodEnum::cash);
    entity.type = transaction.type.value_or(db::TransactionTypeEnum::purchase);
    entity.paymentMethodTypeId = transaction.paymentMethodTypeId;
    entity.amount = transactionCurrencyModelOf(dto.amountMoney());
    entity.cashPayment.tendered = transactionCurrencyModelOf(dto.tenderedAmountMoney());
    entity.cashPayment.change = transactionCurrencyModelOf(dto.changeAmountMoney());
    if (dto.cashPayment) entity.cashPayment.drawerType = dto.cashPayment->drawerType;
    if (dto.refundReceiptPayment) {
        entity.refundReceiptPayment.barcode = dto.refundReceiptPayment->barcode;
        entity.refundReceiptPayment.type = dto.refundReceiptPayment->type;
    }
    if (dto.customPayment)
        entity.customPaymentMethod = CustomPaymentMethodModel{
            .transactionReference = dto.customPayment->transactionReference,
            .customPaymentId = dto.customPayment->customPaymentMethodId};
    entity.createdAt = transaction.createdAt;
    entity.updatedAt = transaction.updatedAt;
    entity.fiscalReceipt = dto.fiscalReceipt;
    return entity;
}

}  // namespace brelo::ordering
