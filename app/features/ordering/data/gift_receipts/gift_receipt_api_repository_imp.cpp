#include "app/features/ordering/data/gift_receipts/gift_receipt_api_repository_imp.h"

#include "app/database/enum_support.h"
#include "app/network/api_client.h"
#include "app/utils/clock.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <exception>
#include <utility>

namespace brelo::ordering {

using Json = nlohmann::ordered_json;

namespace {

// The refusal a 422 answer names by its words; none when it names none.
std::exception_ptr giftReturnRefusalFor(const std::string& text, const std::optional<std::string>& message) {
    const std::string lower = db::lowerAscii(text);
    const auto has = [&lower](const char* word) { return lower.find(word) != std::string::npos; };
    if (has("allowance") || has("exceeded")) {
        return std::make_exception_ptr(GiftReceiptReturnAllowanceExceededException(message));
    }
    if (has("linkage") || has("linked")) return std::make_exception_ptr(GiftReceiptInvalidReturnLinkageException(message));
    if (has("void")) return std::make_exception_ptr(GiftReceiptVoidedException(message));
    if (has("expired")) return std::make_exception_ptr(GiftReceiptExpiredException());
    if (has("already") || has("returned")) return std::make_exception_ptr(GiftReceiptAlreadyReturnedException(message));
    return nullptr;
}

// The refusal a failed return call stands for, or none when the failure is to pass as it came.
std::exception_ptr giftReturnFailure(const HttpFailureException& failure, const std::string& giftReceiptId) {
    const auto& response = failure.failure().response;
    if (!response || !response->statusCode) return nullptr;
    if (*response->statusCode == 404) return std::make_exception_ptr(GiftReceiptNotFoundException(giftReceiptId));
    if (*response->statusCode != 422 || !response->body.is_object()) return nullptr;
    const Json& body = response->body;
    std::optional<std::string> kind;
    for (const char* key : {"exception", "error_code", "type"}) {
        const auto found = body.find(key);
        if (found != body.end() && found->is_string()) {
            kind = found->get<std::string>();
            break;
        }
    }
    std::optional<std::string> message;
    if (const auto found = body.find("message"); found != body.end() && found->is_string()) {
        message = found->get<std::string>();
    }
    if (kind) {
        if (auto refusal = giftReturnRefusalFor(*kind, message)) return refusal;
    }
    if (message) return giftReturnRefusalFor(*message, message);
    return nullptr;
}

}  // namespace

GiftReceiptApiRepositoryImp::GiftReceiptApiRepositoryImp(std::shared_ptr<ApiClient> api,
                                                         std::shared_ptr<const Clock> clock)
    : _api(std::move(api)), _clock(std::move(clock)) {}

QCoro::Task<std::optional<GiftReceiptLookupDto>> GiftReceiptApiRepositoryImp::lookupByCode(std::string code) {
    auto request = _api->get(kPath, {{"code", code}});
    const Json answer = co_await std::move(request);
    const auto rows = giftReceiptRows(answer);
    if (rows.empty()) co_return std::nullopt;
    co_return GiftReceiptLookupDto::fromJson(rows.front(), _clock->nowMicros());
}

QCoro::Task<std::vector<GiftReceiptLookupDto>> GiftReceiptApiRepositoryImp::listByOrder(std::string orderId) {
    auto request = _api->get(kPath, {{"order_id", orderId}, {"page", "-1"}});
    const Json answer = co_await std::move(request);
    const std::int64_t now = _clock->nowMicros();
    std::vector<GiftReceiptLookupDto> receipts;
    for (const auto& row : giftReceiptRows(answer)) receipts.push_back(GiftReceiptLookupDto::fromJson(row, now));
    co_return receipts;
}

QCoro::Task<GiftReceiptLookupDto> GiftReceiptApiRepositoryImp::postReturn(GiftReceiptReturnPost request) {
    // The id is one path segment whatever it holds.
    const QByteArray segment = QUrl::toPercentEncoding(QString::fromStdString(request.giftReceiptId));
    Json body = Json::object();
    body["returned_order_id"] = request.returnedOrderId;
    body["returned_orderable_id"] = request.returnedOrderableId;
    if (request.acceptExpired) body["accept_expired"] = true;
    Json answer;
    try {
        auto call = _api->post(std::string(kPath) + "/" + segment.toStdString() + "/returns", std::move(body));
        answer = co_await std::move(call);
    } catch (const HttpFailureException& failure) {
        if (auto refusal = giftReturnFailure(failure, request.giftReceiptId)) std::rethrow_exception(refusal);
        throw;
    }
    if (!answer.is_object()) {
        throw GiftReceiptFormatException("Unexpected return-gift-receipt response shape: " + answer.dump());
    }
    co_return GiftReceiptLookupDto::fromJson(answer, _clock->nowMicros());
}

}  // namespace brelo::ordering
