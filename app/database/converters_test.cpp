#include "app/database/converters.h"
#include "app/database/enum_parsers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace brelo::db {
namespace {

using ::testing::ElementsAre;

// The outcome of reading as text: the member's text form, "null", or "error: <message>".
template <typename C>
std::string readOutcome(const SqlValue& stored) {
    try {
        return C::text(C::read(stored));
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

struct ReadCase {
    std::string converter;
    std::function<std::string(const SqlValue&)> read;
    SqlValue stored;
    std::string expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.converter << "(" << sqlValueText(c.stored) << ")"; }

class EnumConverterReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(EnumConverterReadTest, ReadsByItsOwnRule) { EXPECT_EQ(GetParam().read(GetParam().stored), GetParam().expected); }

#define READ(C, stored, expected) ReadCase{#C, readOutcome<conv::C>, SqlValue{std::string(stored)}, expected}
#define READ_NULL(C, expected) ReadCase{#C, readOutcome<conv::C>, SqlValue{}, expected}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnumConverterReadTest,
    ::testing::Values(
        // upper / lower / exact, with null outcomes
        READ(OrderableDiscountTypeConverter, "fixed_amount", "DiscountTypeEnum.fixedAmount"),
        READ(OrderableDiscountTypeConverter, "FIXED_AMOUNT", "DiscountTypeEnum.fixedAmount"),
        READ(PayableTypeConverter, "order", "PayableTypeEnum.order"),
        READ(PayableTypeConverter, "ORDER", "PayableTypeEnum.order"),
        READ(PayableTypeConverter, "orders", "null"),
        READ(DeliveryTypeEnumConverter, "own_delivery", "DeliveryTypeEnum.own_delivery"),
        READ(DeliveryTypeEnumConverter, "TAKEAWAY", "null"),
        READ(DeliveryTypeEnumConverter, "Takeaway", "null"),
        READ_NULL(DeliveryTypeEnumConverter, "null"),
        READ(PaymentMethodTypeConverter, "cash_payment", "PaymentMethodTypeEnum.cashPayment"),
        READ(PaymentMethodTypeConverter, "CASH_PAYMENT", "null"),
        READ(PaymentMethodTypeConverter, "percentage", "null"),
        READ_NULL(OrderStatusTypeConverter, "null"),
        READ(OrderStatusTypeConverter, "out_for_delivery", "OrderStatusEnum.outForDelivery"),
        READ(GiftReceiptStateConverter, "Returned", "GiftReceiptStateEnum.returned"),
        READ(VoucherStateConverter, "partially_redeemed", "VoucherStateEnum.partiallyRedeemed"),
        READ(PrintFormatConverter, "ESCPOS", "PrintFormat.escpos"),
        // fallback members
        READ(SalesChannelTypeConverter, "online_store", "SalesChannelEnum.onlineStore"),
        READ(SalesChannelTypeConverter, "ONLINE STORE", "SalesChannelEnum.unknown"),
        READ(NavigationTabTypeConverter, "pickupboard", "NavigationTabType.pickupBoard"),
        READ(NavigationTabTypeConverter, "Register", "NavigationTabType.unknown"),
        READ(PosLayoutTileTypeConverter, "product", "PosLayoutTileType.product"),
        READ(PosLayoutTileTypeConverter, "PRODUCT", "PosLayoutTileType.blank_tile"),
        READ(SkuTypeConverter, "EAN", "SkuTypeEnum.ean"),
        READ(SkuTypeConverter, "ean", "SkuTypeEnum.custom"),
        // snake case rewritten for printer actions
        READ(PrinterActionTypeConverter, "print_sale", "PrinterActions.printSale"),
        READ(PrinterActionTypeConverter, "printSale", "PrinterActions.printSale"),
        READ(PrinterActionTypeConverter, "print_z_report", "PrinterActions.printZReport"),
        READ(PrinterActionTypeConverter, "Print_sale", "null"),
        READ(PrinterActionTypeConverter, "print__sale", "null"),
        READ(PrinterActionTypeConverter, "clear_", "null"),
        READ(PrinterActionTypeConverter, "clear", "PrinterActions.clear"),
        // errors
        READ(CurrenciesTypeConverter, "eur", "CurrencyEnum.euro"),
        READ(CurrenciesTypeConverter, "USD", "error: Invalid currency: USD"),
        READ(OrderTypeConverter, "refund", "OrderTypeEnum.refund"),
        READ(OrderTypeConverter, "sale", "error: Invalid order type: sale"),
        READ(CashableTypeConverter, "ORDER", "error: Invalid cashable type: ORDER"),
        READ(PricingTypeConverter, "MISCELLANEOUS_CHARGE", "PricingTypeEnum.misc"),
        READ(PricingTypeConverter, "misc", "error: Invalid pricing type: misc"),
        READ(TableStatusConverter, "PRE_BILL", "TableStatusEnum.preBill"),
        READ(TableStatusConverter, "occupied",
             "error: Invalid TableStatusEnum value from DB: occupied. Ensure backend sends valid statuses like "
             "UNOCCUPIED, OCCUPIED, SERVING, PRE_BILL."),
        READ(TableTypeConverter, "Table", "null"),
        ReadCase{"AutomaticDiscountKind by name", readOutcome<conv::AutomaticDiscountKindConverter>,
                 SqlValue{std::string("membership")}, "AutomaticDiscountKind.membership"},
        ReadCase{"LoyaltyConversionRequestStatus by name", readOutcome<conv::LoyaltyConversionRequestStatusConverter>,
                 SqlValue{std::string("acked_")}, "error: No LoyaltyConversionRequestStatus member named acked_"}));

TEST(EnumConverterWrite, WritesTheCodeInItsOwnCase) {
    EXPECT_EQ(conv::OrderableDiscountTypeConverter::write(DiscountTypeEnum::fixedAmount), SqlValue{"fixed_amount"});
    EXPECT_EQ(conv::DiscountTypeConverter::write(DiscountTypeEnum::fixedAmount), SqlValue{"FIXED_AMOUNT"});
    EXPECT_EQ(conv::PayableTypeConverter::write(PayableTypeEnum::order), SqlValue{"order"});
    EXPECT_EQ(conv::DeliveryTypeEnumConverter::write(DeliveryTypeEnum::own_delivery), SqlValue{"own_delivery"});
    EXPECT_EQ(conv::PrinterActionTypeConverter::write(PrinterActions::printSale), SqlValue{"printSale"});
    EXPECT_EQ(conv::PosLayoutTileTypeConverter::write(PosLayoutTileType::blank_tile), SqlValue{"blank_tile"});
    EXPECT_EQ(conv::CurrenciesTypeConverter::write(CurrencyEnum::euro), SqlValue{"EUR"});
    EXPECT_EQ(conv::PricingTypeConverter::write(PricingTypeEnum::misc), SqlValue{"miscellaneous_charge"});
    EXPECT_EQ(conv::OrderStatusTypeConverter::write(std::nullopt), SqlValue{});
    EXPECT_EQ(conv::LoyaltyConversionRequestKindConverter::write(LoyaltyConversionRequestKind::autoAck), SqlValue{"autoAck"});
}

TEST(EnumConverterHooks, UnknownSkuTypesAreReportedOncePerTextWhileReportingIsOn) {
    std::vector<std::string> reported;
    setUnknownSkuTypeReporter(nullptr);
    EXPECT_EQ(conv::SkuTypeConverter::read(SqlValue{"gtin-late"}), SkuTypeEnum::custom);
    auto previous = setUnknownSkuTypeReporter(
        [&](const std::string& message, const std::string& sku) { reported.push_back(message + " / " + sku); });
    conv::SkuTypeConverter::read(SqlValue{"gtin-late"});
    conv::SkuTypeConverter::read(SqlValue{"gtin-late"});
    conv::SkuTypeConverter::read(SqlValue{"qr-x"});
    setUnknownSkuTypeReporter(std::move(previous));
    EXPECT_THAT(reported, ElementsAre("Unknown sku code type, read as CUSTOM / gtin-late",
                                      "Unknown sku code type, read as CUSTOM / qr-x"));
}

TEST(EnumConverterHooks, AnUnknownTableTypeIsLoggedAsAnError) {
    std::vector<std::string> logged;
    auto previous = setConverterErrorLog([&](const std::string& m) { logged.push_back(m); });
    EXPECT_EQ(conv::TableTypeConverter::read(SqlValue{"Table"}), std::nullopt);
    EXPECT_EQ(conv::TableTypeConverter::read(SqlValue{"trash"}), TableTypeEnum::trash);
    setConverterErrorLog(std::move(previous));
    EXPECT_THAT(logged, ElementsAre("Invalid TableTypeEnum value from DB: Table"));
}

struct JsonCase {
    std::string name;
    std::function<std::string(const SqlValue&)> read;
    std::string stored;
    std::string expected;  // the value's text form (compact JSON) or "error: …"
};
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class JsonConverterReadTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonConverterReadTest, Reads) {
    auto outcome = GetParam().read(SqlValue{GetParam().stored});
    if (GetParam().expected.rfind("error", 0) == 0) {
        EXPECT_EQ(outcome.rfind("error", 0), 0u) << outcome;
    } else {
        EXPECT_EQ(outcome, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonConverterReadTest,
    ::testing::Values(
        JsonCase{"ListEmptyText", readOutcome<conv::ListStringConverter>, "", "[]"},
        JsonCase{"ListEmptyArray", readOutcome<conv::ListStringConverter>, "[]", "[]"},
        JsonCase{"ListTexts", readOutcome<conv::ListStringConverter>, R"(["a","b"])", R"(["a","b"])"},
        JsonCase{"ListNumber", readOutcome<conv::ListStringConverter>, "[1]", "error"},
        JsonCase{"ListNotJson", readOutcome<conv::ListStringConverter>, "[", "error"},
        JsonCase{"MapObject", readOutcome<conv::JsonMapConverter>, R"({"b":1,"a":2})", R"({"b":1,"a":2})"},
        JsonCase{"MapArray", readOutcome<conv::JsonMapConverter>, "[]", "error"},
        JsonCase{"AllocationsNotJson", readOutcome<conv::BxgyMovedAllocationListConverter>, "nope", "[]"},
        JsonCase{"AllocationsObject", readOutcome<conv::BxgyMovedAllocationListConverter>, R"({"id":"a"})", "[]"},
        JsonCase{"AllocationsSkipBad", readOutcome<conv::BxgyMovedAllocationListConverter>,
                 R"([{"id":"a","amount":1.5},{"id":"b","amount":2,"x":0},{"id":"c","amount":"3"},{"id":null,"amount":1},{"amount":4,"id":"d"}])",
                 R"([{"id":"b","amount":2},{"id":"d","amount":4}])"},
        JsonCase{"ChildrenSkipBad", readOutcome<conv::BxgyMovedChildListConverter>,
                 R"([{"id":"a","origin_id":"o"},{"id":"b"},7])", R"([{"id":"a","origin_id":"o"}])"},
        JsonCase{"AddonsSkipBad", readOutcome<conv::DefaultAddonSnapshotListConverter>,
                 R"([{"name":"Ice","id":"1"},{"id":2,"name":"x"}])", R"([{"id":"1","name":"Ice"}])"},
        JsonCase{"TemplateEmpty", readOutcome<conv::ReceiptTemplateConfigurationConverter>, "", R"({"header":[],"footer":[]})"},
        JsonCase{"TemplateArray", readOutcome<conv::ReceiptTemplateConfigurationConverter>, "[]", R"({"header":[],"footer":[]})"},
        JsonCase{"TemplateNoFooter", readOutcome<conv::ReceiptTemplateConfigurationConverter>, R"({"header":[{"t":1}]})",
                 R"({"header":[],"footer":[]})"},
        JsonCase{"TemplateFull", readOutcome<conv::ReceiptTemplateConfigurationConverter>,
                 R"({"footer":[{"f":1}],"after_totals":null,"header":[{"h":1}]})", R"({"header":[{"h":1}],"footer":[{"f":1}]})"}));

TEST(TimeConverter, StoresMicrosecondsAndShowsMillisecondsInJson) {
    EXPECT_EQ(conv::DateTimeEpochMicrosConverter::read(SqlValue{std::int64_t{0}}), 0);
    EXPECT_EQ(conv::DateTimeEpochMicrosConverter::write(1'700'000'000'000'001), SqlValue{std::int64_t{1'700'000'000'000'001}});
    EXPECT_EQ(conv::DateTimeEpochMicrosConverter::json(1'999), 1);
    EXPECT_EQ(conv::DateTimeEpochMicrosConverter::json(-1), -1);
}

TEST(JsonListConverters, WriteCompactObjectsWithKeysInOrder) {
    EXPECT_EQ(conv::BxgyMovedAllocationListConverter::write({{"a", 2}}), SqlValue{R"([{"id":"a","amount":2}])"});
    EXPECT_EQ(conv::BxgyMovedChildListConverter::write({{"a", "o"}}), SqlValue{R"([{"id":"a","origin_id":"o"}])"});
    EXPECT_EQ(conv::DefaultAddonSnapshotListConverter::write({{"1", "Ice"}}), SqlValue{R"([{"id":"1","name":"Ice"}])"});
    EXPECT_EQ(conv::ListStringConverter::write({"a", "b"}), SqlValue{R"(["a","b"])"});
    ReceiptTemplateConfiguration config;
    config.afterTotals.push_back({{"k", 1}});
    EXPECT_EQ(conv::ReceiptTemplateConfigurationConverter::write(config),
              SqlValue{R"({"header":[],"after_totals":[{"k":1}],"footer":[]})"});
}

TEST(EnumParsers, ReadRawTexts) {
    EXPECT_EQ(salesChannelFromRaw("Pos"), SalesChannelEnum::pos);
    EXPECT_EQ(salesChannelFromRaw("online_store"), SalesChannelEnum::onlineStore);
    EXPECT_EQ(salesChannelFromRaw("ONLINE STORE"), SalesChannelEnum::unknown);
    EXPECT_EQ(salesChannelFromRaw(""), SalesChannelEnum::unknown);
    EXPECT_EQ(orderStatusFromRaw("out_for_delivery"), OrderStatusEnum::outForDelivery);
    EXPECT_EQ(orderStatusFromRaw(""), std::nullopt);
    EXPECT_EQ(orderStatusFromRaw(std::nullopt), std::nullopt);
    EXPECT_EQ(paymentStatusFromRaw("partially_paid"), PaymentStatusEnum::partiallyPaid);
    EXPECT_EQ(stringToPaymentType("card"), PaymentMethodEnum::cash);
    EXPECT_EQ(stringToPaymentType("CARD"), PaymentMethodEnum::card);
    EXPECT_EQ(stringToPaymentType("SUMUP_TAP_TO_PAY"), PaymentMethodEnum::sumupTapToPay);
    EXPECT_EQ(navigationTabTypeFromJson("Pickupboard"), NavigationTabType::unknown);
    EXPECT_EQ(toolbarActionZoneFromString("secondary"), ToolbarActionZone::secondary);
    EXPECT_EQ(toolbarActionZoneFromString("Secondary"), ToolbarActionZone::primary);
    EXPECT_EQ(toolbarActionTypeFromString("set_as_takeaway"), ToolbarActionType::setAsTakeaway);
    EXPECT_EQ(taxonomySlugFromString("product-categories"), TaxonomySlugEnum::productCategories);
    EXPECT_EQ(printerConnectionTypeFromString("USB"), PrinterConnectionTypeEnum::usb);
    EXPECT_EQ(printerConnectionTypeFromString(std::nullopt), PrinterConnectionTypeEnum::network);
    EXPECT_EQ(bxgyPoolFromString(std::nullopt), BxgyPoolEnum::listed);
    EXPECT_EQ(bxgyPoolFromString("ALL_ITEMS"), BxgyPoolEnum::allItems);
    EXPECT_EQ(bxgyPoolFromString("all"), std::nullopt);
    EXPECT_EQ(bxgyCountByFromString(std::nullopt), BxgyCountByEnum::unit);
    EXPECT_EQ(bxgyRewardTypeFromString("free"), std::nullopt);
    EXPECT_EQ(bxgyRewardTypeFromString("FREE"), BxgyRewardTypeEnum::free);
    EXPECT_EQ(currencyFromJson("EUR"), CurrencyEnum::euro);
    try {
        currencyFromJson("eur");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid json value: eur");
    }
    EXPECT_EQ(checkoutActionFromJson("gift_receipt"), CheckoutActionEnum::giftReceipt);
    EXPECT_EQ(customerFieldFromJson("nope"), CustomerFieldEnum::unknown);
    EXPECT_EQ(salesChannelLabel(SalesChannelEnum::onlineStore), "ONLINE STORE");
    EXPECT_EQ(salesChannelLabel(SalesChannelEnum::unknown), "Unknown");
    EXPECT_EQ(salesChannelLabel(SalesChannelEnum::wolt), "WOLT");
    EXPECT_EQ(cashMovementDirection(CashMovementTypeEnum::correction), "in");
    EXPECT_EQ(cashMovementDirection(CashMovementTypeEnum::deposit), "out");
}

TEST(EnumTraitsTest, MembersKeepDeclarationOrderAndDistinctCodes) {
    EXPECT_EQ(EnumTraits<PaymentMethodEnum>::members.size(), 22u);
    EXPECT_EQ(EnumTraits<NavigationTabType>::members[5].code, "pickupboard");
    EXPECT_EQ(enumText(PricingTypeEnum::dynamic_), "PricingTypeEnum.dynamic_");
    EXPECT_EQ(enumCode(PricingTypeEnum::static_), "static");
    EXPECT_EQ(enumName(PricingTypeEnum::static_), "static");
}

}  // namespace
}  // namespace brelo::db
