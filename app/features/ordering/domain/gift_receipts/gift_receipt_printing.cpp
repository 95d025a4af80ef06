#include "app/features/ordering/domain/gift_receipts/gift_receipt_printing.h"

#include "app/utils/date_time_converter.h"
#include "app/utils/log_sink.h"

#include <QtCore/QCryptographicHash>

#include <stdexcept>

namespace brelo::ordering {

namespace {

nlohmann::ordered_json giftTextOrNull(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json giftTimeOrNull(const std::optional<std::int64_t>& micros) {
    return micros ? nlohmann::ordered_json(DateTimeConverter::toIsoUtcString(*micros)) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::optional<PrinterDetailsDto> PrinterDetailsDto::tryFromPrinter(std::string id, std::string name, bool isActive,
                                                                   std::optional<std::string> receiptTemplateId,
                                                                   bool isDeleted) {
    if (id.empty() || !isActive || isDeleted) return std::nullopt;
    return PrinterDetailsDto{std::move(id), std::move(name), std::move(receiptTemplateId)};
}

nlohmann::ordered_json PrinterDetailsDto::toJson() const {
    return {{"printerId", printerId}, {"name", name}, {"receiptTemplateId", giftTextOrNull(receiptTemplateId)}};
}

nlohmann::ordered_json PrintGiftReceiptDto::toJson() const {
    nlohmann::ordered_json json;
    json["code"] = code;
    json["productTitle"] = productTitle;
    json["variantOptions"] = giftTextOrNull(variantOptions);
    json["partTitles"] = partTitles;
    json["addonTitles"] = addonTitles;
    json["feeTitles"] = feeTitles;
    json["orderNo"] = giftTextOrNull(orderNo);
    json["orderId"] = orderId;
    json["giftReceiptMessage"] = giftTextOrNull(giftReceiptMessage);
    json["expiresAt"] = giftTimeOrNull(expiresAt);
    json["reprintedAt"] = giftTimeOrNull(reprintedAt);
    json["receiptTemplate"] = receiptTemplate
                                  ? nlohmann::ordered_json{{"id", receiptTemplate->id}, {"name", receiptTemplate->name}}
                                  : nlohmann::ordered_json(nullptr);
    return json;
}

nlohmann::ordered_json PrintGiftReceiptJobPayload::toJson() const {
    return {{"data", data.toJson()}, {"printer", printer.toJson()}};
}

std::string PrintGiftReceiptJobPayload::deduplicationKey() const {
    const std::string text = toJson().dump();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex();
    return "printGiftReceipt:" + digest.toStdString();
}

QCoro::Task<void> UnavailableGiftReceiptPrintJobs::queue(PrintGiftReceiptJobPayload payload) {
    (void)payload;
    throw std::runtime_error(kMessage);
    co_return;
}

QCoro::Task<void> LoggedGiftReceiptTicketsPreview::show(std::vector<PrintGiftReceiptDto> tickets) {
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        if (i > 0) _log->info("Gift receipt preview: --- cut ---");
        _log->info("Gift receipt preview: " + tickets[i].toJson().dump());
    }
    co_return;
}

}  // namespace brelo::ordering
