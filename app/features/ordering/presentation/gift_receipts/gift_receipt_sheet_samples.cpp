#include "app/features/ordering/presentation/gift_receipts/gift_receipt_sheet_samples.h"

#include "app/features/ordering/domain/gift_receipts/gift_receipt_source.h"
#include "app/features/ordering/domain/gift_receipts/group_orderables_by_taxon_use_case.h"
#include "app/features/ordering/presentation/gift_receipts/gift_receipt_selection_view_model.h"
#include "app/utils/clock.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace brelo::ordering {

struct GiftReceiptSheetSamples::Gate {
    QPromise<void> promise;
    Gate() { promise.start(); }
};

namespace {

constexpr std::int64_t kSampleNow = 1781258400000000LL;  // 12 June 2026, 10:00 UTC

class SampleClock final : public Clock {
public:
    std::int64_t nowMicros() const override { return kSampleNow; }
    QTimeZone localZone() const override { return QTimeZone::utc(); }
    std::unique_ptr<TimerHandle> startSingleShot(std::chrono::milliseconds, std::function<void()>) override {
        return nullptr;
    }
    std::unique_ptr<TimerHandle> startPeriodic(std::chrono::milliseconds, std::function<void()>) override {
        return nullptr;
    }
};

order_storage::OrderableModel sampleRow(std::string id, db::OrderableTypeEnum type, std::int64_t quantity,
                                        std::optional<std::string> parent = std::nullopt) {
    order_storage::OrderableModel row;
    row.id = std::move(id);
    row.orderId = "sample-order";
    row.orderableType = type;
    row.quantity = quantity;
    row.parentOrderableId = std::move(parent);
    return row;
}

OrderableWithDetailsDto sampleVariant(std::string id, std::int64_t quantity, std::int64_t productId, std::string title,
                                      std::string options = {}) {
    auto row = sampleRow(std::move(id), db::OrderableTypeEnum::variant, quantity);
    row.orderableId = std::to_string(productId * 10);
    catalogue::ProductModel product;
    product.id = productId;
    product.title = std::move(title);
    OrderableVariant line{.orderable = std::move(row),
                          .variant = VariantDto{.id = productId * 10, .productId = productId, .title = options},
                          .product = std::move(product)};
    return line;
}

OrderableWithDetailsDto sampleFee(std::string id, std::string parent, std::string name) {
    auto row = sampleRow(std::move(id), db::OrderableTypeEnum::fee, 1, std::move(parent));
    catalogue::FeesModel fee;
    fee.id = 31;
    fee.name = std::move(name);
    row.orderableId = "31";
    return OrderableFee{.orderable = std::move(row), .feeModel = std::move(fee)};
}

OrderableWithDetailsDto sampleAddon(std::string id, std::string parent, std::string name) {
    auto row = sampleRow(std::move(id), db::OrderableTypeEnum::addon, 1, std::move(parent));
    catalogue::AddonGroupItemModel item;
    item.id = "addon-" + row.id.value_or("");
    item.name = std::move(name);
    row.orderableId = item.id;
    return OrderableAddOn{.orderable = std::move(row), .addonGroupItem = std::move(item)};
}

class SampleCatalogue final : public PrimaryProductsDataProvider {
public:
    QCoro::Task<TaxonIdsByItem> getTaxonIdsByProductIds(std::vector<std::int64_t> ids) override {
        TaxonIdsByItem out;
        for (auto id : ids) {
            if (id == 1 || id == 2) out[id] = {10};
            if (id == 3) out[id] = {20};
        }
        co_return out;
    }
    QCoro::Task<TaxonIdsByItem> getTaxonIdsByMenuItemIds(std::vector<std::int64_t>) override { co_return {}; }
    QCoro::Task<std::map<std::int64_t, std::string>> findTaxonsByIds(std::vector<std::int64_t>) override {
        co_return std::map<std::int64_t, std::string>{{10, "Footwear"}, {20, "Accessories"}};
    }
};

class SampleSource final : public GiftReceiptSource {
public:
    std::map<std::string, std::int64_t> counts;
    std::vector<GiftReceiptReprintEntry> receipts;
    bool fail = false;
    std::shared_ptr<QFuture<void>> hold;

    QCoro::Task<std::map<std::string, std::int64_t>> issuedCountsFor(const OrderWithDetails&,
                                                                     std::vector<std::string>) override {
        if (hold) co_await *hold;
        if (fail) throw std::runtime_error("The back office did not answer.");
        co_return counts;
    }
    QCoro::Task<std::vector<GiftReceiptReprintEntry>> reprintableFor(const OrderWithDetails&) override {
        co_return receipts;
    }
    QCoro::Task<void> beginIssuanceRun(const OrderWithDetails&) override { co_return; }
    QCoro::Task<std::vector<PrintGiftReceiptDto>> guardedIssue(std::string, LineWork) override { co_return {}; }
    QCoro::Task<std::vector<PrintGiftReceiptDto>> reprint(const OrderWithDetails&, GiftReceiptReprintRequest) override {
        co_return {};
    }
};

}  // namespace

GiftReceiptSelectionViewModel* GiftReceiptSheetSamples::create(const QString& scenario) {
    OrderWithDetails order;
    order.order.id = "sample-order";
    order.order.orderNo = "1042";
    auto source = std::make_shared<SampleSource>();
    const bool withLines = scenario != QLatin1String("empty") && scenario != QLatin1String("reprint");
    if (withLines || scenario == QLatin1String("reprint")) {
        order.orderItems = {sampleVariant("l1", 2, 1, "Trail runner", "42 / Blue"), sampleFee("l1-fee", "l1", "Box deposit"),
                            sampleVariant("l2", 1, 2, "Canvas sneaker", "40 / White"),
                            sampleVariant("l3", 3, 3, "Wool socks"), sampleAddon("l3-wrap", "l3", "Gift wrap"),
                            sampleVariant("l4", 1, 4, "Shoe care kit")};
    }
    if (scenario == QLatin1String("reprint")) source->counts = {{"l1", 2}, {"l2", 1}, {"l3", 3}, {"l4", 1}};
    if (scenario == QLatin1String("both")) source->counts = {{"l2", 1}};
    if (scenario == QLatin1String("reprint") || scenario == QLatin1String("both")) {
        source->receipts = {
            GiftReceiptReprintEntry{"r1", "QZGR:7KQ2-MX9D-R4TE", "Trail runner", std::string("42 / Blue"),
                                    kSampleNow - 3LL * 86400000000LL, kSampleNow + 360LL * 86400000000LL},
            GiftReceiptReprintEntry{"r2", "QZGR:H3WP-8ZLN-2CVB", "Canvas sneaker", std::string("40 / White"),
                                    kSampleNow - 400LL * 86400000000LL, kSampleNow - 35LL * 86400000000LL},
            GiftReceiptReprintEntry{"r3", "QZGR:Q5TY-N6RA-JX8F", "Wool socks", std::nullopt, std::nullopt, std::nullopt}};
    }
    if (scenario == QLatin1String("failed")) source->fail = true;
    if (scenario == QLatin1String("loading")) {
        _gate = std::make_shared<Gate>();
        _released = false;
        source->hold = std::make_shared<QFuture<void>>(_gate->promise.future());
    }
    auto shared = shareOrderWithDetails(std::move(order));
    auto catalogue = std::make_shared<SampleCatalogue>();
    auto bloc = GiftReceiptSelectionBloc::create(GiftReceiptSelectionBloc::Collaborators{
        .order = shared,
        .source = source,
        .refundRows = [](std::vector<std::string>) -> QCoro::Task<std::vector<GiftReceiptRefundRow>> { co_return {}; },
        .grouping = [catalogue] { return std::make_shared<GroupOrderablesByTaxonUseCase>(catalogue); }});
    return new GiftReceiptSelectionViewModel(bloc, shared, std::make_shared<SampleClock>(), this);
}

void GiftReceiptSheetSamples::release() {
    if (_gate && !_released) _gate->promise.finish();
    _released = true;
}

}  // namespace brelo::ordering
