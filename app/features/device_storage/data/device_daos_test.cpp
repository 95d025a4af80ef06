#include "app/database/daos/dao_support.h"
#include "app/features/device_storage/data/device_topologies_dao.h"
#include "app/features/device_storage/data/pos_configuration_dao.h"
#include "app/features/device_storage/data/pos_devices_dao.h"
#include "app/features/device_storage/data/printers_dao.h"
#include "app/database/daos/test_support/dao_test.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>

namespace brelo::db::daos {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using brelo::testing::wait;
using testing::id26;

PrintersCompanion printer(const std::string& id, const std::string& name, bool active = true) {
    auto p = PrintersCompanion::insert(name);
    p.id = id;
    p.isActive = active;
    p.ipAddress = std::optional<std::string>("10.0.0.9");
    p.connectionType = std::optional<PrinterConnectionTypeEnum>(PrinterConnectionTypeEnum::network);
    p.type = std::optional<PrinterTypeEnum>(PrinterTypeEnum::escpos);
    return p;
}

PosDevicesCompanion device(std::int64_t id, std::int64_t location) {
    PosDevicesCompanion d;
    d.id = id;
    d.locationId = std::optional<std::int64_t>(location);
    return d;
}

class DeviceDaosTest : public testing::DaoTest {
protected:
    const std::string receipt = id26("receipt");
    const std::string preBill = id26("prebill");
};

TEST_F(DeviceDaosTest, DeviceWithPrintersJoinsBothPrinterCopies) {
    auto d1 = device(1, 5);
    d1.receiptPrinterId = std::optional<std::string>(receipt);
    d1.preBillPrinterId = std::optional<std::string>(preBill);
    auto d2 = device(2, 5);  // the same printer for both
    d2.receiptPrinterId = std::optional<std::string>(receipt);
    d2.preBillPrinterId = std::optional<std::string>(receipt);
    auto d3 = device(3, 5);  // names a printer that is not stored
    d3.receiptPrinterId = std::optional<std::string>(id26("ghost"));
    auto gone = printer(preBill, "Bar", false);
    gone.deletedAt = std::optional<std::int64_t>(1);
    seed(printer(receipt, "Counter"), gone, d1, d2, d3);

    const auto one = wait(database.read(&PosDevicesDao::deviceWithPrintersById, 1));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->device.id, 1);
    ASSERT_TRUE(one->receiptPrinter);
    EXPECT_EQ(one->receiptPrinter->name, "Counter");
    ASSERT_TRUE(one->preBillPrinter);  // inactive and deleted printers still come
    EXPECT_EQ(one->preBillPrinter->name, "Bar");
    EXPECT_FALSE(one->preBillPrinter->isActive);

    const auto two = wait(database.read(&PosDevicesDao::deviceWithPrintersById, 2));
    ASSERT_TRUE(two && two->receiptPrinter && two->preBillPrinter);
    EXPECT_EQ(two->receiptPrinter->id, receipt);
    EXPECT_EQ(two->preBillPrinter->id, receipt);

    const auto three = wait(database.read(&PosDevicesDao::deviceWithPrintersById, 3));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->receiptPrinter, std::nullopt);
    EXPECT_EQ(three->preBillPrinter, std::nullopt);
    EXPECT_EQ(wait(database.read(&PosDevicesDao::deviceWithPrintersById, 99)), std::nullopt);
}

TEST_F(DeviceDaosTest, SoftDeletedDeviceIsGoneExceptForTheColumnQueries) {
    auto d = device(4, 8);
    d.deletedAt = std::optional<std::int64_t>(1'700'000'000'000'000);
    d.receiptPrinterId = std::optional<std::string>(receipt);
    d.preBillPrinterId = std::optional<std::string>(preBill);
    d.posConfigurationId = std::optional<std::string>(id26("config"));
    seed(d, device(5, 8), device(6, 9));

    EXPECT_EQ(wait(database.read(&PosDevicesDao::deviceById, 4)), std::nullopt);
    EXPECT_EQ(wait(database.read(&PosDevicesDao::deviceWithPrintersById, 4)), std::nullopt);
    EXPECT_EQ(wait(database.read(&PosDevicesDao::getReceiptPrinterIdByDeviceId, 4)), receipt);
    EXPECT_EQ(wait(database.read(&PosDevicesDao::getPreBillPrinterIdByDeviceId, 4)), preBill);
    EXPECT_EQ(wait(database.read(&PosDevicesDao::getPosConfigurationIdByDeviceId, 4)), id26("config"));
    // No device, or a NULL column: none either way.
    EXPECT_EQ(wait(database.read(&PosDevicesDao::getReceiptPrinterIdByDeviceId, 5)), std::nullopt);
    EXPECT_EQ(wait(database.read(&PosDevicesDao::getReceiptPrinterIdByDeviceId, 404)), std::nullopt);

    const auto active = wait(database.read(&PosDevicesDao::getActiveByLocationId, 8));
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].id, 5);
    EXPECT_EQ(wait(database.read(&PosDevicesDao::deviceById, 6))->locationId, 9);
}

TEST_F(DeviceDaosTest, SetPrintersWritesOnlyWhatIsGivenAndStampsTheTime) {
    auto d = device(1, 5);
    d.receiptPrinterId = std::optional<std::string>(receipt);
    d.preBillPrinterId = std::optional<std::string>(preBill);
    seed(d);
    const std::string other = id26("other");

    clock.setNow(1'800'000'000'000'000);
    EXPECT_EQ(wait(database.write(&PosDevicesDao::setPrinters, std::cref(clock), 1, std::nullopt, other)), 1);
    auto row = wait(database.read(&PosDevicesDao::deviceById, 1));
    EXPECT_EQ(row->receiptPrinterId, other);
    EXPECT_EQ(row->preBillPrinterId, preBill);
    EXPECT_EQ(row->updatedAt, 1'800'000'000'000'000);

    clock.setNow(1'800'000'000'000'001);
    EXPECT_EQ(wait(database.write(&PosDevicesDao::setPrinters, std::cref(clock), 1, std::nullopt, std::nullopt)), 1);
    row = wait(database.read(&PosDevicesDao::deviceById, 1));
    EXPECT_EQ(row->receiptPrinterId, other);
    EXPECT_EQ(row->preBillPrinterId, preBill);
    EXPECT_EQ(row->updatedAt, 1'800'000'000'000'001);

    EXPECT_EQ(wait(database.write(&PosDevicesDao::setPrinters, std::cref(clock), 77, preBill, receipt)), 0);
}

TEST_F(DeviceDaosTest, SetPrintersRefusesAnIdOfTheWrongLengthAndWritesNothing) {
    seed(device(1, 5));
    for (const std::string& bad : {std::string(25, 'a'), std::string(27, 'a')}) {
        EXPECT_THROW(wait(database.write(&PosDevicesDao::setPrinters, std::cref(clock), 1, bad, std::nullopt)),
                     InvalidDataException);
    }
    const auto row = wait(database.read(&PosDevicesDao::deviceById, 1));
    EXPECT_EQ(row->preBillPrinterId, std::nullopt);
    EXPECT_EQ(row->updatedAt, std::nullopt);
}

TEST_F(DeviceDaosTest, WatchedDeviceFollowsDeviceAndPrinterChanges) {
    auto d = device(1, 5);
    d.receiptPrinterId = std::optional<std::string>(receipt);
    seed(d, printer(receipt, "Counter"));
    std::vector<std::optional<std::string>> names;
    auto handle = PosDevicesDao::watchDeviceWithPrintersById(
        database, 1, [&](const std::optional<models::PosDeviceWithDetails>& v) {
            names.push_back(v ? std::optional<std::string>(v->receiptPrinter ? v->receiptPrinter->name : "-")
                              : std::nullopt);
        });
    auto waitFor = [&](std::size_t count) {
        brelo::testing::processEventsUntil([&] { return names.size() >= count; });
    };
    waitFor(1);
    run([&](Executor& ex) {
        PrintersCompanion rename;
        rename.name = std::string("Front");
        update(ex, rename, "\"id\" = ?", {receipt});
    });
    waitFor(2);
    run([&](Executor& ex) {
        PosDevicesCompanion gone;
        gone.deletedAt = std::optional<std::int64_t>(1);
        update(ex, gone, "\"id\" = 1");
    });
    waitFor(3);
    EXPECT_THAT(names, ::testing::ElementsAre(std::optional<std::string>("Counter"),
                                              std::optional<std::string>("Front"), std::nullopt));
}

TEST_F(DeviceDaosTest, PrintersListTheActiveOnesAndReadAnyById) {
    auto deletedButActive = printer(id26("a"), "A");
    deletedButActive.deletedAt = std::optional<std::int64_t>(5);
    seed(deletedButActive, printer(id26("b"), "B", false), printer(id26("c"), "C"));

    std::vector<std::string> names;
    for (const auto& p : wait(database.read(&PrintersDao::getAll))) names.push_back(p.name);
    EXPECT_THAT(names, UnorderedElementsAre("A", "C"));
    EXPECT_EQ(wait(database.read(&PrintersDao::getById, id26("b")))->name, "B");
    EXPECT_EQ(wait(database.read(&PrintersDao::getById, id26("a")))->deletedAt, 5);
    EXPECT_EQ(wait(database.read(&PrintersDao::getById, "nope")), std::nullopt);
}

TEST_F(DeviceDaosTest, UsbConnectionKeepsTheRestOfTheRow) {
    seed(printer(id26("a"), "A"));
    clock.setNow(1'800'000'000'000'000);
    EXPECT_EQ(wait(database.write(&PrintersDao::setUsbConnection, std::cref(clock), "04B8:0E15", id26("a"))), 1);
    auto p = wait(database.read(&PrintersDao::getById, id26("a")));
    EXPECT_EQ(p->connectionType, PrinterConnectionTypeEnum::usb);
    EXPECT_EQ(p->hardwareAddress, "04B8:0E15");
    EXPECT_EQ(p->ipAddress, "10.0.0.9");
    EXPECT_EQ(p->type, PrinterTypeEnum::escpos);
    EXPECT_EQ(p->updatedAt, 1'800'000'000'000'000);

    EXPECT_EQ(wait(database.write(&PrintersDao::setUsbConnection, std::cref(clock), std::nullopt, id26("a"))), 1);
    EXPECT_EQ(wait(database.read(&PrintersDao::getById, id26("a")))->hardwareAddress, std::nullopt);
    EXPECT_EQ(wait(database.write(&PrintersDao::setUsbConnection, std::cref(clock), "x", "missing")), 0);
}

TEST_F(DeviceDaosTest, StoredCodesReadCaseInsensitivelyAndUnknownOnesAsNone) {
    seed(printer(id26("a"), "A"));
    // Codes in another letter case and an unknown one: the typed API writes only the exact codes.
    storeUnrepresentableValue("printers",
                              "UPDATE printers SET connection_type = 'USB', paper_size = 'A4', cutter_mode = 'Full_Cut'");
    const auto p = wait(database.read(&PrintersDao::getById, id26("a")));
    EXPECT_EQ(p->connectionType, PrinterConnectionTypeEnum::usb);
    EXPECT_EQ(p->paperSize, std::nullopt);
    EXPECT_EQ(p->cutterMode, CutterModeEnum::fullCut);
}

DeviceTopologiesCompanion topology(const std::string& id, std::int64_t location, bool active) {
    auto t = DeviceTopologiesCompanion::insert(location, "Main", "ip_address", active);
    t.id = id;
    t.masterIdentifier = std::optional<std::string>("10.0.0.2");
    t.authToken = std::optional<std::string>("tok-secret-123");
    return t;
}

TEST_F(DeviceDaosTest, ActiveTopologyOfALocation) {
    auto deleted = topology("t3", 3, true);
    deleted.deletedAt = std::optional<std::int64_t>(1);
    seed(topology("t1", 1, true), topology("t2", 2, false), deleted);
    EXPECT_EQ(wait(database.read(&DeviceTopologiesDao::activeByLocation, 1))->id, "t1");
    EXPECT_EQ(wait(database.read(&DeviceTopologiesDao::activeByLocation, 2)), std::nullopt);
    EXPECT_EQ(wait(database.read(&DeviceTopologiesDao::activeByLocation, 3)), std::nullopt);
    EXPECT_EQ(wait(database.read(&DeviceTopologiesDao::activeByLocation, 4)), std::nullopt);
    // One topology per location, whatever the state of the existing one.
    EXPECT_THROW(seed(topology("t4", 2, true)), SqliteException);
    EXPECT_THROW(seed(topology("t5", 3, true)), SqliteException);
}

TEST_F(DeviceDaosTest, TwoActiveRowsOfALocationAreAnError) {
    // Only reachable by a row that bypassed the unique key (an older file); the read fails.
    sql("CREATE TABLE legacy AS SELECT * FROM device_topologies");
    sql("DROP TABLE device_topologies");
    sql("ALTER TABLE legacy RENAME TO device_topologies");
    seed(topology("t1", 1, true), topology("t2", 1, true));
    EXPECT_THROW(wait(database.read(&DeviceTopologiesDao::activeByLocation, 1)), TooManyRowsException);
}

TEST_F(DeviceDaosTest, UpdateConfigurationTouchesOnlyConfigurationAndTime) {
    seed(topology("t1", 1, true));
    clock.setNow(1'800'000'000'000'000);
    EXPECT_EQ(wait(database.write(&DeviceTopologiesDao::updateConfiguration, std::cref(clock),
                                  R"({"excluded_pos_device_ids":[3]})", "t1")),
              1);
    auto row = wait(database.read(&DeviceTopologiesDao::activeByLocation, 1));
    EXPECT_EQ(row->configuration, R"({"excluded_pos_device_ids":[3]})");
    EXPECT_EQ(row->updatedAt, 1'800'000'000'000'000);
    EXPECT_EQ(row->authToken, "tok-secret-123");
    EXPECT_EQ(row->masterIdentifier, "10.0.0.2");
    EXPECT_TRUE(row->isActive);

    EXPECT_EQ(wait(database.write(&DeviceTopologiesDao::updateConfiguration, std::cref(clock), std::nullopt, "t1")), 1);
    EXPECT_EQ(wait(database.read(&DeviceTopologiesDao::activeByLocation, 1))->configuration, std::nullopt);
    EXPECT_EQ(wait(database.write(&DeviceTopologiesDao::updateConfiguration, std::cref(clock), "{}", "missing")), 0);
}

TEST_F(DeviceDaosTest, TheTokenNeverShowsInTextFormsOrErrorsButStaysInRowAndJson) {
    seed(topology("t1", 1, true));
    const auto row = *wait(database.read(&DeviceTopologiesDao::activeByLocation, 1));
    EXPECT_THAT(row.toString(), Not(HasSubstr("tok-secret-123")));
    EXPECT_THAT(row.toString(), HasSubstr("authToken: ***"));
    EXPECT_EQ(row.toJson()["authToken"], "tok-secret-123");
    EXPECT_THAT(topology("t1", 1, true).toString(), Not(HasSubstr("tok-secret-123")));

    DeviceTopology noToken = row;
    noToken.authToken.reset();
    EXPECT_THAT(noToken.toString(), HasSubstr("authToken: null"));

    // A refused write reports the record without the token.
    auto bad = topology("t9", 9, true);
    bad.masterSelectionStrategy = Value<std::string>::absent();
    try {
        seed(bad);
        FAIL() << "the write was accepted";
    } catch (const InvalidDataException& error) {
        EXPECT_THAT(error.message(), Not(HasSubstr("tok-secret-123")));
        EXPECT_THAT(error.message(), HasSubstr("masterSelectionStrategy"));
    }
}

TEST_F(DeviceDaosTest, PosConfigurationByIdAndItsWatch) {
    auto deleted = PosConfigurationsCompanion::insert("c2");
    deleted.deletedAt = std::optional<std::int64_t>(1);
    seed(PosConfigurationsCompanion::insert("c1"), deleted);
    const auto c1 = wait(database.read(&PosConfigurationDao::getPosConfigurationById, "c1"));
    ASSERT_TRUE(c1);
    EXPECT_EQ(c1->keepOrderViewOnPrint, false);  // the column default
    EXPECT_EQ(wait(database.read(&PosConfigurationDao::getPosConfigurationById, "c2")), std::nullopt);

    auto withoutFlag = PosConfigurationsCompanion::insert("c3");
    withoutFlag.keepOrderViewOnPrint = std::optional<bool>();  // stored as NULL, not the column default
    seed(withoutFlag);
    EXPECT_EQ(wait(database.read(&PosConfigurationDao::getPosConfigurationById, "c3"))->keepOrderViewOnPrint,
              std::nullopt);

    std::vector<bool> seen;
    auto handle = PosConfigurationDao::watchPosConfigurationById(
        database, "c1", [&](const std::optional<PosConfiguration>& v) { seen.push_back(v.has_value()); });
    auto pump = [&](std::size_t count) { brelo::testing::processEventsUntil([&] { return seen.size() >= count; }); };
    pump(1);
    run([](Executor& ex) {
        PosConfigurationsCompanion gone;
        gone.deletedAt = std::optional<std::int64_t>(5);
        return update(ex, gone, "\"id\" = 'c1'");
    });
    pump(2);
    EXPECT_THAT(seen, ::testing::ElementsAre(true, false));
}

// The writes of these access objects reach the back office: each leaves its outbox row, in
// the same job, with the row as stored (the topology's token included: the peer expects the
// whole row).
TEST_F(DeviceDaosTest, WritesLeaveTheirOutboxRows) {
    seed(printer(id26("a"), "A"), device(1, 5), topology("t1", 1, true));
    const auto seeded = [&](const std::string& table) { return outbox(table).size(); };
    const std::size_t printersBefore = seeded("printers");
    const std::size_t devicesBefore = seeded("pos_devices");
    const std::size_t topologiesBefore = seeded("device_topologies");

    EXPECT_EQ(wait(database.write(&PrintersDao::setUsbConnection, std::cref(clock), "04B8:0E15", id26("a"))), 1);
    EXPECT_EQ(wait(database.write(&PosDevicesDao::setPrinters, std::cref(clock), 1, std::nullopt, id26("a"))), 1);
    EXPECT_EQ(wait(database.write(&DeviceTopologiesDao::updateConfiguration, std::cref(clock), R"({"x":1})", "t1")), 1);
    // An update of a missing row still names it, with an empty payload.
    EXPECT_EQ(wait(database.write(&PrintersDao::setUsbConnection, std::cref(clock), "x", "missing")), 0);

    const auto printerRows = outbox("printers");
    ASSERT_EQ(printerRows.size(), printersBefore + 2);
    const auto& usb = printerRows[printersBefore];
    EXPECT_EQ(std::get<0>(usb), "update");
    EXPECT_EQ(std::get<1>(usb), id26("a"));
    EXPECT_THAT(std::get<2>(usb), HasSubstr("04B8:0E15"));
    EXPECT_EQ(printerRows.back(), std::make_tuple(std::string("update"), std::string("missing"), std::string("{}")));

    const auto deviceRows = outbox("pos_devices");
    ASSERT_EQ(deviceRows.size(), devicesBefore + 1);
    EXPECT_EQ(std::get<1>(deviceRows.back()), "1");
    EXPECT_THAT(std::get<2>(deviceRows.back()), HasSubstr(id26("a")));

    const auto topologyRows = outbox("device_topologies");
    ASSERT_EQ(topologyRows.size(), topologiesBefore + 1);
    EXPECT_EQ(std::get<1>(topologyRows.back()), "t1");
    EXPECT_THAT(std::get<2>(topologyRows.back()), HasSubstr("tok-secret-123"));
}

}  // namespace
}  // namespace brelo::db::daos
