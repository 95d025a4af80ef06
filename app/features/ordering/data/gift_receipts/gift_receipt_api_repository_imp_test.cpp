// The gift-receipt calls against a fake back office on 127.0.0.1: what leaves the till, how
// the answers are read and how refusals of a return come back.

#include "app/features/ordering/data/gift_receipts/gift_receipt_api_repository_imp.h"

#include "app/network/api_client.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/fake_clock.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <functional>

namespace brelo::ordering {
namespace {

using Json = nlohmann::ordered_json;
using brelo::testing::FakeReply;

constexpr const char* kGiftReceiptsPath = "/api/pos/v1/gift-receipts";

Json giftApiRow(const std::string& id, const std::string& state = "ISSUED") {
    return Json{{"id", id},          {"code", "CODE-" + id}, {"order_id", "order-1"}, {"source_orderable_id", "line-1"},
                {"state", state},    {"unit_value_paid", 500}};
}

class GiftReceiptApiRepositoryTest : public ::testing::Test {
protected:
    struct Tenant final : TenantSource {
        std::optional<std::string> tenantHost() const override { return "acme"; }
    };

    std::shared_ptr<GiftReceiptApiRepositoryImp> repositoryThrough(quint16 proxyPort) {
        ApiClientSettings settings;
        settings.scheme = "http://";
        settings.domain = "brelo.test";
        settings.connectTimeout = std::chrono::milliseconds(3000);
        settings.receiveTimeout = std::chrono::milliseconds(3000);
        settings.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxyPort);
        auto api = std::make_shared<ApiClient>(settings, std::make_shared<MemoryLogSink>());
        api->setTenantSource(std::make_shared<Tenant>());
        return std::make_shared<GiftReceiptApiRepositoryImp>(api, clock);
    }
    GiftReceiptApiRepositoryImp& repository() {
        if (!_repository) _repository = repositoryThrough(backOffice.port());
        return *_repository;
    }
    QUrlQuery lastQuery() const {
        return QUrlQuery(QUrl(QString::fromLatin1("http://x" + backOffice.requests().back().target)));
    }

    // What a return call raised: "HTTP " and the status of an HTTP failure passed through, the
    // text of any other exception, or "no error".
    std::string returnFailure(GiftReceiptReturnPost post) {
        try {
            brelo::testing::awaitTask(repository().postReturn(std::move(post)));
        } catch (const HttpFailureException& e) {
            return "HTTP " + std::to_string(e.failure().response->statusCode.value_or(0));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    brelo::testing::FakeBackOffice backOffice;
    std::shared_ptr<brelo::testing::FakeClock> clock = std::make_shared<brelo::testing::FakeClock>();

private:
    std::shared_ptr<GiftReceiptApiRepositoryImp> _repository;
};

TEST_F(GiftReceiptApiRepositoryTest, LookupByCodeAsksWithTheCodeAndTakesTheFirstRow) {
    backOffice.reply("GET", kGiftReceiptsPath,
                     FakeReply::json(200, Json{{"data", Json::array({giftApiRow("gr-1"), giftApiRow("gr-2")})}}));
    const auto found = brelo::testing::awaitTask(repository().lookupByCode("QZGR:AB&C D"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "gr-1");
    EXPECT_EQ(found->unitValuePaid, 500);
    ASSERT_EQ(backOffice.requests().size(), 1u);
    EXPECT_EQ(backOffice.requests()[0].method, "GET");
    EXPECT_EQ(backOffice.requests()[0].host, "acme.brelo.test");
    EXPECT_EQ(lastQuery().queryItemValue("code", QUrl::FullyDecoded), "QZGR:AB&C D")
        << "the code is sent exactly as scanned: " << backOffice.requests()[0].target.toStdString();
    EXPECT_FALSE(lastQuery().hasQueryItem("page"));

    // No row, whatever the shape of the answer, means no such gift receipt.
    for (const Json& answer : {Json{{"data", Json::array()}}, Json::array(), Json{{"message", "none"}}}) {
        backOffice.reply("GET", kGiftReceiptsPath, FakeReply::json(200, answer));
        EXPECT_EQ(brelo::testing::awaitTask(repository().lookupByCode("X")), std::nullopt) << answer.dump();
    }
}

TEST_F(GiftReceiptApiRepositoryTest, LookupByCodeMapsNoError) {
    backOffice.reply("GET", kGiftReceiptsPath, FakeReply::json(404, Json{{"message", "Not found"}}));
    try {
        brelo::testing::awaitTask(repository().lookupByCode("X"));
        FAIL() << "a 404 reaches the caller";
    } catch (const HttpFailureException& e) {
        EXPECT_EQ(e.failure().response->statusCode, 404);
    }
    Json unreadable = giftApiRow("gr-1", "LOST");
    backOffice.reply("GET", kGiftReceiptsPath, FakeReply::json(200, Json::array({unreadable})));
    EXPECT_THROW(brelo::testing::awaitTask(repository().lookupByCode("X")), GiftReceiptFormatException);
}

TEST_F(GiftReceiptApiRepositoryTest, ListByOrderAsksForTheWholeListAndKeepsItsOrder) {
    backOffice.reply("GET", kGiftReceiptsPath,
                     FakeReply::json(200, Json::array({giftApiRow("gr-2", "VOIDED"), 7, giftApiRow("gr-1", "returned")})));
    const auto receipts = brelo::testing::awaitTask(repository().listByOrder("order-1"));
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[0].id, "gr-2");
    EXPECT_EQ(receipts[0].state, GiftReceiptStateEnum::voided);
    EXPECT_EQ(receipts[1].state, GiftReceiptStateEnum::returned);
    const auto query = lastQuery();
    EXPECT_EQ(query.queryItemValue("order_id"), "order-1");
    EXPECT_EQ(query.queryItemValue("page"), "-1");
    EXPECT_FALSE(query.hasQueryItem("code"));

    backOffice.reply("GET", kGiftReceiptsPath, FakeReply::json(200, Json{{"data", "none"}}));
    EXPECT_TRUE(brelo::testing::awaitTask(repository().listByOrder("order-1")).empty());
}

TEST_F(GiftReceiptApiRepositoryTest, ABadListingFailsWhole) {
    struct Case {
        FakeReply reply;
        std::function<void(const std::exception&)> check;
    };
    std::vector<Case> cases;
    cases.push_back({FakeReply::json(200, Json::array({giftApiRow("gr-1"), Json{{"id", "gr-2"}}})),
                     [](const std::exception& e) {
                         EXPECT_NE(dynamic_cast<const GiftReceiptFormatException*>(&e), nullptr) << e.what();
                         EXPECT_NE(std::string(e.what()).find("\"code\""), std::string::npos) << e.what();
                     }});
    cases.push_back({FakeReply::raw(200, "application/json", "{\"data\": [ {\"id\": "),
                     [](const std::exception& e) {
                         EXPECT_NE(dynamic_cast<const HttpFailureException*>(&e), nullptr) << e.what();
                     }});
    cases.push_back({FakeReply::json(500, Json{{"message", "down"}}), [](const std::exception& e) {
                         const auto* failure = dynamic_cast<const HttpFailureException*>(&e);
                         ASSERT_NE(failure, nullptr) << e.what();
                         EXPECT_EQ(failure->failure().response->statusCode, 500);
                     }});
    for (auto& c : cases) {
        backOffice.reply("GET", kGiftReceiptsPath, c.reply);
        try {
            brelo::testing::awaitTask(repository().listByOrder("order-1"));
            ADD_FAILURE() << "the listing was taken";
        } catch (const std::exception& e) {
            c.check(e);
        }
    }
}

TEST_F(GiftReceiptApiRepositoryTest, AnUnreachableBackOfficeGivesTheClientsError) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    auto unreachable = repositoryThrough(closedPort);
    EXPECT_THROW(brelo::testing::awaitTask(unreachable->listByOrder("order-1")), HttpFailureException);
    EXPECT_THROW(brelo::testing::awaitTask(unreachable->lookupByCode("X")), HttpFailureException);
}

TEST_F(GiftReceiptApiRepositoryTest, AReturnIsPostedToTheReceiptAndReadBack) {
    const std::string path = std::string(kGiftReceiptsPath) + "/gr%2F1/returns";
    Json returned = giftApiRow("gr/1", "RETURNED");
    returned["returned_order_id"] = "sale-2";
    backOffice.reply("POST", QByteArray::fromStdString(path), FakeReply::json(200, returned));

    const auto answer = brelo::testing::awaitTask(repository().postReturn(
        {.giftReceiptId = "gr/1", .returnedOrderId = "sale-2", .returnedOrderableId = "refund-line", .acceptExpired = false}));
    EXPECT_EQ(answer.state, GiftReceiptStateEnum::returned);
    EXPECT_EQ(answer.returnedOrderId, "sale-2");
    const auto posted = backOffice.requestsTo(QByteArray::fromStdString(path));
    ASSERT_EQ(posted.size(), 1u) << "the id is one path segment";
    EXPECT_EQ(posted[0].method, "POST");
    EXPECT_EQ(posted[0].json(), (Json{{"returned_order_id", "sale-2"}, {"returned_orderable_id", "refund-line"}}));

    brelo::testing::awaitTask(repository().postReturn(
        {.giftReceiptId = "gr/1", .returnedOrderId = "sale-2", .returnedOrderableId = "refund-line", .acceptExpired = true}));
    EXPECT_EQ(backOffice.requestsTo(QByteArray::fromStdString(path)).back().json(),
              (Json{{"returned_order_id", "sale-2"}, {"returned_orderable_id", "refund-line"}, {"accept_expired", true}}));
}

TEST_F(GiftReceiptApiRepositoryTest, RefusedReturnsBecomeTheirReasons) {
    const QByteArray path = QByteArray(kGiftReceiptsPath) + "/gr-1/returns";
    struct Case {
        FakeReply reply;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {FakeReply::json(404, Json{{"message", "gone"}}), "GiftReceiptNotFoundException: no gift receipt for \"gr-1\""},
        {FakeReply::json(422, Json{{"error_code", "RETURN_ALLOWANCE_EXCEEDED"}, {"message", "2 of 2 returned"}}),
         "GiftReceiptReturnAllowanceExceededException: 2 of 2 returned"},
        {FakeReply::json(422, Json{{"message", "This receipt was voided"}}),
         "GiftReceiptVoidedException: This receipt was voided"},
        {FakeReply::json(422, Json{{"exception", 5}, {"type", "refund_not_linked"}}),
         "GiftReceiptInvalidReturnLinkageException: the refund line is not yet linkable to this return."},
        {FakeReply::json(422, Json{{"exception", "GiftReceiptExpired"}, {"message", "too late"}}),
         "GiftReceiptExpiredException: gift receipt expired"},
        // A kind that names no reason leaves the message to name it.
        {FakeReply::json(422, Json{{"type", "conflict"}, {"message", "Already returned on sale 9"}}),
         "GiftReceiptAlreadyReturnedException: Already returned on sale 9"},
        {FakeReply::json(422, Json{{"message", "Something else went wrong"}}), "HTTP 422"},
        {FakeReply::json(422, Json::array({"voided"})), "HTTP 422"},
        {FakeReply::json(500, Json{{"message", "voided"}}), "HTTP 500"},
        {FakeReply::json(200, Json::array({giftApiRow("gr-1")})), "Unexpected return-gift-receipt response shape: [{"},
    };
    for (const auto& c : cases) {
        backOffice.reply("POST", path, c.reply);
        const std::string failure = returnFailure({.giftReceiptId = "gr-1", .returnedOrderId = "s", .returnedOrderableId = "l"});
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << failure;
    }

    backOffice.reply("POST", path, FakeReply::json(404, Json::object()));
    try {
        brelo::testing::awaitTask(repository().postReturn({.giftReceiptId = "gr-1"}));
        FAIL() << "the refusal reaches the caller";
    } catch (const GiftReceiptNotFoundException& e) {
        EXPECT_EQ(e.giftReceiptId(), "gr-1");
    }
}

}  // namespace
}  // namespace brelo::ordering
