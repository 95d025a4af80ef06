#pragma once

// Shows the gift-receipt selection state to the sheet: what the body, the panes, the reprint
// list and the action bar draw, as properties rebuilt on every state, and the cashier's taps as
// invokables that each add one event. `finished` carries the choice of "Print Selected".

#include "app/features/ordering/domain/gift_receipts/gift_receipt_selection_bloc.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

class GiftReceiptSelectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the gift-receipt flow")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool canSwitchMode READ canSwitchMode NOTIFY changed)
    Q_PROPERTY(bool showReprintPane READ showReprintPane NOTIFY changed)
    Q_PROPERTY(int totalIssuableQuantity READ totalIssuableQuantity NOTIFY changed)
    Q_PROPERTY(int reprintableCount READ reprintableCount NOTIFY changed)
    Q_PROPERTY(int totalTicketCount READ totalTicketCount NOTIFY changed)
    Q_PROPERTY(QString allActionLabel READ allActionLabel NOTIFY changed)
    Q_PROPERTY(QString allActionIcon READ allActionIcon NOTIFY changed)
    // [{key, taxonName, count, total, expanded, items: [{id, title, quantity, details: [{text, nested, fee}],
    //  variantOptions}]}], one list per pane.
    Q_PROPERTY(QVariantList giftGroups READ giftGroups NOTIFY changed)
    Q_PROPERTY(QVariantList availableGroups READ availableGroups NOTIFY changed)
    // [{id, title, variantOptions, code, issued, expired, selected}]
    Q_PROPERTY(QVariantList reprints READ reprints NOTIFY changed)

public:
    GiftReceiptSelectionViewModel(std::shared_ptr<GiftReceiptSelectionBloc> bloc, OrderWithDetailsPtr order,
                                  std::shared_ptr<const Clock> clock, QObject* parent = nullptr);
    ~GiftReceiptSelectionViewModel() override;

    bool loading() const { return _state.isLoading(); }
    QString errorMessage() const;
    bool empty() const;
    QString mode() const;
    bool canSwitchMode() const { return _state.model.canSwitchMode(); }
    bool showReprintPane() const;
    int totalIssuableQuantity() const { return static_cast<int>(_state.model.totalIssuableQuantity()); }
    int reprintableCount() const { return static_cast<int>(_state.model.reprintable.size()); }
    int totalTicketCount() const { return static_cast<int>(_state.model.totalTicketCount()); }
    QString allActionLabel() const;
    QString allActionIcon() const;
    QVariantList giftGroups() const { return groupsFor(true); }
    QVariantList availableGroups() const { return groupsFor(false); }
    QVariantList reprints() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void moveToGift(const QString& lineId);
    Q_INVOKABLE void moveToAvailable(const QString& lineId);
    Q_INVOKABLE void toggleReprint(const QString& receiptId);
    // "issue" or "reprint".
    Q_INVOKABLE void setMode(const QString& mode);
    // The group's key: its taxon id as text, empty for the group without a category.
    Q_INVOKABLE void toggleGroup(const QString& key);
    // "Move all", "Select all" or "Clear all".
    Q_INVOKABLE void allAction();
    // "Print Selected": finishes with the choice when at least one ticket is chosen.
    Q_INVOKABLE void print();
    // Cancel, close or dismiss: finishes without a choice.
    Q_INVOKABLE void cancel();

    // What the sheet finished with: none until then, and none when backed out.
    const std::optional<GiftReceiptSelectionResult>& result() const { return _result; }
    bool isFinished() const { return _finished; }
    // {mintQuantities: {lineId: n}, reprintReceiptIds: [...]} of the current model.
    Q_INVOKABLE QVariantMap choice() const;

Q_SIGNALS:
    void changed();
    // The sheet completed; `chosen` tells whether it finished with a choice.
    void finished(bool chosen);

private:
    void show(const GiftReceiptSelectionState& next);
    void send(GiftReceiptSelectionEvent event);
    void finish(std::optional<GiftReceiptSelectionResult> result);
    QVariantList groupsFor(bool giftPane) const;

    std::shared_ptr<GiftReceiptSelectionBloc> _bloc;
    OrderWithDetailsPtr _order;
    std::shared_ptr<const Clock> _clock;
    GiftReceiptSelectionBloc::Subscription _subscription;
    GiftReceiptSelectionState _state;
    std::optional<GiftReceiptSelectionResult> _result;
    bool _finished = false;
};

}  // namespace brelo::ordering
