#pragma once

// The state behind the gift-receipt sheet: which lines of one order can still get gift
// receipts and how many units of each, the units the cashier moved into the gift receipt, the
// existing receipts that may be printed again and those ticked, and whether the sheet issues
// new receipts or reprints. Units are counted per line; one unit is one receipt.

#include "app/features/ordering/domain/models/gift_receipt_records.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/utils/bloc.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace brelo::ordering {

class GiftReceiptSource;
class GroupOrderablesByTaxonUseCase;

enum class GiftReceiptSelectionMode { issue, reprint };

// "GiftReceiptSelectionMode.issue" / ".reprint".
std::string toString(GiftReceiptSelectionMode mode);

// A stored refund of an order line: the refund line, its units and the line it refunds.
struct GiftReceiptRefundRow {
    std::string refundLineId;
    std::int64_t quantity = 0;
    std::string sourceLineId;
};

// The stored refunds of the given sold lines (gift-receipt returns are not among them).
using GiftReceiptRefundRowsLoader =
    std::function<QCoro::Task<std::vector<GiftReceiptRefundRow>>(std::vector<std::string> lineIds)>;

struct GiftReceiptSelectionBlocModel {
    using Quantities = std::vector<std::pair<std::string, std::int64_t>>;  // in the order keys were added

    std::vector<GiftReceiptTaxonGroup> groups;
    Quantities selectedQuantities;
    std::map<std::string, std::int64_t> issuedQuantities;
    std::map<std::string, std::int64_t> refundedQuantities;
    std::vector<GiftReceiptReprintEntry> reprintable;
    std::vector<std::string> selectedReprintIds;  // in tick order
    GiftReceiptSelectionMode mode = GiftReceiptSelectionMode::issue;
    std::set<std::optional<std::int64_t>> collapsedTaxonIds;

    bool operator==(const GiftReceiptSelectionBlocModel&) const = default;
    std::string toString() const;

    std::int64_t selectedQty(const std::string& lineId) const;
    std::int64_t issuedQty(const std::string& lineId) const;
    std::int64_t refundedQty(const std::string& lineId) const;
    std::int64_t issuableQtyFor(const OrderableWithDetailsDto& line) const;
    std::int64_t availableQtyOf(const OrderableWithDetailsDto& line) const;
    std::int64_t totalQtyFor(const std::string& lineId) const;

    std::int64_t totalIssuableQuantity() const;
    std::int64_t totalAvailableQuantity() const;
    bool hasIssuableUnits() const;
    bool isAllMoved() const;
    bool hasReprintable() const { return !reprintable.empty(); }
    bool isAllReprintsSelected() const;
    bool canSwitchMode() const { return hasReprintable() && hasIssuableUnits(); }
    bool isAllSelectedForMode() const;
    std::int64_t totalSelectedQuantity() const;
    std::int64_t selectedReprintCount() const { return static_cast<std::int64_t>(selectedReprintIds.size()); }
    std::int64_t totalTicketCount() const { return totalSelectedQuantity() + selectedReprintCount(); }
    bool isReprintSelected(const std::string& receiptId) const;
    bool isCollapsed(std::optional<std::int64_t> taxonId) const { return collapsedTaxonIds.contains(taxonId); }

    std::vector<OrderableWithDetailsDto> groupItemsInGiftPane(std::optional<std::int64_t> taxonId) const;
    std::vector<OrderableWithDetailsDto> groupItemsInAvailablePane(std::optional<std::int64_t> taxonId) const;
    std::int64_t movedQtyInGroup(std::optional<std::int64_t> taxonId) const;
    std::int64_t availableQtyInGroup(std::optional<std::int64_t> taxonId) const;
    std::int64_t totalQtyInGroup(std::optional<std::int64_t> taxonId) const;

    // The cashier's choice: the chosen units and the ticked receipts, whatever the mode.
    GiftReceiptSelectionResult toResult() const;

private:
    std::vector<OrderableWithDetailsDto> allItems() const;
    std::vector<OrderableWithDetailsDto> groupItems(std::optional<std::int64_t> taxonId) const;
};

namespace gift_receipt_selection {
struct Initialise {
    bool operator==(const Initialise&) const = default;
};
struct ItemMovedToGift {
    std::string orderableId;
    bool operator==(const ItemMovedToGift&) const = default;
};
struct ItemMovedToAvailable {
    std::string orderableId;
    bool operator==(const ItemMovedToAvailable&) const = default;
};
struct AllMoved {
    bool operator==(const AllMoved&) const = default;
};
struct ReprintToggled {
    std::string receiptId;
    bool operator==(const ReprintToggled&) const = default;
};
struct AllReprintsToggled {
    bool operator==(const AllReprintsToggled&) const = default;
};
struct ModeChanged {
    GiftReceiptSelectionMode mode = GiftReceiptSelectionMode::issue;
    bool operator==(const ModeChanged&) const = default;
};
struct GroupExpansionToggled {
    std::optional<std::int64_t> taxonId;
    bool operator==(const GroupExpansionToggled&) const = default;
};
}  // namespace gift_receipt_selection

using GiftReceiptSelectionEvent =
    std::variant<gift_receipt_selection::Initialise, gift_receipt_selection::ItemMovedToGift,
                 gift_receipt_selection::ItemMovedToAvailable, gift_receipt_selection::AllMoved,
                 gift_receipt_selection::ReprintToggled, gift_receipt_selection::AllReprintsToggled,
                 gift_receipt_selection::ModeChanged, gift_receipt_selection::GroupExpansionToggled>;

// "GiftReceiptSelectionEvent.itemMovedToGift(orderableId: a)".
std::string toString(const GiftReceiptSelectionEvent& event);

struct GiftReceiptSelectionState {
    enum class Kind { initial, loadingGroups, groupsLoaded, groupsLoadFailed };

    Kind kind = Kind::initial;
    GiftReceiptSelectionBlocModel model;
    std::string message;  // groupsLoadFailed only

    static constexpr const char* kLoadFailed = "Failed to load items. Please try again.";

    bool isLoading() const { return kind == Kind::initial || kind == Kind::loadingGroups; }
    std::optional<std::string> errorMessage() const {
        return kind == Kind::groupsLoadFailed ? std::optional<std::string>(message) : std::nullopt;
    }
    std::string toString() const;
    bool operator==(const GiftReceiptSelectionState&) const = default;
};

class GiftReceiptSelectionBloc : public Bloc<GiftReceiptSelectionEvent, GiftReceiptSelectionState> {
public:
    struct Collaborators {
        OrderWithDetailsPtr order;
        std::shared_ptr<GiftReceiptSource> source;
        GiftReceiptRefundRowsLoader refundRows;
        // Taken when initialisation runs.
        std::function<std::shared_ptr<GroupOrderablesByTaxonUseCase>()> grouping;
    };

    // Makes the holder and starts loading at once.
    static std::shared_ptr<GiftReceiptSelectionBloc> create(Collaborators collaborators);

    // The lines of the order that can be given gift receipts: shown top-level lines that are
    // not production messages, refunds, or menu items sold in a quantity unit.
    static std::vector<OrderableWithDetailsDto> eligibleLines(const OrderWithDetails& order);

    explicit GiftReceiptSelectionBloc(Collaborators collaborators);

private:
    QCoro::Task<void> initialise(Emitter& emit);
    QCoro::Task<std::map<std::string, std::int64_t>> refundedQuantities(std::vector<std::string> lineIds);
    void emitModel(Emitter& emit, GiftReceiptSelectionBlocModel model);

    Collaborators _collaborators;
};

}  // namespace brelo::ordering
