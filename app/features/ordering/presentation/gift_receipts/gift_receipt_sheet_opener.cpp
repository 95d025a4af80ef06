#include "app/features/ordering/presentation/gift_receipts/gift_receipt_sheet_opener.h"

#include "app/features/ordering/data/refunds/refund_rows_reader.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_selection_bloc.h"
#include "app/features/ordering/domain/gift_receipts/group_orderables_by_taxon_use_case.h"
#include "app/features/ordering/presentation/gift_receipts/gift_receipt_selection_view_model.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"

namespace brelo::ordering {

std::shared_ptr<GiftReceiptSelectionBloc> createGiftReceiptSelectionBloc(ServiceRegistry& registry, OrderWithDetailsPtr order,
                                                                         std::shared_ptr<GiftReceiptSource> source) {
    auto reader = registry.get<RefundRowsReader>();
    auto* r = &registry;
    return GiftReceiptSelectionBloc::create(GiftReceiptSelectionBloc::Collaborators{
        .order = std::move(order),
        .source = std::move(source),
        .refundRows = [reader](std::vector<std::string> lineIds) -> QCoro::Task<std::vector<GiftReceiptRefundRow>> {
            auto task = reader->call(std::move(lineIds));
            const auto stored = co_await std::move(task);
            std::vector<GiftReceiptRefundRow> rows;
            for (const auto& row : stored) rows.push_back(GiftReceiptRefundRow{row.id, row.quantity, row.sourceId});
            co_return rows;
        },
        .grouping = [r] { return r->get<GroupOrderablesByTaxonUseCase>(); }});
}

GiftReceiptSelectionViewModel* createGiftReceiptSelectionViewModel(ServiceRegistry& registry, OrderWithDetailsPtr order,
                                                                   std::shared_ptr<GiftReceiptSource> source,
                                                                   QObject* parent) {
    auto bloc = createGiftReceiptSelectionBloc(registry, order, std::move(source));
    return new GiftReceiptSelectionViewModel(std::move(bloc), std::move(order), registry.get<Clock>(), parent);
}

}  // namespace brelo::ordering
