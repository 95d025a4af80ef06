#include "app/features/ordering/presentation/gift_receipts/gift_receipt_flow.h"

#include "app/features/ordering/domain/gift_receipts/gift_receipt_source.h"
#include "app/features/ordering/data/gift_receipts/issue_gift_receipts_use_case.h"

namespace brelo::ordering {

std::string giftReceiptsSkippedToast(std::int64_t skipped) {
    if (skipped == 1) return "1 gift receipt could no longer be reprinted and was skipped.";
    return std::to_string(skipped) + " gift receipts could no longer be reprinted and were skipped.";
}

QCoro::Task<void> runGiftReceiptFlow(GiftReceiptFlowPresenter& presenter, GiftReceiptFlowServices services,
                                     OrderWithDetailsPtr order, std::shared_ptr<GiftReceiptSource> source) {
    auto printerTask = services.settings->receiptPrinter();
    const auto printer = co_await std::move(printerTask);
    if (!printer) {
        presenter.showInfoToast(kNoReceiptPrinterToast);
        co_return;
    }
    const auto message = services.settings->giftReceiptMessage();
    const auto staffId = services.settings->signedInStaffId();

    auto sheetTask = presenter.showSelectionSheet(order, source);
    const auto choice = co_await std::move(sheetTask);
    if (!choice || choice->isEmpty()) co_return;

    std::optional<GiftReceiptTemplate> receiptTemplate;
    if (printer->receiptTemplateId) {
        auto templateTask = services.settings->receiptTemplate(*printer->receiptTemplateId);
        receiptTemplate = co_await std::move(templateTask);
    }
    const bool preview = services.settings->isPrintPreviewActive();

    std::vector<PrintGiftReceiptDto> tickets;
    if (!choice->mintQuantities.empty()) {
        for (const auto& [lineId, chosen] : choice->mintQuantities) {
            if (chosen > kGiftReceiptsPerLineAndRun) {
                presenter.showInfoToast(kGiftReceiptCapToast);
                break;
            }
        }
        auto issueTask = services.issue->call(IssueGiftReceiptsUseCase::Request{
            .message = message,
            .order = order,
            .printPreview = preview,
            .printer = *printer,
            .receiptTemplate = receiptTemplate,
            .mintQuantities = choice->mintQuantities,
            .source = source,
            .staffId = staffId});
        auto issued = co_await std::move(issueTask);
        tickets.insert(tickets.end(), issued.begin(), issued.end());
    }
    if (!choice->reprintReceiptIds.empty()) {
        const auto asked = static_cast<std::int64_t>(choice->reprintReceiptIds.size());
        auto reprintTask = source->reprint(*order, GiftReceiptReprintRequest{.message = message,
                                                                            .printPreview = preview,
                                                                            .printer = *printer,
                                                                            .receiptIds = choice->reprintReceiptIds,
                                                                            .receiptTemplate = receiptTemplate});
        auto reprinted = co_await std::move(reprintTask);
        const auto skipped = asked - static_cast<std::int64_t>(reprinted.size());
        if (skipped > 0) presenter.showInfoToast(giftReceiptsSkippedToast(skipped));
        tickets.insert(tickets.end(), reprinted.begin(), reprinted.end());
    }
    if (!tickets.empty() && preview && presenter.isShown()) {
        auto previewTask = services.preview->show(std::move(tickets));
        co_await std::move(previewTask);
    }
}

}  // namespace brelo::ordering
