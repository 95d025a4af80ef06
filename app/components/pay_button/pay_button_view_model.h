#pragma once

// The pay button: "Pay" (or "Refund" for a negative total) with the sale's formatted total,
// enabled only when the sale may be paid; a press runs the fiscal checks, prepares the pay
// screen's loyalty balance and opens the pay screen.
//
// The sale, connectivity and till facts come through `PayButtonSaleState`, and the checks of
// the checkout through `PayButtonCheckout`; until the sale state machine and the checkout are
// built, their stand-ins report an empty sale and let every check pass.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

struct PayButtonFacts {
    // The sale state holder: not busy (OrderStateX.enablePay) and not loading.
    bool enablePay = true;
    bool isLoading = false;
    bool hasOrder = false;
    std::string orderId;
    bool cancelledOrDeleted = false;
    int lineCount = 0;
    std::int64_t totalMinor = 0;
    QString totalText;
    // The order carries an invoice shipping or adjustment charge.
    bool hasCharges = false;
    // Whether one of the refund payout methods of this till may pay a negative total out.
    bool refundPayoutAllowed = true;
    // This till's receipt printer is the RCH PrintRT fiscal printer.
    bool receiptPrinterIsFiscal = false;
    bool satellite = false;
    // pos.device_topology.slave.payment.is_enabled; none when the configuration or a level
    // of the key is missing.
    std::optional<bool> slavePaymentEnabled;
    bool offline = false;
};

// A negative total that no refund payout method of this till may pay out.
bool negativeTotalBarred(const PayButtonFacts& facts);
// Whether the Pay action is blocked for the sale, the connectivity and the till.
bool payActionBlocked(const PayButtonFacts& facts);

// Where the button reads the sale (the sale state machine's OrderStateX, the connectivity and
// the till configuration).
class PayButtonSaleState {
public:
    virtual ~PayButtonSaleState() = default;
    virtual PayButtonFacts current() const = 0;
    // Called after each change of any of the facts.
    virtual void setListener(std::function<void()> onChange) = 0;
};

// Stands in until the sale state machine exists: no sale, nothing to pay.
class EmptySalePayButtonState final : public PayButtonSaleState {
public:
    PayButtonFacts current() const override { return {}; }
    void setListener(std::function<void()>) override {}
};

// The checks of the checkout before the pay screen opens, and the opening itself.
class PayButtonCheckout {
public:
    virtual ~PayButtonCheckout() = default;
    // Shows why the order's charges cannot go on a fiscal receipt and answers true, or false.
    virtual QCoro::Task<bool> refuseFiscalChargesPayment(const PayButtonFacts&) { co_return false; }
    // The fiscal receipt caps the order breaches.
    virtual std::vector<std::string> fiscalCapBreaches(const PayButtonFacts&) { return {}; }
    // Asks the cashier to confirm the breaches; true to continue.
    virtual QCoro::Task<bool> confirmFiscalCap(std::vector<std::string>) { co_return true; }
    // Loads the loyalty balance of the order's customer for the pay screen.
    virtual void prepareLoyaltyBalance(const std::string& orderId) { (void)orderId; }
    // Goes to "/pos/pay".
    virtual void openPayScreen() {}
};

class PayButtonViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(bool refund READ refund NOTIFY changed)
    Q_PROPERTY(bool payEnabled READ payEnabled NOTIFY changed)

public:
    static constexpr const char* kPayRoute = "/pos/pay";

    // With the stand-ins (QML's default).
    explicit PayButtonViewModel(QObject* parent = nullptr);
    PayButtonViewModel(std::shared_ptr<PayButtonSaleState> sale, std::shared_ptr<PayButtonCheckout> checkout,
                       QObject* parent = nullptr);
    ~PayButtonViewModel() override;

    QString caption() const { return refund() ? QStringLiteral("Refund") : QStringLiteral("Pay"); }
    QString amountText() const { return _facts.hasOrder ? _facts.totalText : QString(); }
    bool refund() const { return _facts.hasOrder && _facts.totalMinor < 0; }
    bool payEnabled() const { return !payActionBlocked(_facts); }

    // A press (ignored while disabled). Completes after the sheets it shows.
    QCoro::Task<void> handleTap();
    Q_INVOKABLE void press();

Q_SIGNALS:
    void changed();
    // The caller's action: run when the pay screen is about to open (or when a press finds
    // nothing to pay).
    void pressed();

private:
    void refresh();

    std::shared_ptr<PayButtonSaleState> _sale;
    std::shared_ptr<PayButtonCheckout> _checkout;
    PayButtonFacts _facts;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace brelo
