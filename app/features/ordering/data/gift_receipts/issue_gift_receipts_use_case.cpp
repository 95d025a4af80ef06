#include "app/features/ordering/data/gift_receipts/issue_gift_receipts_use_case.h"

#include "app/database/generated/tables_fiscal.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_source.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <algorithm>
#include <set>

namespace brelo::ordering {

namespace {

constexpr const char* kIssueLog = "IssueGiftReceiptsUseCase :: ";

struct GiftReceiptLineShares {
    std::int64_t value = 0;
    std::int64_t vat = 0;
    std::int64_t fee = 0;
    std::int64_t feeVat = 0;
};

// What the line's work reports back besides its tickets.
struct GiftReceiptLineOutcome {
    std::int64_t issuedBefore = 0;
    std::int64_t count = 0;
};

}  // namespace

std::int64_t giftReceiptUnitShare(std::int64_t amount, std::int64_t parts, std::int64_t index) {
    if (parts <= 0) return 0;
    // Floor division, so a negative amount splits the same way.
    std::int64_t base = amount / parts;
    if (amount % parts != 0 && amount < 0) --base;
    const std::int64_t rest = amount - base * parts;
    return index < rest ? base + 1 : base;
}

IssueGiftReceiptsUseCase::IssueGiftReceiptsUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

std::optional<std::int64_t> IssueGiftReceiptsUseCase::expiryFor(const OrderableWithDetailsDto& line,
                                                                 std::int64_t baseMicros) const {
    if (!_c.expiry.enabled || !_c.expiry.enabled()) return std::nullopt;
    const std::int64_t defaultMonths = _c.expiry.defaultMonths ? _c.expiry.defaultMonths() : 12;
    std::int64_t months = defaultMonths;
    if (const auto* variant = line.as<OrderableVariant>()) {
        months = _c.expiry.variantMonths ? _c.expiry.variantMonths(std::to_string(variant->variant.id)) : defaultMonths;
    }
    const QTimeZone zone = _c.clock->localZone();
    const std::int64_t millis = baseMicros / 1000;
    const std::int64_t restMicros = baseMicros - millis * 1000;
    // The same time of day in the till's zone, the day cut to the month's last when it has
    // fewer days (QDate::addMonths clamps).
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(millis, zone);
    const QDateTime expiry(base.date().addMonths(static_cast<int>(months)), base.time(), zone);
    return expiry.toMSecsSinceEpoch() * 1000 + restMicros;
}

QCoro::Task<std::vector<PrintGiftReceiptDto>> IssueGiftReceiptsUseCase::call(Request request) {
    std::vector<PrintGiftReceiptDto> issuedTickets;
    const OrderWithDetails& order = *request.order;
    std::map<std::string, OrderableWithDetailsDto> linesById;
    for (const auto& line : order.orderItems) linesById.emplace(line.id(), line);

    const std::int64_t baseMicros = order.order.createdAt ? order.order.createdAt->micros : _c.clock->nowMicros();

    auto beginTask = request.source->beginIssuanceRun(order);
    co_await std::move(beginTask);

    for (const auto& [lineId, chosen] : request.mintQuantities) {
        if (chosen < 1) continue;
        const auto found = linesById.find(lineId);
        if (found == linesById.end()) continue;
        const OrderableWithDetailsDto& line = found->second;
        const std::int64_t quantity = line.orderable().quantity.value_or(1);
        if (quantity <= 0) continue;

        GiftReceiptLineShares totals;
        totals.value = line.orderable().totalAmount.value_or(0);
        totals.vat = line.orderable().vatAmount.value_or(0);
        for (const auto& fee : order.getLineFeesForItem(lineId)) {
            totals.fee += fee.orderable().totalAmount.value_or(0);
            totals.feeVat += fee.orderable().vatAmount.value_or(0);
        }
        const auto expiresAt = expiryFor(line, baseMicros);
        PrintGiftReceiptDto ticketTemplate =
            _c.tickets->call({}, expiresAt, request.message, line, order, request.receiptTemplate);

        try {
            // Codes for as many receipts as this run may issue for the line, all different.
            const std::int64_t most = std::min({chosen, quantity, kPerLineAndRun});
            std::vector<std::string> codes;
            std::set<std::string> seen;
            for (int attempt = 0; static_cast<std::int64_t>(codes.size()) < most; ++attempt) {
                auto codeTask = _c.nextCode();
                auto code = co_await std::move(codeTask);
                if (seen.insert(code).second) codes.push_back(std::move(code));
                if (attempt > most * 5) throw std::runtime_error("no distinct gift-receipt codes could be drawn");
            }

            const std::int64_t now = _c.clock->nowMicros();
            auto outcome = std::make_shared<GiftReceiptLineOutcome>();
            const auto posDeviceId = _c.posDeviceId ? _c.posDeviceId() : std::nullopt;
            GiftReceiptSource::LineWork work = [=, orderId = order.id(), lineId = lineId](
                                                   db::Executor& executor, std::int64_t issued) {
                std::vector<PrintGiftReceiptDto> tickets;
                outcome->issuedBefore = issued;
                if (issued >= quantity) return tickets;
                const std::int64_t count = std::min({chosen, quantity - issued, kPerLineAndRun});
                outcome->count = count;
                for (std::int64_t i = 0; i < count; ++i) {
                    const std::int64_t index = issued + i;
                    // One microsecond apart, so the receipts list in the order they were issued.
                    const std::int64_t issuedAt = now + i;
                    db::GiftReceiptsCompanion row;
                    row.code = codes[static_cast<std::size_t>(i)];
                    row.orderId = orderId;
                    row.sourceOrderableId = lineId;
                    row.unitValuePaid = giftReceiptUnitShare(totals.value, quantity, index);
                    row.unitVatAmount = giftReceiptUnitShare(totals.vat, quantity, index);
                    row.unitFeeAmount = std::optional<std::int64_t>(giftReceiptUnitShare(totals.fee, quantity, index));
                    row.unitFeeVatAmount =
                        std::optional<std::int64_t>(giftReceiptUnitShare(totals.feeVat, quantity, index));
                    row.currency = std::string("EUR");
                    row.state = std::optional<db::GiftReceiptStateEnum>(db::GiftReceiptStateEnum::issued);
                    row.issuedAt = std::optional<std::int64_t>(issuedAt);
                    row.expiresAt = expiresAt;
                    row.posDeviceId = posDeviceId;
                    row.userId = request.staffId;
                    row.createdAt = std::optional<std::int64_t>(issuedAt);
                    row.updatedAt = std::optional<std::int64_t>(issuedAt);
                    GiftReceiptsDao::insert(executor, row);
                    PrintGiftReceiptDto ticket = ticketTemplate;
                    ticket.code = row.code.value();
                    tickets.push_back(std::move(ticket));
                }
                return tickets;
            };
            auto issueTask = request.source->guardedIssue(lineId, std::move(work));
            auto tickets = co_await std::move(issueTask);

            if (outcome->issuedBefore >= quantity) {
                _c.log->info(std::string(kIssueLog) + "orderable " + lineId + " already has " +
                             std::to_string(outcome->issuedBefore) + "/" + std::to_string(quantity) +
                             " gift receipts — nothing left to issue.");
            } else if (outcome->count < chosen && outcome->count < quantity - outcome->issuedBefore) {
                _c.log->warning(std::string(kIssueLog) + "orderable " + lineId + " — " + std::to_string(chosen) +
                                " selected, issuing " + std::to_string(outcome->count) +
                                " (per-run cap). The rest stay issuable on the next press.");
            }
            for (auto& ticket : tickets) {
                if (!request.printPreview) {
                    try {
                        auto queueTask = _c.printJobs->queue(PrintGiftReceiptJobPayload{ticket, request.printer});
                        co_await std::move(queueTask);
                    } catch (...) {
                        // The receipt is stored: it stays reprintable.
                        _c.log->error(std::string(kIssueLog) + "failed to queue the print of gift receipt " +
                                          ticket.code + " — it can be reprinted.",
                                      std::current_exception());
                    }
                }
                issuedTickets.push_back(std::move(ticket));
            }
        } catch (...) {
            _c.log->error(std::string(kIssueLog) + "failed for orderable " + lineId +
                              " — the whole line was rolled back and will be retried on next issuance.",
                          std::current_exception());
        }
    }
    co_return issuedTickets;
}

}  // namespace brelo::ordering
