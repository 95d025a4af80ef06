#pragma once

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace brelo {

// A text field's value: its text and selection (UTF-16 offsets, as Qt's text inputs count).
// A collapsed selection is the caret; negative offsets mean there is no selection.
struct TextEditingValue {
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;

    static TextEditingValue withCaret(QString text, int caret) { return {std::move(text), caret, caret}; }
    bool operator==(const TextEditingValue&) const = default;
};

// One rule of an input field: given the value before an edit and the value after it, returns
// what the field shows. Accepting returns `newValue`, refusing returns `oldValue` (the edit is
// undone), or the rule returns a value of its own with a caret it places.
class TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                              const TextEditingValue& newValue) const = 0;
};

// Runs an edit through a chain of rules: each rule gets the previous value and what the rule
// before it returned.
TextEditingValue applyInputFormatters(const std::vector<std::shared_ptr<const TextInputFormatter>>& chain,
                                      const TextEditingValue& oldValue, const TextEditingValue& newValue);

// Invoice amounts: keeps digits and one point with at most two decimals, at most 999999.99;
// typing "-" anywhere makes the amount negative (when allowed), typing "+" makes it positive.
class AmountInputFormatter final : public TextInputFormatter {
public:
    static constexpr double kLimit = 999999.99;
    explicit AmountInputFormatter(double maxAmount = kLimit, bool allowNegative = false)
        : _maxAmount(maxAmount), _allowNegative(allowNegative) {}
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;
    double maxAmount() const { return _maxAmount; }

private:
    double _maxAmount;
    bool _allowNegative;
};

// Tender and discount amounts: refuses a value above the maximum or with two points; accepts
// the text as typed otherwise (DecimalTextInputFormatter after it refuses stray characters).
class CurrencyInputFormatter final : public TextInputFormatter {
public:
    explicit CurrencyInputFormatter(double maxValue) : _maxValue(maxValue) {}
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

private:
    double _maxValue;
};

// Digits, at most one point, at most two decimals.
class DecimalTextInputFormatter final : public TextInputFormatter {
public:
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;
};

// Whole numbers whose absolute value is at most the maximum; "" and "-" pass.
class MaxAbsoluteValueInputFormatter final : public TextInputFormatter {
public:
    explicit MaxAbsoluteValueInputFormatter(long long maxValue) : _maxValue(maxValue) {}
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

private:
    long long _maxValue;
};

// Numbers whose absolute value is at most the maximum; text that is no number passes.
class MaxQuantityInputFormatter final : public TextInputFormatter {
public:
    explicit MaxQuantityInputFormatter(long long maxQuantity) : _maxQuantity(maxQuantity) {}
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

private:
    long long _maxQuantity;
};

// Numbers from 0 to 1 with at most two decimals.
class ScaleFactorInputFormatter final : public TextInputFormatter {
public:
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;
};

// Whole numbers without leading zeros; zero alone becomes "" (or "-").
class NonZeroIntegerInputFormatter final : public TextInputFormatter {
public:
    explicit NonZeroIntegerInputFormatter(bool allowNegative = false) : _allowNegative(allowNegative) {}
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

private:
    bool _allowNegative;
};

}  // namespace brelo
