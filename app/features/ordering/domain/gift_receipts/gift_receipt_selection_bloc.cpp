#include "app/features/ordering/domain/gift_receipts/gift_receipt_selection_bloc.h"

#include "app/features/ordering/domain/gift_receipts/gift_receipt_source.h"
#include "app/features/ordering/domain/gift_receipts/group_orderables_by_taxon_use_case.h"

#include <algorithm>

namespace brelo::ordering {

namespace gse = gift_receipt_selection;

namespace {

std::int64_t selectionEntry(const std::map<std::string, std::int64_t>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

std::string selectionTaxonText(const std::optional<std::int64_t>& taxonId) {
    return taxonId ? std::to_string(*taxonId) : "null";
}

std::string selectionMapText(const std::map<std::string, std::int64_t>& map) {
    std::string out = "{";
    for (const auto& [key, value] : map) out += (out.size() > 1 ? ", " : "") + key + ": " + std::to_string(value);
    return out + "}";
}

}  // namespace

std::string toString(GiftReceiptSelectionMode mode) {
    return mode == GiftReceiptSelectionMode::issue ? "GiftReceiptSelectionMode.issue" : "GiftReceiptSelectionMode.reprint";
}

// ---- model ---------------------------------------------------------------------------------

std::int64_t GiftReceiptSelectionBlocModel::selectedQty(const std::string& lineId) const {
    for (const auto& [key, value] : selectedQuantities) {
        if (key == lineId) return value;
    }
    return 0;
}

std::int64_t GiftReceiptSelectionBlocModel::issuedQty(const std::string& lineId) const {
    return selectionEntry(issuedQuantities, lineId);
}

std::int64_t GiftReceiptSelectionBlocModel::refundedQty(const std::string& lineId) const {
    return selectionEntry(refundedQuantities, lineId);
}

std::int64_t GiftReceiptSelectionBlocModel::issuableQtyFor(const OrderableWithDetailsDto& line) const {
    const std::int64_t quantity = line.orderable().quantity.value_or(1);
    const std::int64_t left = quantity - issuedQty(line.id()) - refundedQty(line.id());
    return std::clamp<std::int64_t>(left, 0, std::max<std::int64_t>(quantity, 0));
}

std::int64_t GiftReceiptSelectionBlocModel::availableQtyOf(const OrderableWithDetailsDto& line) const {
    return issuableQtyFor(line) - selectedQty(line.id());
}

std::int64_t GiftReceiptSelectionBlocModel::totalQtyFor(const std::string& lineId) const {
    for (const auto& group : groups) {
        for (const auto& item : group.items) {
            if (item.id() == lineId) return issuableQtyFor(item);
        }
    }
    return 0;
}

std::vector<OrderableWithDetailsDto> GiftReceiptSelectionBlocModel::allItems() const {
    std::vector<OrderableWithDetailsDto> items;
    for (const auto& group : groups) items.insert(items.end(), group.items.begin(), group.items.end());
    return items;
}

std::vector<OrderableWithDetailsDto> GiftReceiptSelectionBlocModel::groupItems(std::optional<std::int64_t> taxonId) const {
    std::vector<OrderableWithDetailsDto> items;
    for (const auto& group : groups) {
        if (group.taxonId == taxonId) items.insert(items.end(), group.items.begin(), group.items.end());
    }
    return items;
}

std::int64_t GiftReceiptSelectionBlocModel::totalIssuableQuantity() const {
    std::int64_t total = 0;
    for (const auto& item : allItems()) total += issuableQtyFor(item);
    return total;
}

std::int64_t GiftReceiptSelectionBlocModel::totalAvailableQuantity() const {
    std::int64_t total = 0;
    for (const auto& item : allItems()) total += availableQtyOf(item);
    return total;
}

bool GiftReceiptSelectionBlocModel::hasIssuableUnits() const {
    const auto items = allItems();
    return std::any_of(items.begin(), items.end(), [this](const auto& item) { return issuableQtyFor(item) > 0; });
}

bool GiftReceiptSelectionBlocModel::isAllMoved() const {
    return totalAvailableQuantity() == 0 && !allItems().empty();
}

bool GiftReceiptSelectionBlocModel::isAllReprintsSelected() const {
    return hasReprintable() && selectedReprintIds.size() == reprintable.size();
}

bool GiftReceiptSelectionBlocModel::isAllSelectedForMode() const {
    return mode == GiftReceiptSelectionMode::reprint ? isAllReprintsSelected() : isAllMoved();
}

std::int64_t GiftReceiptSelectionBlocModel::totalSelectedQuantity() const {
    std::int64_t total = 0;
    for (const auto& [key, value] : selectedQuantities) total += value;
    return total;
}

bool GiftReceiptSelectionBlocModel::isReprintSelected(const std::string& receiptId) const {
    return std::find(selectedReprintIds.begin(), selectedReprintIds.end(), receiptId) != selectedReprintIds.end();
}

std::vector<OrderableWithDetailsDto> GiftReceiptSelectionBlocModel::groupItemsInGiftPane(
    std::optional<std::int64_t> taxonId) const {
    std::vector<OrderableWithDetailsDto> items;
    for (const auto& item : groupItems(taxonId)) {
        if (selectedQty(item.id()) > 0) items.push_back(item);
    }
    return items;
}

std::vector<OrderableWithDetailsDto> GiftReceiptSelectionBlocModel::groupItemsInAvailablePane(
    std::optional<std::int64_t> taxonId) const {
    std::vector<OrderableWithDetailsDto> items;
    for (const auto& item : groupItems(taxonId)) {
        if (availableQtyOf(item) > 0) items.push_back(item);
    }
    return items;
}

std::int64_t GiftReceiptSelectionBlocModel::movedQtyInGroup(std::optional<std::int64_t> taxonId) const {
    std::int64_t total = 0;
    for (const auto& item : groupItems(taxonId)) total += selectedQty(item.id());
    return total;
}

std::int64_t GiftReceiptSelectionBlocModel::availableQtyInGroup(std::optional<std::int64_t> taxonId) const {
    std::int64_t total = 0;
    for (const auto& item : groupItems(taxonId)) total += availableQtyOf(item);
    return total;
}

std::int64_t GiftReceiptSelectionBlocModel::totalQtyInGroup(std::optional<std::int64_t> taxonId) const {
    std::int64_t total = 0;
    for (const auto& item : groupItems(taxonId)) total += issuableQtyFor(item);
    return total;
}

GiftReceiptSelectionResult GiftReceiptSelectionBlocModel::toResult() const {
    GiftReceiptSelectionResult result;
    for (const auto& [key, value] : selectedQuantities) result.mintQuantities[key] = value;
    result.reprintReceiptIds = selectedReprintIds;
    return result;
}

std::string GiftReceiptSelectionBlocModel::toString() const {
    std::string out = "GiftReceiptSelectionBlocModel(groups: [";
    for (std::size_t i = 0; i < groups.size(); ++i) out += (i ? ", " : "") + groups[i].toString();
    out += "], selectedQuantities: {";
    for (std::size_t i = 0; i < selectedQuantities.size(); ++i) {
        out += (i ? ", " : "") + selectedQuantities[i].first + ": " + std::to_string(selectedQuantities[i].second);
    }
    out += "}, issuedQuantities: " + selectionMapText(issuedQuantities);
    out += ", refundedQuantities: " + selectionMapText(refundedQuantities) + ", reprintable: [";
    for (std::size_t i = 0; i < reprintable.size(); ++i) out += (i ? ", " : "") + reprintable[i].toString();
    out += "], selectedReprintIds: {";
    for (std::size_t i = 0; i < selectedReprintIds.size(); ++i) out += (i ? ", " : "") + selectedReprintIds[i];
    out += "}, mode: " + ordering::toString(mode) + ", collapsedTaxonIds: {";
    bool first = true;
    for (const auto& id : collapsedTaxonIds) {
        out += (first ? "" : ", ") + selectionTaxonText(id);
        first = false;
    }
    return out + "})";
}

// ---- events and states ---------------------------------------------------------------------

std::string toString(const GiftReceiptSelectionEvent& event) {
    const std::string prefix = "GiftReceiptSelectionEvent.";
    return std::visit(
        [&](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, gse::Initialise>) return prefix + "initialise()";
            if constexpr (std::is_same_v<E, gse::ItemMovedToGift>) return prefix + "itemMovedToGift(orderableId: " + e.orderableId + ")";
            if constexpr (std::is_same_v<E, gse::ItemMovedToAvailable>)
                return prefix + "itemMovedToAvailable(orderableId: " + e.orderableId + ")";
            if constexpr (std::is_same_v<E, gse::AllMoved>) return prefix + "allMoved()";
            if constexpr (std::is_same_v<E, gse::ReprintToggled>) return prefix + "reprintToggled(receiptId: " + e.receiptId + ")";
            if constexpr (std::is_same_v<E, gse::AllReprintsToggled>) return prefix + "allReprintsToggled()";
            if constexpr (std::is_same_v<E, gse::ModeChanged>) return prefix + "modeChanged(mode: " + ordering::toString(e.mode) + ")";
            if constexpr (std::is_same_v<E, gse::GroupExpansionToggled>)
                return prefix + "groupExpansionToggled(taxonId: " + selectionTaxonText(e.taxonId) + ")";
        },
        event);
}

std::string GiftReceiptSelectionState::toString() const {
    static constexpr const char* kNames[] = {"initial", "loadingGroups", "groupsLoaded", "groupsLoadFailed"};
    std::string out = std::string("GiftReceiptSelectionState.") + kNames[static_cast<int>(kind)] + "(model: " + model.toString();
    if (kind == Kind::groupsLoadFailed) out += ", message: " + message;
    return out + ")";
}

// ---- the holder ----------------------------------------------------------------------------

std::vector<OrderableWithDetailsDto> GiftReceiptSelectionBloc::eligibleLines(const OrderWithDetails& order) {
    std::vector<OrderableWithDetailsDto> lines;
    for (const auto& line : order.filteredOrderItems()) {
        const auto& row = line.orderable();
        if (row.parentOrderableId) continue;
        if (line.is<OrderableProductionMessage>()) continue;
        if (row.isRefund.value_or(0) == 1) continue;
        if (line.is<OrderableMenuItem>() && row.quantityUnitId) continue;
        lines.push_back(line);
    }
    return lines;
}

std::shared_ptr<GiftReceiptSelectionBloc> GiftReceiptSelectionBloc::create(Collaborators collaborators) {
    auto bloc = std::make_shared<GiftReceiptSelectionBloc>(std::move(collaborators));
    bloc->add(gse::Initialise{});
    return bloc;
}

GiftReceiptSelectionBloc::GiftReceiptSelectionBloc(Collaborators collaborators)
    : Bloc(GiftReceiptSelectionState{}), _collaborators(std::move(collaborators)) {
    // A retry replaces a load still running: only the newest load's answer is shown.
    on<gse::Initialise>([this](const gse::Initialise&, Emitter& emit) { return initialise(emit); },
                        RunMode::Restartable);
    on<gse::ItemMovedToGift>([this](const gse::ItemMovedToGift& e, Emitter& emit) -> QCoro::Task<void> {
        auto model = state().model;
        const std::int64_t selected = model.selectedQty(e.orderableId);
        if (selected >= model.totalQtyFor(e.orderableId)) co_return;
        auto& entries = model.selectedQuantities;
        auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& p) { return p.first == e.orderableId; });
        if (found == entries.end()) {
            entries.emplace_back(e.orderableId, 1);
        } else {
            found->second = selected + 1;
        }
        emitModel(emit, std::move(model));
    });
    on<gse::ItemMovedToAvailable>([this](const gse::ItemMovedToAvailable& e, Emitter& emit) -> QCoro::Task<void> {
        auto model = state().model;
        const std::int64_t selected = model.selectedQty(e.orderableId);
        if (selected <= 0) co_return;
        auto& entries = model.selectedQuantities;
        auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& p) { return p.first == e.orderableId; });
        if (selected == 1) {
            entries.erase(found);
        } else {
            found->second = selected - 1;
        }
        emitModel(emit, std::move(model));
    });
    on<gse::AllMoved>([this](const gse::AllMoved&, Emitter& emit) -> QCoro::Task<void> {
        auto model = state().model;
        const bool clear = model.isAllMoved();
        model.selectedQuantities.clear();
        if (!clear) {
            for (const auto& group : model.groups) {
                for (const auto& item : group.items) {
                    const std::int64_t issuable = model.issuableQtyFor(item);
                    if (issuable >= 1 && model.selectedQty(item.id()) == 0) {
                        model.selectedQuantities.emplace_back(item.id(), issuable);
                    }
                }
            }
        }
        emitModel(emit, std::move(model));
        co_return;
    });
    on<gse::ReprintToggled>([this](const gse::ReprintToggled& e, Emitter& emit) -> QCoro::Task<void> {
        auto model = state().model;
        auto& ids = model.selectedReprintIds;
        const auto found = std::find(ids.begin(), ids.end(), e.receiptId);
        if (found == ids.end()) {
            ids.push_back(e.receiptId);
        } else {
            ids.erase(found);
        }
        emitModel(emit, std::move(model));
        co_return;
    });
    on<gse::AllReprintsToggled>([this](const gse::AllReprintsToggled&, Emitter& emit) -> QCoro::Task<void> {
        auto model = state().model;
        const bool clear = model.isAllReprintsSelected();
        model.selectedReprintIds.clear();
        if (!clear) {
            for (const auto& entry : model.reprintable) model.selectedReprintIds.push_back(entry.id);
        }
        emitModel(emit, std::move(model));
        co_return;
    });
    on<gse::ModeChanged>([this](const gse::ModeChanged& e, Emitter& emit) -> QCoro::Task<void> {
        auto model = state().model;
        model.mode = e.mode;
        emitModel(emit, std::move(model));
        co_return;
    });
    on<gse::GroupExpansionToggled>([this](const gse::GroupExpansionToggled& e, Emitter& emit) -> QCoro::Task<void> {
        auto model = state().model;
        if (!model.collapsedTaxonIds.erase(e.taxonId)) model.collapsedTaxonIds.insert(e.taxonId);
        emitModel(emit, std::move(model));
        co_return;
    });
}

void GiftReceiptSelectionBloc::emitModel(Emitter& emit, GiftReceiptSelectionBlocModel model) {
    emit(GiftReceiptSelectionState{GiftReceiptSelectionState::Kind::groupsLoaded, std::move(model), {}});
}

QCoro::Task<void> GiftReceiptSelectionBloc::initialise(Emitter& emit) {
    emit(GiftReceiptSelectionState{GiftReceiptSelectionState::Kind::loadingGroups, state().model, {}});
    try {
        const OrderWithDetails& order = *_collaborators.order;
        auto lines = eligibleLines(order);
        std::vector<std::string> lineIds;
        for (const auto& line : lines) lineIds.push_back(line.id());

        auto grouping = _collaborators.grouping();
        auto groupTask = grouping->call(lines);
        auto groups = co_await std::move(groupTask);
        auto countsTask = _collaborators.source->issuedCountsFor(order, lineIds);
        auto issued = co_await std::move(countsTask);
        if (emit.isDone()) co_return;
        auto model = state().model;
        auto refundedTask = refundedQuantities(lineIds);
        auto refunded = co_await std::move(refundedTask);
        auto reprintableTask = _collaborators.source->reprintableFor(order);
        auto reprintable = co_await std::move(reprintableTask);

        model.groups = std::move(groups);
        model.issuedQuantities = std::move(issued);
        model.refundedQuantities = std::move(refunded);
        model.reprintable = std::move(reprintable);
        model.mode = model.hasIssuableUnits() ? GiftReceiptSelectionMode::issue : GiftReceiptSelectionMode::reprint;
        emitModel(emit, std::move(model));
    } catch (...) {
        reportError(std::current_exception());
        emit(GiftReceiptSelectionState{GiftReceiptSelectionState::Kind::groupsLoadFailed, state().model,
                                       GiftReceiptSelectionState::kLoadFailed});
    }
}

QCoro::Task<std::map<std::string, std::int64_t>> GiftReceiptSelectionBloc::refundedQuantities(
    std::vector<std::string> lineIds) {
    // Refund line id to its units and the sold line it refunds.
    std::map<std::string, std::pair<std::int64_t, std::string>> recorded;
    for (const auto& line : _collaborators.order->undeletedOrderItems()) {
        const auto& row = line.orderable();
        // A void copy of a sent line holds the voided line's id in its note.
        if (row.isRefund.value_or(0) != 1 || !row.notes || row.notes->empty()) continue;
        recorded.emplace(line.id(), std::make_pair(row.quantity.value_or(1), *row.notes));
    }
    auto rowsTask = _collaborators.refundRows(std::move(lineIds));
    const auto rows = co_await std::move(rowsTask);
    for (const auto& row : rows) recorded.emplace(row.refundLineId, std::make_pair(row.quantity, row.sourceLineId));
    std::map<std::string, std::int64_t> refunded;
    for (const auto& [refundLineId, entry] : recorded) refunded[entry.second] += entry.first;
    co_return refunded;
}

}  // namespace brelo::ordering
