#include "app/features/device_storage/domain/barcode_configuration.h"
#include "app/database/models/iso_time.h"
#include "app/features/device_storage/domain/pos_device.h"
#include "app/features/device_storage/domain/pos_layout_models.h"
#include "app/features/device_storage/domain/print_route.h"
#include "app/features/device_storage/domain/printer.h"
#include "app/features/device_storage/domain/production_message_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::db::models {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> keysOf(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    return keys;
}

// ---- ISO-8601 times ---------------------------------------------------------------------

struct IsoCase {
    std::string name;
    std::int64_t micros;
    std::string text;
};
void PrintTo(const IsoCase& c, std::ostream* os) { *os << c.name; }

class IsoTextTest : public ::testing::TestWithParam<IsoCase> {};

TEST_P(IsoTextTest, WritesAndReadsBack) {
    EXPECT_EQ(isoTextFromMicros(GetParam().micros), GetParam().text);
    EXPECT_EQ(microsFromIsoText(GetParam().text), GetParam().micros);
}

INSTANTIATE_TEST_SUITE_P(
    Times, IsoTextTest,
    ::testing::Values(IsoCase{"whole_second", 1'700'000'000'000'000, "2023-11-14T22:13:20.000Z"},
                      IsoCase{"milliseconds", 1'700'000'000'120'000, "2023-11-14T22:13:20.120Z"},
                      IsoCase{"microseconds", 1'700'000'000'000'123, "2023-11-14T22:13:20.000123Z"},
                      IsoCase{"epoch", 0, "1970-01-01T00:00:00.000Z"},
                      IsoCase{"before_epoch", -1, "1969-12-31T23:59:59.999999Z"},
                      IsoCase{"leap_day", 951'782'400'000'000, "2000-02-29T00:00:00.000Z"}),
    [](const auto& info) { return info.param.name; });

TEST(IsoTime, ReadsZonesAndShorterFormsAndRefusesTheRest) {
    EXPECT_EQ(microsFromIsoText("2023-11-14T23:13:20+01:00"), 1'700'000'000'000'000);
    EXPECT_EQ(microsFromIsoText("2023-11-14T21:13:20-0100"), 1'700'000'000'000'000);
    EXPECT_EQ(microsFromIsoText("2023-11-14 22:13:20.1234567Z"), 1'700'000'000'123'456);
    EXPECT_EQ(microsFromIsoText("2023-11-14"), 1'699'920'000'000'000);
    for (const char* bad : {"", "2023-11-14T", "2023-13-01", "2023-02-29", "2023-11-14T24:00:00Z", "14/11/2023",
                            "2023-11-14T22:13:20Zjunk", "2023-11-14T22:13:20."}) {
        EXPECT_THROW(microsFromIsoText(bad), std::invalid_argument) << bad;
    }
}

// ---- Printer ----------------------------------------------------------------------------

Printer fullPrinter() {
    Printer p;
    p.id = "01hzprinter000000000000001";
    p.name = "Kitchen";
    p.hardwareAddress = "04B8:0E15:X1";
    p.ipAddress = "192.168.1.50";
    p.port = 9100;
    p.type = PrinterTypeEnum::escpos;
    p.connectionType = PrinterConnectionTypeEnum::usb;
    p.paperSize = PrinterPaperSizeEnum::mm58;
    p.receiptTemplateId = "tpl";
    p.isActive = true;
    p.autoCut = true;
    p.cutterMode = CutterModeEnum::fullCut;
    p.createdAt = 1'700'000'000'000'000;
    p.updatedAt = 1'700'000'000'000'123;
    p.deletedAt = 1'700'000'001'000'000;
    return p;
}

TEST(Printer, JsonHasTheFifteenKeysInOrderWithIntegerFlags) {
    const Json json = fullPrinter().toJson();
    EXPECT_THAT(keysOf(json), ElementsAre("id", "name", "hardware_address", "ip_address", "port", "type",
                                          "connection_type", "paper_size", "receipt_template_id", "is_active",
                                          "auto_cut", "cutter_mode", "created_at", "updated_at", "deleted_at"));
    EXPECT_EQ(json.dump(),
              R"({"id":"01hzprinter000000000000001","name":"Kitchen","hardware_address":"04B8:0E15:X1",)"
              R"("ip_address":"192.168.1.50","port":9100,"type":"escpos","connection_type":"usb","paper_size":"mm58",)"
              R"("receipt_template_id":"tpl","is_active":1,"auto_cut":1,"cutter_mode":"full_cut",)"
              R"("created_at":"2023-11-14T22:13:20.000Z","updated_at":"2023-11-14T22:13:20.000123Z",)"
              R"("deleted_at":"2023-11-14T22:13:21.000Z"})");
}

TEST(Printer, SparsePrinterWritesZerosAndNullsNeverNullFlags) {
    Printer p;
    p.id = "p";
    p.name = "Bar";
    p.isActive = false;
    const Json json = p.toJson();
    EXPECT_EQ(json["is_active"], 0);
    EXPECT_EQ(json["auto_cut"], 0);
    EXPECT_TRUE(json["created_at"].is_null());
    EXPECT_TRUE(json["updated_at"].is_null());
    EXPECT_TRUE(json["deleted_at"].is_null());
    EXPECT_TRUE(json["type"].is_null());
}

TEST(Printer, RoundTripKeepsEveryFieldButAnAbsentAutoCutComesBackFalse) {
    const Printer full = fullPrinter();
    EXPECT_EQ(Printer::fromJson(full.toJson()).toJson(), full.toJson());
    const Printer back = Printer::fromJson(full.toJson());
    EXPECT_EQ(back.port, 9100);
    EXPECT_EQ(back.updatedAt, 1'700'000'000'000'123);
    EXPECT_EQ(back.deletedAt, 1'700'000'001'000'000);

    Printer sparse = fullPrinter();
    sparse.autoCut.reset();
    sparse.deletedAt.reset();
    const Printer read = Printer::fromJson(sparse.toJson());
    EXPECT_EQ(read.autoCut, false);
    EXPECT_EQ(read.deletedAt, std::nullopt);
}

TEST(Printer, FromJsonReadsFlagsOnlyFromTheNumberOneAndCodesLeniently) {
    Json json = fullPrinter().toJson();
    json["is_active"] = true;
    json["auto_cut"] = 1.0;
    json["connection_type"] = "USB";
    json["paper_size"] = "mm99";
    const Printer p = Printer::fromJson(json);
    EXPECT_FALSE(p.isActive);
    EXPECT_EQ(p.autoCut, true);
    EXPECT_EQ(p.connectionType, PrinterConnectionTypeEnum::usb);
    EXPECT_EQ(p.paperSize, std::nullopt);
}

struct BadJson {
    std::string name;
    std::string key;
    Json value;
    bool erase = false;
};
void PrintTo(const BadJson& c, std::ostream* os) { *os << c.name; }

class PrinterBadJsonTest : public ::testing::TestWithParam<BadJson> {};

TEST_P(PrinterBadJsonTest, FailsWithAClearError) {
    Json json = fullPrinter().toJson();
    if (GetParam().erase) {
        json.erase(GetParam().key);
    } else {
        json[GetParam().key] = GetParam().value;
    }
    try {
        Printer::fromJson(json);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), ::testing::AnyOf(HasSubstr(GetParam().key), HasSubstr("Invalid date format")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PrinterBadJsonTest,
    ::testing::Values(BadJson{"missing_id", "id", nullptr, true}, BadJson{"numeric_name", "name", 5},
                      BadJson{"text_port", "port", "9100"}, BadJson{"real_port", "port", 91.5},
                      BadJson{"missing_created_at", "created_at", nullptr, true},
                      BadJson{"null_updated_at", "updated_at", nullptr},
                      BadJson{"garbled_time", "updated_at", "yesterday"},
                      BadJson{"numeric_type", "type", 1}, BadJson{"list_ip", "ip_address", Json::array()}),
    [](const auto& info) { return info.param.name; });

// ---- ProductionCenter -------------------------------------------------------------------

ProductionCenter fullCentre() {
    ProductionCenter c;
    c.id = "centre-1";
    c.name = "Kitchen";
    c.description = "Hot";
    c.showSalesChannel = true;
    c.showEntireCourse = false;
    c.showCourseNumber = true;
    c.header = "H";
    c.footer = "F";
    c.copyCount = 2;
    c.hasFireMessage = true;
    c.hasTableTransferMessage = false;
    c.isActive = true;
    c.groupByTaxon = false;
    c.groupIdenticalParentItems = true;
    c.hideMatchingAddonQuantity = false;
    c.beepCount = 3;
    c.beepMs = 200;
    c.fontWidth = 2;
    c.fontHeight = 1;
    c.printFormat = PrintFormat::image;
    c.createdAt = 1'700'000'000'000'000;
    c.updatedAt = 1'700'000'000'500'000;
    return c;
}

TEST(ProductionCenter, JsonKeysInPayloadOrderWithTwoFlagEncodings) {
    const Json json = fullCentre().toJson();
    EXPECT_THAT(keysOf(json),
                ElementsAre("id", "name", "description", "show_sales_channel", "show_entire_course",
                            "show_course_number", "group_by_taxon", "group_identical_parent_items",
                            "hide_matching_addon_quantity", "header", "footer", "copy_count", "has_fire_message",
                            "has_table_transfer_message", "is_active", "beep_count", "beep_ms", "font_width",
                            "font_height", "print_format", "created_at", "updated_at", "deleted_at"));
    EXPECT_EQ(json.dump(),
              R"({"id":"centre-1","name":"Kitchen","description":"Hot","show_sales_channel":1,)"
              R"("show_entire_course":0,"show_course_number":1,"group_by_taxon":false,)"
              R"("group_identical_parent_items":true,"hide_matching_addon_quantity":false,"header":"H","footer":"F",)"
              R"("copy_count":2,"has_fire_message":1,"has_table_transfer_message":0,"is_active":1,"beep_count":3,)"
              R"("beep_ms":200,"font_width":2,"font_height":1,"print_format":"image",)"
              R"("created_at":"2023-11-14T22:13:20.000Z","updated_at":"2023-11-14T22:13:20.500Z","deleted_at":null})");
}

TEST(ProductionCenter, NullFlagsSerialiseAsTheFormSays) {
    ProductionCenter c = fullCentre();
    c.showCourseNumber.reset();
    c.hasFireMessage.reset();
    c.hasTableTransferMessage.reset();
    c.groupIdenticalParentItems.reset();
    c.hideMatchingAddonQuantity.reset();
    const Json json = c.toJson();
    EXPECT_TRUE(json["show_course_number"].is_null());
    EXPECT_EQ(json["has_fire_message"], 0);
    EXPECT_EQ(json["has_table_transfer_message"], 0);
    EXPECT_TRUE(json["group_identical_parent_items"].is_null());
    EXPECT_TRUE(json["hide_matching_addon_quantity"].is_null());
    EXPECT_EQ(json["group_by_taxon"], false);
    EXPECT_TRUE(json["group_by_taxon"].is_boolean());

    const ProductionCenter back = ProductionCenter::fromJson(json);
    EXPECT_EQ(back.showCourseNumber, std::nullopt);
    EXPECT_EQ(back.hasFireMessage, false);
    EXPECT_EQ(back.groupIdenticalParentItems, false);
    EXPECT_EQ(back.hideMatchingAddonQuantity, false);
}

TEST(ProductionCenter, RoundTripAndLenientReading) {
    EXPECT_EQ(ProductionCenter::fromJson(fullCentre().toJson()).toJson(), fullCentre().toJson());

    Json json = fullCentre().toJson();
    json["is_active"] = true;
    json["group_by_taxon"] = 1;
    json["show_course_number"] = true;
    json["print_format"] = "ESCPOS";
    json.erase("deleted_at");
    const ProductionCenter c = ProductionCenter::fromJson(json);
    EXPECT_FALSE(c.isActive);
    EXPECT_TRUE(c.groupByTaxon);
    EXPECT_EQ(c.showCourseNumber, true);
    EXPECT_EQ(c.printFormat, PrintFormat::escpos);
    EXPECT_EQ(c.deletedAt, std::nullopt);

    for (const char* key : {"id", "name", "copy_count", "created_at", "updated_at"}) {
        Json missing = fullCentre().toJson();
        missing.erase(key);
        EXPECT_THROW(ProductionCenter::fromJson(missing), std::invalid_argument) << key;
    }
    ProductionCenter noTimes = fullCentre();
    noTimes.createdAt.reset();
    EXPECT_THROW(ProductionCenter::fromJson(noTimes.toJson()), std::invalid_argument);
}

TEST(ProductionCenterLink, JsonBothWays) {
    const ProductionCenterLink link{"a", "b"};
    EXPECT_EQ(link.toJson().dump(), R"({"production_center_id":"a","linked_production_center_id":"b"})");
    EXPECT_EQ(ProductionCenterLink::fromJson(link.toJson()), link);
    EXPECT_THROW(ProductionCenterLink::fromJson(Json{{"production_center_id", "a"}}), std::invalid_argument);
}

// ---- Other JSON forms -------------------------------------------------------------------

TEST(PrintRoute, JsonFormsOfRouteAndTarget) {
    PrintRoute route;
    route.id = "r";
    route.name = "Hot food";
    route.strategy = "category_based";
    route.priority = 5;
    route.isActive = false;
    route.createdAt = 1'700'000'000'000'000;
    EXPECT_EQ(route.toJson().dump(),
              R"({"id":"r","name":"Hot food","description":null,"strategy":"category_based","configuration":null,)"
              R"("priority":5,"is_active":0,"created_at":"2023-11-14T22:13:20.000Z","updated_at":null,)"
              R"("deleted_at":null,"production_center_ids":null})");
    route.productionCenterIds = std::vector<std::string>{"c1", "c2"};
    EXPECT_EQ(route.toJson()["production_center_ids"], Json::parse(R"(["c1","c2"])"));

    const PrintRouteTarget target{"t", "r", "taxon", "12", R"({"a":1})", std::nullopt, 1'700'000'000'000'000};
    EXPECT_EQ(target.toJson().dump(),
              R"({"id":"t","print_route_id":"r","targetable_type":"taxon","targetable_id":"12",)"
              R"("configuration":"{\"a\":1}","created_at":null,"updated_at":"2023-11-14T22:13:20.000Z"})");
}

TEST(PosDevice, JsonUsesSnakeCaseKeysAndIsoTimes) {
    PosDevice device;
    device.id = 7;
    device.locationId = 3;
    device.updatedAt = 1'700'000'000'000'000;
    EXPECT_EQ(device.toJson().dump(),
              R"({"id":7,"location_id":3,"cash_drawer_id":null,"device_id":null,"device_friendly_name":null,)"
              R"("public_key":null,"os_version":null,"created_at":null,"updated_at":"2023-11-14T22:13:20.000Z",)"
              R"("deleted_at":null,"pos_configuration_id":null,"pre_bill_printer_id":null,"receipt_printer_id":null})");
}

TEST(BarcodeConfiguration, JsonHasABooleanFlagAndNullTimes) {
    const BarcodeConfiguration config{"b", "Deli", std::nullopt, "29", false, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(config.toJson().dump(),
              R"({"id":"b","name":"Deli","description":null,"barcode_prefix":"29","is_active":false,)"
              R"("created_at":null,"updated_at":null,"deleted_at":null})");
}

TEST(ProductionMessageModel, JsonTextEqualityAndHash) {
    const ProductionMessageModel model{"m", std::nullopt, std::nullopt, "c", 1, 0};
    EXPECT_EQ(model.toJson().dump(),
              R"({"id":"m","name":null,"message_text":null,"color_id":"c","is_active":1,"is_editable":0})");
    EXPECT_EQ(model.toString(),
              "ProductionMessageModel(id: m, name: null, messageText: null, colorId: c, isActive: 1, isEditable: 0)");
    EXPECT_EQ(ProductionMessageModel::fromJson(model.toJson()), model);

    const auto read = ProductionMessageModel::fromJson(Json::parse(R"({"id":"m","is_active":1.0,"is_editable":-2.7})"));
    EXPECT_EQ(read.isActive, 1);
    EXPECT_EQ(read.isEditable, -2);
    EXPECT_EQ(read.name, std::nullopt);
    EXPECT_THROW(ProductionMessageModel::fromJson(Json::parse(R"({"is_active":"1"})")), std::invalid_argument);

    ProductionMessageModel other = model;
    EXPECT_EQ(std::hash<ProductionMessageModel>{}(other), std::hash<ProductionMessageModel>{}(model));
    other.isEditable = 1;
    EXPECT_NE(other, model);
}

TEST(PosLayoutModels, JsonKeysMixCasesAsTheRegisterReadsThem) {
    POSLayoutTilesModel tile;
    tile.id = "t";
    tile.posLayoutPageId = "p";
    tile.type = PosLayoutTileType::print_action;
    tile.action = PrinterActions::printPreBill;
    tile.orderIndex = 1;
    POSLayoutPagesModel page{"p", "l", 0, "Main", std::vector<POSLayoutTilesModel>{tile}, std::nullopt, std::nullopt};
    POSLayoutsModel layout{"l", "Layout", std::vector<POSLayoutPagesModel>{page}, 1'700'000'000'000'000, std::nullopt,
                           false};
    const Json json = layout.toJson();
    EXPECT_THAT(keysOf(json), ElementsAre("id", "name", "pages", "createdAt", "updatedAt", "alwaysGoToHome"));
    EXPECT_THAT(keysOf(json["pages"][0]),
                ElementsAre("id", "posLayoutId", "orderIndex", "name", "tiles", "createdAt", "updatedAt"));
    const Json& tileJson = json["pages"][0]["tiles"][0];
    EXPECT_THAT(keysOf(tileJson),
                ElementsAre("id", "pos_layout_page_id", "parent_tile_id", "type", "tileable_id", "name", "color_light",
                            "color_dark", "media_id", "media_file_name", "show_image", "fav_link", "variants",
                            "orderIndex", "url", "action", "auto_return_after_selection", "createdAt", "updatedAt"));
    EXPECT_EQ(tileJson["type"], "print_action");
    EXPECT_EQ(tileJson["action"], "printPreBill");
    EXPECT_EQ(json["createdAt"], "2023-11-14T22:13:20.000Z");
}

// ---- Reading JSON: kinds and their edges ------------------------------------------------

// One key of a production centre's JSON form replaced (or erased) at a time; `message` is
// what the error must hold: the key, or for a torn time the date parser's words.
struct CentreBadJson {
    std::string name;
    std::string key;
    Json value;
    std::string message;
    bool erase = false;
};
void PrintTo(const CentreBadJson& c, std::ostream* os) { *os << c.name; }

class ProductionCenterBadJsonTest : public ::testing::TestWithParam<CentreBadJson> {};

TEST_P(ProductionCenterBadJsonTest, FailsNamingTheKey) {
    Json json = fullCentre().toJson();
    if (GetParam().erase) {
        json.erase(GetParam().key);
    } else {
        json[GetParam().key] = GetParam().value;
    }
    try {
        ProductionCenter::fromJson(json);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProductionCenterBadJsonTest,
    ::testing::Values(CentreBadJson{"numeric_id", "id", 7, "\"id\""},
                      CentreBadJson{"null_name", "name", nullptr, "\"name\""},
                      CentreBadJson{"list_description", "description", Json::array(), "\"description\""},
                      CentreBadJson{"object_header", "header", Json::object(), "\"header\""},
                      CentreBadJson{"real_copy_count", "copy_count", 2.5, "\"copy_count\""},
                      CentreBadJson{"text_copy_count", "copy_count", "2", "\"copy_count\""},
                      CentreBadJson{"null_copy_count", "copy_count", nullptr, "\"copy_count\""},
                      CentreBadJson{"boolean_beep_ms", "beep_ms", true, "\"beep_ms\""},
                      CentreBadJson{"real_font_height", "font_height", 1.5, "\"font_height\""},
                      CentreBadJson{"numeric_print_format", "print_format", 1, "\"print_format\""},
                      CentreBadJson{"numeric_created_at", "created_at", 1'700'000'000, "\"created_at\""},
                      CentreBadJson{"missing_updated_at", "updated_at", nullptr, "\"updated_at\"", true},
                      CentreBadJson{"boolean_deleted_at", "deleted_at", false, "\"deleted_at\""},
                      CentreBadJson{"torn_updated_at", "updated_at", "2023-11-14T22:1", "Invalid date format"},
                      CentreBadJson{"torn_deleted_at", "deleted_at", "2023-11-", "Invalid date format"}),
    [](const auto& info) { return info.param.name; });

TEST(ProductionCenterLink, MistypedValueNamesTheKey) {
    for (const char* key : {"production_center_id", "linked_production_center_id"}) {
        Json json = ProductionCenterLink{"a", "b"}.toJson();
        json[key] = 5;
        try {
            ProductionCenterLink::fromJson(json);
            ADD_FAILURE() << key << ": no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr(key));
            EXPECT_THAT(error.what(), HasSubstr("ProductionCenterLink"));
        }
    }
}

// How each flag encoding reads a JSON value. The production centre has all three: 1/0 flags
// ("is_active", "has_fire_message"), JSON booleans ("group_by_taxon",
// "group_identical_parent_items") and a 1/0 flag that may be null ("show_course_number").
struct FlagCase {
    std::string name;
    Json value;
    bool oneOrZero;                     // a 1/0 flag: true only for the number 1
    bool boolean;                       // a JSON boolean: true for true or the number 1
    std::optional<bool> nullableOneOrZero;  // none for null, else as a JSON boolean
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class FlagReadingTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagReadingTest, ReadsAsItsEncodingSays) {
    Json json = fullCentre().toJson();
    for (const char* key : {"is_active", "has_fire_message", "group_by_taxon", "group_identical_parent_items",
                            "show_course_number"}) {
        json[key] = GetParam().value;
    }
    const ProductionCenter c = ProductionCenter::fromJson(json);
    EXPECT_EQ(c.isActive, GetParam().oneOrZero);
    EXPECT_EQ(c.hasFireMessage, GetParam().oneOrZero);
    EXPECT_EQ(c.groupByTaxon, GetParam().boolean);
    EXPECT_EQ(c.groupIdenticalParentItems, GetParam().boolean);
    EXPECT_EQ(c.showCourseNumber, GetParam().nullableOneOrZero);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FlagReadingTest,
    ::testing::Values(FlagCase{"one", 1, true, true, true}, FlagCase{"one_as_real", 1.0, true, true, true},
                      FlagCase{"zero", 0, false, false, false}, FlagCase{"two", 2, false, false, false},
                      FlagCase{"json_true", true, false, true, true},
                      FlagCase{"json_false", false, false, false, false},
                      FlagCase{"text_one", "1", false, false, false},
                      FlagCase{"null", nullptr, false, false, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ProductionCenter, MissingFlagKeysReadAsFalseOrNone) {
    Json json = fullCentre().toJson();
    for (const char* key : {"is_active", "has_fire_message", "group_by_taxon", "group_identical_parent_items",
                            "show_course_number", "show_sales_channel"}) {
        json.erase(key);
    }
    const ProductionCenter c = ProductionCenter::fromJson(json);
    EXPECT_FALSE(c.isActive);
    EXPECT_EQ(c.hasFireMessage, false);
    EXPECT_FALSE(c.groupByTaxon);
    EXPECT_EQ(c.groupIdenticalParentItems, false);
    EXPECT_EQ(c.showCourseNumber, std::nullopt);
    EXPECT_FALSE(c.showSalesChannel);
}

// ---- Reading result rows ----------------------------------------------------------------

Rows rowsOf(std::vector<std::string> columns, std::vector<SqlValue> values) {
    Rows rows;
    rows.columns = std::make_shared<const std::vector<std::string>>(std::move(columns));
    rows.values.push_back(std::move(values));
    return rows;
}

TEST(PrintRoute, MapReadsPrefixedColumnsAndLeavesTheCentreIdsAbsent) {
    const Rows rows = rowsOf({"r.id", "r.name", "r.description", "r.strategy", "r.configuration", "r.priority",
                              "r.is_active", "r.created_at", "r.updated_at", "r.deleted_at"},
                             {std::string("r1"), std::string("Hot"), SqlValue{}, std::string("category_based"),
                              std::string("{}"), std::int64_t{4}, std::int64_t{0}, std::int64_t{1'700'000'000'000'000},
                              SqlValue{}, SqlValue{}});
    const PrintRoute route = PrintRoute::map(RowView(rows, 0), "r");
    EXPECT_EQ(route.id, "r1");
    EXPECT_EQ(route.name, "Hot");
    EXPECT_EQ(route.description, std::nullopt);
    EXPECT_EQ(route.strategy, "category_based");
    EXPECT_EQ(route.configuration, "{}");
    EXPECT_EQ(route.priority, 4);
    EXPECT_FALSE(route.isActive);
    EXPECT_EQ(route.createdAt, 1'700'000'000'000'000);
    EXPECT_EQ(route.productionCenterIds, std::nullopt);
    // Without the prefix the NOT NULL columns are missing.
    EXPECT_THROW(PrintRoute::map(RowView(rows, 0)), std::invalid_argument);
}

TEST(PosConfigurationPrintRoute, MapNeedsTheLinkedColumns) {
    const Rows whole = rowsOf({"id", "pos_configuration_id", "print_route_id"},
                              {std::string("l1"), std::string("c1"), std::string("r1")});
    EXPECT_EQ(PosConfigurationPrintRoute::map(RowView(whole, 0)).id, "l1");
    const Rows torn = rowsOf({"id", "pos_configuration_id"}, {std::string("l1"), std::string("c1")});
    EXPECT_THROW(PosConfigurationPrintRoute::map(RowView(torn, 0)), std::invalid_argument);
}

TEST(Printer, MapEqualsFromRecordOfTheTableRow) {
    const Rows rows = rowsOf({"id", "name", "port", "type", "is_active", "auto_cut", "created_at"},
                             {std::string("p1"), std::string("Bar"), std::int64_t{9100}, std::string("escpos"),
                              std::int64_t{1}, SqlValue{}, std::int64_t{1'700'000'000'000'000}});
    const Printer mapped = Printer::map(RowView(rows, 0));
    EXPECT_EQ(mapped.toJson(), Printer::fromRecord(PrintersTable::map(RowView(rows, 0))).toJson());
    EXPECT_EQ(mapped.port, 9100);
    EXPECT_EQ(mapped.type, PrinterTypeEnum::escpos);
    EXPECT_EQ(mapped.autoCut, std::nullopt);
    EXPECT_EQ(mapped.createdAt, 1'700'000'000'000'000);
}

}  // namespace
}  // namespace brelo::db::models
