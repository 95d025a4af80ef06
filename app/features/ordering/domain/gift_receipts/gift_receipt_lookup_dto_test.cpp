#include "app/features/ordering/domain/gift_receipts/gift_receipt_lookup_dto.h"

#include "app/database/models/iso_time.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/features/ordering/domain/models/gift_receipt_records.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace brelo::ordering {
namespace {

using Json = nlohmann::ordered_json;
using db::OrderableTypeEnum;

constexpr std::int64_t kLookupNow = 1'700'000'000'000'000;

Json lookupRow() {
    return Json{{"id", "gr-1"},
                {"code", "QZGR:AAAA-BBBB-CCCC"},
                {"order_id", "order-9"},
                {"source_orderable_id", "line-1"},
                {"state", "ISSUED"},
                {"unit_value_paid", 1000},
                {"unit_vat_amount", 180}};
}

std::string lookupReadError(const Json& row) {
    try {
        GiftReceiptLookupDto::fromJson(row, kLookupNow);
    } catch (const GiftReceiptFormatException& e) {
        return e.what();
    }
    return "no error";
}

TEST(GiftReceiptLookupDtoTest, AFullReceiptIsReadFieldByField) {
    Json row = lookupRow();
    row["unit_value_paid"] = Json{{"amount", 1250}, {"currency", "GBP"}};
    row["unit_fee_amount"] = 40;
    row["unit_fee_vat_amount"] = nullptr;
    row["unit_total_value_paid"] = Json{{"amount", 1290.7}};
    row["currency"] = nullptr;
    row["state"] = "returned";
    row["is_expired"] = true;
    row["issued_at"] = "2026-01-31T10:15:00Z";
    row["expires_at"] = "2026-02-28T10:15:00.000123Z";
    row["returned_at"] = "not a time";
    row["returned_order_id"] = "order-10";
    row["returned_orderable_id"] = 7;
    row["source_orderable"] = {
        {"id", "line-1"},
        {"quantity", 3.8},
        {"price_list_id", "pl-2"},
        {"product_name", "Plain scarf"},
        {"item",
         {{"type", "variant"},
          {"value",
           {{"id", 501},
            {"title", "Variant title"},
            {"product", {{"title", "Wool scarf"}}},
            {"tax", {{"id", 4}}},
            {"pricing_unit", {{"id", "kg"}}},
            {"variant_type_options", Json::array({{{"value", "Red"}}, {{"value", ""}}, 3, {{"value", "Large"}}})}}}}},
        {"children",
         Json::array({{{"id", "c-1"},
                       {"quantity", 2},
                       {"unit_price", {{"amount", 150}}},
                       {"vat_amount", 27},
                       {"item", {{"type", "addon_group_item"}, {"value", {{"id", "77"}, {"name", "Gift wrap"}, {"vat_rate_id", 3}}}}}},
                      {{"id", "c-2"}, {"unit_price", 50}, {"item", {{"type", "mystery"}, {"value", {{"id", 1}}}}}},
                      {{"id", "c-3"}, {"unit_price", 50}, {"item", {{"type", "fee"}, {"value", {{"name", "No id"}}}}}},
                      {{"id", "c-4"},
                       {"unit_price", {{"amount", "lots"}}},
                       {"item", {{"type", "fee"}, {"value", {{"id", 5}}}}}},
                      {{"unit_price", 50},
                       {"item", {{"type", "fee"}, {"value", {{"id", 6}, {"name", "Deposit"}, {"vat_rate", {{"id", 9}}}}}}}}})}};

    const auto dto = GiftReceiptLookupDto::fromJson(row, kLookupNow);
    EXPECT_EQ(dto.id, "gr-1");
    EXPECT_EQ(dto.code, "QZGR:AAAA-BBBB-CCCC");
    EXPECT_EQ(dto.unitValuePaid, 1250);
    EXPECT_EQ(dto.unitVatAmount, 180);
    EXPECT_EQ(dto.unitFeeAmount, 40);
    EXPECT_EQ(dto.unitFeeVatAmount, std::nullopt);
    EXPECT_EQ(dto.unitTotalValuePaid, 1290);
    EXPECT_EQ(dto.currency, "GBP") << "the unit value's currency stands in for a null top-level one";
    EXPECT_EQ(dto.state, GiftReceiptStateEnum::returned);
    EXPECT_TRUE(dto.isExpired);
    EXPECT_EQ(dto.issuedAt, db::models::microsFromIsoText("2026-01-31T10:15:00Z"));
    EXPECT_EQ(dto.expiresAt, db::models::microsFromIsoText("2026-02-28T10:15:00.000123Z"));
    EXPECT_EQ(dto.returnedAt, std::nullopt);
    EXPECT_EQ(dto.returnedOrderId, "order-10");
    EXPECT_EQ(dto.returnedOrderableId, std::nullopt) << "a number is not a text";
    EXPECT_EQ(dto.sourceTitle, "Wool scarf") << "the product's title comes first";
    EXPECT_EQ(dto.sourceVariantOptions, "Red, Large");

    ASSERT_TRUE(dto.sourceOrderable);
    const auto& source = *dto.sourceOrderable;
    EXPECT_EQ(source.id, "line-1");
    EXPECT_EQ(source.orderableType, OrderableTypeEnum::variant);
    EXPECT_EQ(source.orderableId, "501");
    EXPECT_EQ(source.quantity, 3);
    EXPECT_EQ(source.priceListId, "pl-2");
    EXPECT_EQ(source.productName, "Wool scarf") << "no masked name: the title";
    EXPECT_EQ(source.vatId, 4);
    EXPECT_EQ(source.unitId, std::nullopt) << "a unit id that is not a number";
    EXPECT_EQ(source.unitPrice, std::nullopt) << "only the named fields are filled";

    // The unknown kind, the child without an id and the unreadable amount are left out.
    ASSERT_EQ(dto.sourceChildren.size(), 2u);
    const auto& wrap = dto.sourceChildren[0];
    EXPECT_EQ(wrap.id, "c-1");
    EXPECT_EQ(wrap.orderableType, OrderableTypeEnum::addon);
    EXPECT_EQ(wrap.orderableId, "77");
    EXPECT_EQ(wrap.quantity, 2);
    for (const auto& amount : {wrap.unitPrice, wrap.originalUnitPrice, wrap.totalAmount, wrap.discountedUnitPrice,
                               wrap.undiscountedTotal}) {
        EXPECT_EQ(amount, 150);
    }
    EXPECT_EQ(wrap.vatAmount, 27);
    EXPECT_EQ(wrap.productName, "Gift wrap");
    EXPECT_EQ(wrap.vatId, 3);
    const auto& deposit = dto.sourceChildren[1];
    EXPECT_EQ(deposit.id, std::nullopt);
    EXPECT_EQ(deposit.quantity, 1);
    EXPECT_EQ(deposit.vatAmount, 0);
    EXPECT_EQ(deposit.vatId, 9);
}

TEST(GiftReceiptLookupDtoTest, MissingOptionalPartsTakeTheirDefaults) {
    Json row = lookupRow();
    row.erase("unit_vat_amount");
    const auto dto = GiftReceiptLookupDto::fromJson(row, kLookupNow);
    EXPECT_EQ(dto.unitVatAmount, 0);
    EXPECT_EQ(dto.currency, "");
    EXPECT_FALSE(dto.isExpired);
    EXPECT_EQ(dto.issuedAt, kLookupNow) << "no issue time: now";
    EXPECT_EQ(dto.expiresAt, std::nullopt);
    EXPECT_EQ(dto.sourceOrderable, std::nullopt);
    EXPECT_TRUE(dto.sourceChildren.empty());
    EXPECT_EQ(dto.sourceTitle, std::nullopt);

    // A source line that is not an object gives no line, title, options or children.
    row["source_orderable"] = "line-1";
    EXPECT_EQ(GiftReceiptLookupDto::fromJson(row, kLookupNow).sourceOrderable, std::nullopt);

    // The title falls back along its keys.
    struct TitleCase {
        Json source;
        std::optional<std::string> title;
    };
    const std::vector<TitleCase> titles = {
        {{{"item", {{"value", {{"title", "Title"}, {"name", "Name"}}}}}}, "Title"},
        {{{"item", {{"value", {{"name", "Name"}}}}}, {"product_name", "Product"}}, "Name"},
        {{{"product_name", ""}, {"masked_product_name", "Masked"}}, "Masked"},
        {{{"product_name", ""}, {"masked_product_name", ""}}, std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& c : titles) {
        row["source_orderable"] = c.source;
        const auto dto2 = GiftReceiptLookupDto::fromJson(row, kLookupNow);
        EXPECT_EQ(dto2.sourceTitle, c.title) << c.source.dump();
        ASSERT_TRUE(dto2.sourceOrderable) << c.source.dump();
        EXPECT_EQ(dto2.sourceOrderable->orderableType, std::nullopt);
    }
    row["source_orderable"] = {{"masked_product_name", "Masked"}, {"product_name", "Product"}};
    EXPECT_EQ(GiftReceiptLookupDto::fromJson(row, kLookupNow).sourceOrderable->productName, "Masked");
}

TEST(GiftReceiptLookupDtoTest, AmountsFollowTheMoneyRule) {
    struct Case {
        Json value;
        std::optional<std::int64_t> amount;  // none: the receipt cannot be read
    };
    const std::vector<Case> cases = {
        {1250, 1250},
        {Json{{"amount", 1250}}, 1250},
        {12.9, 12},
        {-12.9, -12},
        {"1250", 0},
        {nullptr, 0},
        {Json{{"amount", nullptr}}, 0},
        {Json::object(), 0},
        {Json{{"amount", "12"}}, std::nullopt},
        {1e30, std::nullopt},
        {Json(18446744073709551615ULL), std::nullopt},
    };
    for (const auto& c : cases) {
        Json row = lookupRow();
        row["unit_value_paid"] = c.value;
        row["unit_fee_amount"] = c.value;
        if (c.amount) {
            const auto dto = GiftReceiptLookupDto::fromJson(row, kLookupNow);
            EXPECT_EQ(dto.unitValuePaid, *c.amount) << c.value.dump();
            EXPECT_EQ(dto.unitFeeAmount, c.value.is_null() ? std::nullopt : c.amount) << c.value.dump();
        } else {
            EXPECT_NE(lookupReadError(row), "no error") << c.value.dump();
        }
    }
}

TEST(GiftReceiptLookupDtoTest, StatesAndRequiredTextsAreChecked) {
    const std::vector<std::pair<Json, std::optional<GiftReceiptStateEnum>>> states = {
        {"issued", GiftReceiptStateEnum::issued},
        {"RETURNED", GiftReceiptStateEnum::returned},
        {"Voided", GiftReceiptStateEnum::voided},
    };
    for (const auto& [value, state] : states) {
        Json row = lookupRow();
        row["state"] = value;
        EXPECT_EQ(GiftReceiptLookupDto::fromJson(row, kLookupNow).state, state) << value.dump();
    }
    Json row = lookupRow();
    row["state"] = "LOST";
    EXPECT_EQ(lookupReadError(row), "Unknown gift-receipt state: LOST");
    row["state"] = 2;
    EXPECT_EQ(lookupReadError(row), "Unknown gift-receipt state: 2");

    for (const char* key : {"id", "code", "order_id", "source_orderable_id"}) {
        Json missing = lookupRow();
        missing.erase(key);
        EXPECT_NE(lookupReadError(missing).find(key), std::string::npos) << key;
        Json number = lookupRow();
        number[key] = 12;
        EXPECT_NE(lookupReadError(number), "no error") << key;
    }
    EXPECT_NE(lookupReadError(Json::array()), "no error");
}

TEST(GiftReceiptLookupDtoTest, ChargesBeyondTheItemComeFromTheChildrenOrTheUnitTotal) {
    GiftReceiptLookupDto dto;
    dto.unitValuePaid = 1000;
    EXPECT_EQ(dto.unitTotalPaidWithFees(), 1000);
    EXPECT_FALSE(dto.hasChargesBeyondItem());
    dto.unitTotalValuePaid = 1100;
    EXPECT_EQ(dto.unitTotalPaidWithFees(), 1100);
    EXPECT_TRUE(dto.hasChargesBeyondItem());

    // With children, their unit prices count once each whatever their quantities.
    order_storage::OrderableModel wrap;
    wrap.unitPrice = 150;
    wrap.quantity = 3;
    order_storage::OrderableModel deposit;
    deposit.unitPrice = 50;
    deposit.quantity = 2;
    order_storage::OrderableModel unpriced;
    dto.sourceChildren = {wrap, deposit, unpriced};
    EXPECT_EQ(dto.unitTotalPaidWithFees(), 1200);
    EXPECT_TRUE(dto.hasChargesBeyondItem());
}

TEST(GiftReceiptLookupDtoTest, TheWriterKeepsItsKeyOrderAndReadsBackEqual) {
    Json row = lookupRow();
    row["unit_fee_amount"] = 40;
    row["currency"] = "EUR";
    row["state"] = "voided";
    row["issued_at"] = "2026-01-31T10:15:00Z";
    row["returned_at"] = "2026-02-02T09:00:00Z";
    row["returned_order_id"] = "order-10";
    const auto dto = GiftReceiptLookupDto::fromJson(row, kLookupNow);
    const Json written = dto.toJson();
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "code", "unit_value_paid", "unit_vat_amount", "unit_fee_amount",
                                              "unit_fee_vat_amount", "unit_total_value_paid", "currency", "state",
                                              "is_expired", "issued_at", "order_id", "source_orderable_id",
                                              "expires_at", "returned_at", "returned_order_id",
                                              "returned_orderable_id"}));
    EXPECT_EQ(written["state"], "VOIDED");
    EXPECT_EQ(written["issued_at"], "2026-01-31T10:15:00.000Z");
    EXPECT_EQ(written["unit_fee_vat_amount"], nullptr);
    EXPECT_EQ(written["expires_at"], nullptr);
    EXPECT_EQ(GiftReceiptLookupDto::fromJson(written, 0), dto);

    auto other = dto;
    other.sourceChildren.push_back(order_storage::OrderableModel{});
    EXPECT_NE(other, dto) << "children take part in equality";
    EXPECT_EQ(other.toJson(), written) << "but are not written";
}

TEST(GiftReceiptLookupDtoTest, OnlyObjectsOfAListingAreRows) {
    const Json receipt = lookupRow();
    struct Case {
        Json answer;
        std::size_t rows;
    };
    const std::vector<Case> cases = {
        {Json{{"data", Json::array({receipt, receipt})}}, 2},
        {Json::array({receipt, 4, "x", nullptr, receipt}), 2},
        {Json{{"data", Json::array()}}, 0},
        {Json::array(), 0},
        {Json{{"data", receipt}}, 0},
        {receipt, 0},
        {"<html>", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(giftReceiptRows(c.answer).size(), c.rows) << c.answer.dump();
}

TEST(GiftReceiptLookupDtoTest, ExpiryIsJudgedAgainstTheClock) {
    const brelo::testing::FakeClock clock;
    GiftReceiptLookupDto dto;
    EXPECT_FALSE(dto.isPastExpiry(clock));
    dto.expiresAt = clock.nowMicros() - 1;
    EXPECT_TRUE(dto.isPastExpiry(clock));
    dto.expiresAt = clock.nowMicros();
    EXPECT_FALSE(dto.isPastExpiry(clock));
}

TEST(GiftReceiptReturnRefusalsTest, TextFormsNameTheReason) {
    struct Case {
        std::function<std::string()> text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {[] { return std::string(GiftReceiptNotFoundException("gr-1").what()); },
         "GiftReceiptNotFoundException: no gift receipt for \"gr-1\""},
        {[] { return std::string(GiftReceiptAlreadyReturnedException().what()); },
         "GiftReceiptAlreadyReturnedException: this gift receipt has already been returned"},
        {[] { return std::string(GiftReceiptAlreadyReturnedException("on order 4").what()); },
         "GiftReceiptAlreadyReturnedException: on order 4"},
        {[] { return std::string(GiftReceiptVoidedException().what()); },
         "GiftReceiptVoidedException: this gift receipt has been voided and can no longer be returned"},
        {[] { return std::string(GiftReceiptExpiredException().what()); },
         "GiftReceiptExpiredException: gift receipt expired"},
        {[] { return std::string(GiftReceiptInvalidReturnLinkageException().what()); },
         "GiftReceiptInvalidReturnLinkageException: the refund line is not yet linkable to this return."},
        {[] { return std::string(GiftReceiptReturnAllowanceExceededException().what()); },
         "GiftReceiptReturnAllowanceExceededException: all units of this line have already been returned."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text(), c.expected);
}

TEST(GiftReceiptTicketFromLookupTest, TheTicketNamesTheReceiptsItemAndItsNamedChildren) {
    GiftReceiptLookupDto receipt;
    receipt.code = "QZGR:AAAA-BBBB-CCCC";
    receipt.orderId = "order-9";
    receipt.expiresAt = 5'000;
    receipt.sourceVariantOptions = "Red";
    const auto child = [](OrderableTypeEnum type, std::optional<std::string> name) {
        order_storage::OrderableModel line;
        line.orderableType = type;
        line.productName = std::move(name);
        return line;
    };
    receipt.sourceChildren = {child(OrderableTypeEnum::fee, "Deposit"), child(OrderableTypeEnum::addon, "Gift wrap"),
                              child(OrderableTypeEnum::addon, std::nullopt), child(OrderableTypeEnum::tip, "Tip"),
                              child(OrderableTypeEnum::addon, "Ribbon")};
    // Pack parts are never printed from a lookup, the setting on or not.
    const GiftReceiptTicketFactory factory({.packPartsPrinted = [] { return true; }});
    const auto ticket = factory.fromLookup(std::string("Enjoy"), std::string("A-17"), "Wool scarf", receipt,
                                           GiftReceiptTemplate{"t", "Shop"}, 9'000);
    PrintGiftReceiptDto expected;
    expected.code = "QZGR:AAAA-BBBB-CCCC";
    expected.productTitle = "Wool scarf";
    expected.variantOptions = "Red";
    expected.addonTitles = {"Gift wrap", "Ribbon"};
    expected.feeTitles = {"Deposit"};
    expected.orderNo = "A-17";
    expected.orderId = "order-9";
    expected.giftReceiptMessage = "Enjoy";
    expected.expiresAt = 5'000;
    expected.reprintedAt = 9'000;
    expected.receiptTemplate = GiftReceiptTemplate{"t", "Shop"};
    EXPECT_EQ(ticket, expected);
}

TEST(GiftReceiptTicketFromLookupTest, AReprintEntryCopiesTheLookup) {
    Json row = lookupRow();
    row["issued_at"] = "2026-01-31T10:15:00Z";
    row["expires_at"] = "2026-02-28T10:15:00Z";
    row["source_orderable"] = {{"product_name", "Scarf"},
                               {"item", {{"value", {{"variant_type_options", Json::array({{{"value", "Red"}}})}}}}}};
    const auto entry = GiftReceiptReprintEntry::fromLookup(GiftReceiptLookupDto::fromJson(row, kLookupNow));
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (GiftReceiptReprintEntry{"gr-1", "QZGR:AAAA-BBBB-CCCC", "Scarf", "Red",
                                               db::models::microsFromIsoText("2026-01-31T10:15:00Z"),
                                               db::models::microsFromIsoText("2026-02-28T10:15:00Z")}));
}

}  // namespace
}  // namespace brelo::ordering
