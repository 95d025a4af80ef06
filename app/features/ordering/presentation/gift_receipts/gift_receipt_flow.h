#pragma once

// What a gift-receipt button starts: the printer check, the selection sheet, issuing and
// reprinting what the cashier picked, the toasts and, with print preview on, the preview.
// It runs against a presenter, so it needs no screen; any failure inside reaches the caller.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_printing.h"
#include "app/features/ordering/domain/models/gift_receipt_records.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

class GiftReceiptSource;
class IssueGiftReceiptsUseCase;

// The screen side of the flow.
class GiftReceiptFlowPresenter {
public:
    virtual ~GiftReceiptFlowPresenter() = default;
    virtual void showInfoToast(const std::string& text) = 0;
    // The sheet's choice, or none when the cashier backed out.
    virtual QCoro::Task<std::optional<GiftReceiptSelectionResult>> showSelectionSheet(
        OrderWithDetailsPtr order, std::shared_ptr<GiftReceiptSource> source) = 0;
    // Whether the screen that started the flow is still shown.
    virtual bool isShown() const = 0;
};

// What the flow reads of the till: its receipt printer, the settings and the signed-in staff.
class GiftReceiptFlowSettings {
public:
    virtual ~GiftReceiptFlowSettings() = default;
    // The till's receipt printer when it can be printed to.
    virtual QCoro::Task<std::optional<PrinterDetailsDto>> receiptPrinter() = 0;
    virtual std::optional<std::string> giftReceiptMessage() const = 0;
    virtual std::optional<std::string> signedInStaffId() const = 0;
    virtual bool isPrintPreviewActive() const = 0;
    virtual QCoro::Task<std::optional<GiftReceiptTemplate>> receiptTemplate(std::string templateId) = 0;
};

struct GiftReceiptFlowServices {
    std::shared_ptr<GiftReceiptFlowSettings> settings;
    std::shared_ptr<IssueGiftReceiptsUseCase> issue;
    std::shared_ptr<GiftReceiptTicketsPreview> preview;
};

inline constexpr const char* kNoReceiptPrinterToast = "No receipt printer configured.";
inline constexpr const char* kGiftReceiptCapToast =
    "Up to 200 gift receipts per item are printed at a time. Press Print again for the rest.";
inline constexpr std::int64_t kGiftReceiptsPerLineAndRun = 200;

// "1 gift receipt could no longer be reprinted and was skipped." or "<n> gift receipts could
// no longer be reprinted and were skipped."
std::string giftReceiptsSkippedToast(std::int64_t skipped);

QCoro::Task<void> runGiftReceiptFlow(GiftReceiptFlowPresenter& presenter, GiftReceiptFlowServices services,
                                     OrderWithDetailsPtr order, std::shared_ptr<GiftReceiptSource> source);

}  // namespace brelo::ordering
