#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"

#include <gtest/gtest.h>

#include <vector>

namespace brelo::ordering {
namespace {

TEST(OrderRefBarcodeTest, AReferenceCodeGivesBackTheOrderIdAndNothingElseDoes) {
    const std::string uuid = "01890a5d-ac96-774b-bcce-b302099a8057";
    const std::string ulid = "01hgw2bbg00000000000000000";
    EXPECT_EQ(Barcode::orderRefCode(uuid), "QZOR:" + uuid);
    struct Case {
        std::string code;
        std::optional<std::string> id;
    };
    const std::vector<Case> cases{
        {Barcode::orderRefCode(uuid), uuid},
        {"QZOR:" + ulid, ulid},
        {"QZOR:" + ulid.substr(1), std::nullopt},                // 25 characters
        {"QZOR:" + uuid + "x", std::nullopt},                    // 37 characters
        {"QZOR:" + ulid.substr(1) + "_", std::nullopt},          // a character outside the set
        {"QZOR:01hgw2bbg0000000000000 0", std::nullopt},         // a space inside
        {"qzor:" + ulid, std::nullopt},                          // the prefix is upper case
        {"4006381333931", std::nullopt},                          // a product barcode
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Barcode::orderRefId(c.code), c.id) << c.code;
}

TEST(HeldOrderTest, AnOrderIsHeldByATableADeliveryTypeAnotherChannelOrAnInvoice) {
    struct Case {
        const char* name;
        OrderModel order;
        bool held;
    };
    OrderModel plain;
    plain.salesChannel = db::SalesChannelEnum::pos;
    OrderModel noChannel;
    OrderModel table = plain;
    table.tableId = "t1";
    OrderModel delivery = plain;
    delivery.deliveryTypeId = 2;
    OrderModel online = plain;
    online.salesChannel = db::SalesChannelEnum::wolt;
    OrderModel invoiced = plain;
    invoiced.invoiceId = "inv";
    for (const Case& c : std::vector<Case>{{"counter sale", plain, false},
                                           {"no channel", noChannel, false},
                                           {"table", table, true},
                                           {"delivery type", delivery, true},
                                           {"other channel", online, true},
                                           {"invoice", invoiced, true}}) {
        EXPECT_EQ(isHeldOrder(c.order), c.held) << c.name;
    }
}

TEST(ParkedSaleDeniedTest, TheRefusalsCarryTheirTextsAndTitle) {
    EXPECT_EQ(ParkedSaleDeniedException::retrieve().message(),
              "You don't have permission to open parked sales. Ask a manager to open it.");
    EXPECT_EQ(ParkedSaleDeniedException::remove().message(),
              "You don't have permission to delete parked sales. Ask a manager to delete it.");
    EXPECT_EQ(ParkedSaleDeniedException::retrieve().title(), std::optional<std::string>("Permission needed"));
}

}  // namespace
}  // namespace brelo::ordering
