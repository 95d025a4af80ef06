#pragma once

// Sample data the scenes show (the scenes import "Brelo.AppScenes").

#include "app/components/pay_button/pay_button_view_model.h"

#include <QtCore/QObject>

namespace brelo::scenes {

class FixedSale final : public PayButtonSaleState {
public:
    explicit FixedSale(PayButtonFacts facts) : _facts(std::move(facts)) {}
    PayButtonFacts current() const override { return _facts; }
    void setListener(std::function<void()>) override {}

private:
    PayButtonFacts _facts;
};

// A payable sale and a refund for the pay button scene.
class PayButtonScenes : public QObject {
    Q_OBJECT
    Q_PROPERTY(brelo::PayButtonViewModel* payable READ payable CONSTANT)
    Q_PROPERTY(brelo::PayButtonViewModel* refund READ refund CONSTANT)

public:
    explicit PayButtonScenes(QObject* parent = nullptr) : QObject(parent) {
        PayButtonFacts sale;
        sale.hasOrder = true;
        sale.lineCount = 3;
        sale.totalMinor = 2450;
        sale.totalText = QStringLiteral("€24.50");
        _payable = new PayButtonViewModel(std::make_shared<FixedSale>(sale), std::make_shared<PayButtonCheckout>(), this);
        sale.totalMinor = -780;
        sale.totalText = QStringLiteral("-€7.80");
        _refund = new PayButtonViewModel(std::make_shared<FixedSale>(sale), std::make_shared<PayButtonCheckout>(), this);
    }
    PayButtonViewModel* payable() const { return _payable; }
    PayButtonViewModel* refund() const { return _refund; }

private:
    PayButtonViewModel* _payable;
    PayButtonViewModel* _refund;
};

}  // namespace brelo::scenes
