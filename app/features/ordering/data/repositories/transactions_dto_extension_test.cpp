#include "app/features/ordering/data/repositories/date_time_type_converter.h"
#include "app/features/ordering/data/repositories/transactions_dto_extension.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

// 2024-05-01 12:30:45.678 UTC in microseconds.
constexpr std::int64_t kMayFirstMicros = 1'714'566'645'678'000;

TEST(DateTimeTypeConverterTest, WritesLocalTimeToTheSecondWithItsOffset) {
    const std::vector<std::tuple<QTimeZone, std::optional<std::int64_t>, std::optional<std::string>>> cases = {
        {QTimeZone(2 * 3600), kMayFirstMicros, "2024-05-01T14:30:45+02:00"},
        {QTimeZone::utc(), kMayFirstMicros, "2024-05-01T12:30:45+00:00"},
        {QTimeZone(-(3 * 3600 + 1800)), kMayFirstMicros, "2024-05-01T09:00:45-03:30"},
        {QTimeZone::utc(), -1, "1969-12-31T23:59:59+00:00"},
        {QTimeZone(2 * 3600), std::nullopt, std::nullopt},
    };
    for (const auto& [zone, micros, text] : cases)
        EXPECT_EQ(DateTimeTypeConverter(zone).toJson(micros), text) << micros.value_or(0);
}

TEST(DateTimeTypeConverterTest, ReadsIsoTextsAndAnswersAbsentForAnythingElse) {
    const DateTimeTypeConverter converter(QTimeZone(2 * 3600));
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::int64_t>>> cases = {
        {"2024-05-01T14:30:45+02:00", kMayFirstMicros - 678'000},
        {"2024-05-01T12:30:45.678Z", kMayFirstMicros},
        {"2024-05-01T14:30:45.678", kMayFirstMicros},
        {"not a date", std::nullopt},
        {"2024-13-01T10:00:00Z", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, micros] : cases) EXPECT_EQ(converter.fromJson(text), micros) << text.value_or("<absent>");
    EXPECT_EQ(converter.fromJson(converter.toJson(kMayFirstMicros)), kMayFirstMicros - 678'000) << "round trip";
}

TEST(TransactionsDtoExtensionTest, NoTransactionGivesNoEntity) {
    TransactionsDto dto;
    dto.cashPayment = db::CashPayment{};
    EXPECT_FALSE(TransactionsDtoExtension::toEntity(dto));
}

TEST(TransactionsDtoExtensionTest, ABareTransactionIsACashPurchaseWithZeroCash) {
    TransactionsDto dto;
    dto.transaction = db::Transaction{};
    dto.transaction->id = "t1";
    dto.transaction->amount = 123450;
    const auto entity = TransactionsDtoExtension::toEntity(dto);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->id, "t1");
    EXPECT_EQ(entity->paymentMethod, db::PaymentMethodEnum::cash);
    EXPECT_EQ(entity->type, db::TransactionTypeEnum::purchase);
    EXPECT_EQ(entity->amount, (CurrencyModel{123450, "European Union Euro", "1,234.50"}));
    EXPECT_EQ(entity->cashPayment, (TenderedPaymentResModel{CurrencyModel{0, "European Union Euro", "0.00"},
                                                            CurrencyModel{0, "European Union Euro", "0.00"},
                                                            std::nullopt}));
    EXPECT_EQ(entity->refundReceiptPayment, (RefundReceiptModel{"", ""}));
    EXPECT_FALSE(entity->customPaymentMethod);
    EXPECT_FALSE(entity->voucherCode);
    EXPECT_FALSE(entity->fiscalReceipt);
}

TEST(TransactionsDtoExtensionTest, CarriesEveryPartOfTheStoredPayment) {
    TransactionsDto dto;
    dto.transaction = db::Transaction{};
    dto.transaction->id = "t2";
    dto.transaction->paymentMethod = db::PaymentMethodEnum::card;
    dto.transaction->type = db::TransactionTypeEnum::refund;
    dto.transaction->amount = -500;
    dto.transaction->paymentMethodTypeId = 4;
    dto.transaction->createdAt = 10;
    dto.transaction->updatedAt = 20;
    dto.cashPayment = db::CashPayment{};
    dto.cashPayment->tendered = 2000;
    dto.cashPayment->change = 750;
    dto.cashPayment->drawerType = db::DrawerType::inlane;
    dto.refundReceiptPayment = db::RefundReceiptPayment{};
    dto.refundReceiptPayment->barcode = "RR-1";
    dto.refundReceiptPayment->type = "store_credit";
    dto.customPayment = db::CustomPayment{};
    dto.customPayment->transactionReference = "REF-9";
    dto.customPayment->customPaymentMethodId = 3;
    dto.fiscalReceipt = db::FiscalReceipt{};
    dto.fiscalReceipt->id = "fr1";

    const auto entity = TransactionsDtoExtension::toEntity(dto);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->paymentMethod, db::PaymentMethodEnum::card);
    EXPECT_EQ(entity->type, db::TransactionTypeEnum::refund);
    EXPECT_EQ(entity->amount.amount, -500);
    EXPECT_EQ(entity->amount.formatted, "-5.00");
    EXPECT_EQ(entity->paymentMethodTypeId, 4);
    EXPECT_EQ(entity->cashPayment.tendered.amount, 2000);
    EXPECT_EQ(entity->cashPayment.change.formatted, "7.50");
    EXPECT_EQ(entity->cashPayment.drawerType, db::DrawerType::inlane);
    EXPECT_EQ(entity->refundReceiptPayment, (RefundReceiptModel{"RR-1", "store_credit"}));
    EXPECT_EQ(entity->customPaymentMethod, (CustomPaymentMethodModel{"REF-9", 3}));
    EXPECT_EQ(entity->createdAt, 10);
    EXPECT_EQ(entity->updatedAt, 20);
    ASSERT_TRUE(entity->fiscalReceipt);
    EXPECT_EQ(entity->fiscalReceipt->id, "fr1");
}

}  // namespace
}  // namespace brelo::ordering
