#pragma once

// Stand-ins for the gift-receipt flow's collaborators: a source with chosen counts and
// receipts (its loads can be held back), a catalogue of chosen categories, the recording print
// queue and preview, and the lines of a small order.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_printing.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_source.h"
#include "app/features/ordering/domain/gift_receipts/group_orderables_by_taxon_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <qcoro/qcorofuture.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering::testing {

// Holds a load back until opened.
class GiftReceiptGate {
public:
    GiftReceiptGate() { _promise.start(); }
    QFuture<void> future() { return _promise.future(); }
    void open() {
        if (!_opened) _promise.finish();
        _opened = true;
    }

private:
    QPromise<void> _promise;
    bool _opened = false;
};

class FakeGiftReceiptSource final : public GiftReceiptSource {
public:
    std::map<std::string, std::int64_t> counts;
    std::vector<GiftReceiptReprintEntry> receipts;
    bool failCounts = false;
    std::shared_ptr<GiftReceiptGate> countsGate;  // when set, counts wait for it
    std::vector<std::string> reprinted;
    std::vector<PrintGiftReceiptDto> reprintTickets;  // what a reprint gives
    int countCalls = 0;

    QCoro::Task<std::map<std::string, std::int64_t>> issuedCountsFor(const OrderWithDetails&,
                                                                     std::vector<std::string> lineIds) override {
        ++countCalls;
        if (countsGate) co_await countsGate->future();
        if (failCounts) throw std::runtime_error("back office unreachable");
        std::map<std::string, std::int64_t> answer;
        for (const auto& id : lineIds) {
            if (counts.contains(id)) answer[id] = counts.at(id);
        }
        co_return answer;
    }
    QCoro::Task<std::vector<GiftReceiptReprintEntry>> reprintableFor(const OrderWithDetails&) override {
        co_return receipts;
    }
    QCoro::Task<void> beginIssuanceRun(const OrderWithDetails&) override { co_return; }
    QCoro::Task<std::vector<PrintGiftReceiptDto>> guardedIssue(std::string, LineWork) override {
        throw std::logic_error("not used");
        co_return {};
    }
    QCoro::Task<std::vector<PrintGiftReceiptDto>> reprint(const OrderWithDetails&,
                                                          GiftReceiptReprintRequest request) override {
        reprinted = request.receiptIds;
        co_return reprintTickets;
    }
};

// Categories by product and menu item id, and their names.
class FakeGiftReceiptCatalogue final : public PrimaryProductsDataProvider {
public:
    TaxonIdsByItem productTaxons;
    TaxonIdsByItem menuItemTaxons;
    std::map<std::int64_t, std::string> names;

    QCoro::Task<TaxonIdsByItem> getTaxonIdsByProductIds(std::vector<std::int64_t> ids) override {
        co_return pick(productTaxons, ids);
    }
    QCoro::Task<TaxonIdsByItem> getTaxonIdsByMenuItemIds(std::vector<std::int64_t> ids) override {
        co_return pick(menuItemTaxons, ids);
    }
    QCoro::Task<std::map<std::int64_t, std::string>> findTaxonsByIds(std::vector<std::int64_t> ids) override {
        std::map<std::int64_t, std::string> found;
        for (auto id : ids) {
            if (names.contains(id)) found[id] = names.at(id);
        }
        co_return found;
    }

private:
    static TaxonIdsByItem pick(const TaxonIdsByItem& all, const std::vector<std::int64_t>& ids) {
        TaxonIdsByItem found;
        for (auto id : ids) {
            if (all.contains(id)) found[id] = all.at(id);
        }
        return found;
    }
};

class RecordingGiftReceiptPrintJobs final : public GiftReceiptPrintJobs {
public:
    std::vector<PrintGiftReceiptJobPayload> jobs;
    std::optional<std::string> failCode;  // a ticket with this code cannot be queued

    QCoro::Task<void> queue(PrintGiftReceiptJobPayload payload) override {
        if (failCode && payload.data.code == *failCode) throw std::runtime_error("queue full");
        jobs.push_back(std::move(payload));
        co_return;
    }
};

class RecordingGiftReceiptPreview final : public GiftReceiptTicketsPreview {
public:
    std::vector<std::vector<PrintGiftReceiptDto>> shown;
    QCoro::Task<void> show(std::vector<PrintGiftReceiptDto> tickets) override {
        shown.push_back(std::move(tickets));
        co_return;
    }
};

// A product-variant line of product `productId` with a quantity (none when absent).
inline OrderableWithDetailsDto giftVariantLine(std::string id, std::optional<std::int64_t> quantity,
                                               std::int64_t productId = 7, std::string title = "Espresso beans") {
    auto row = lineRow(std::move(id), OrderableTypeEnum::variant);
    row.quantity = quantity;
    auto line = variantLine(std::move(row), 11, productId);
    line.product.title = std::move(title);
    return line;
}

inline OrderWithDetailsPtr giftOrder(std::vector<OrderableWithDetailsDto> lines) {
    OrderWithDetails order;
    order.order.id = "order-1";
    order.order.orderNo = "A-17";
    order.orderItems = std::move(lines);
    return shareOrderWithDetails(std::move(order));
}

}  // namespace brelo::ordering::testing
