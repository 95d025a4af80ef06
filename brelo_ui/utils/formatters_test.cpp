#include "brelo_ui/utils/formatters.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

namespace brelo::ui {
namespace {

using namespace std::chrono;

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = qgetenv("TZ");
        qputenv("TZ", "Pacific/Kiritimati");  // UTC+14: local dates differ from UTC ones
        tzset();
    }
    void TearDown() override {
        if (_saved.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", _saved);
        tzset();
    }
    QByteArray _saved;
};

TEST_F(LocalZone, DatesAreShownInLocalTimeButIsTodayComparesTheHeldDate) {
    const QDateTime value = utc(2025, 3, 5, 12, 8, 9);
    EXPECT_EQ(DateChecker::formattedDate(value), "06/03/2025");
    EXPECT_EQ(DateChecker::formattedDateTime(value), "06/03/2025 02:08");
    EXPECT_EQ(DateChecker::formattedDateTimeSeconds(value), "06/03/2025 02:08:09");
    EXPECT_TRUE(DateChecker::isToday(value, QDate(2025, 3, 5)));
    EXPECT_FALSE(DateChecker::isToday(value, QDate(2025, 3, 6)));
}

TEST(Formatters, ElapsedBetweenTwoMomentsIsSymmetric) {
    const QDateTime a = utc(2025, 1, 1, 10, 0);
    EXPECT_EQ(DateChecker::elapsedDurationString(a, a.addSecs(86400 + 300)), "1d 5m");
    EXPECT_EQ(DateChecker::elapsedDurationString(a.addSecs(86400 + 300), a), "1d 5m");
    EXPECT_EQ(DateChecker::elapsedDurationString(a, a.addSecs(2 * 3600 + 180)), "2h 3m");
    EXPECT_EQ(DateChecker::elapsedDurationString(a, a.addSecs(45)), "0s");
    EXPECT_EQ(DateChecker::elapsedDurationString(a, a.addSecs(2 * 86400 + 3600)), "2d 1h");
}

TEST(Formatters, RunningDurationLabel) {
    const QDateTime start = utc(2025, 3, 5, 12, 0);
    EXPECT_EQ(elapsedDurationString(seconds(59), start), "< 1m");
    EXPECT_EQ(elapsedDurationString(seconds(-30), start), "< 1m");
    EXPECT_EQ(elapsedDurationString(seconds(60), start), "1m");
    EXPECT_EQ(elapsedDurationString(hours(2), start), "2h");
    EXPECT_EQ(elapsedDurationString(hours(1) + minutes(20), start), "1h 20m");
    EXPECT_EQ(elapsedDurationString(hours(23) + minutes(59), start), "23h 59m");
    EXPECT_EQ(elapsedDurationString(hours(24), start), DateChecker::formattedDate(start));
}

struct EditCase {
    const char* name;
    TextEditingValue before;
    TextEditingValue proposed;
    TextEditingValue expected;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

const QString kEuro = QStringLiteral("€");
TextEditingValue at(const QString& text) { return {text, static_cast<int>(text.size()), static_cast<int>(text.size())}; }
TextEditingValue caret(const QString& text, int pos) { return {text, pos, pos}; }

class CurrencyField : public ::testing::TestWithParam<EditCase> {};
TEST_P(CurrencyField, Filters) {
    const CustomCurrencyInputFormatter f(1000, kEuro);
    EXPECT_EQ(f.formatEditUpdate(GetParam().before, GetParam().proposed), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Edits, CurrencyField,
    ::testing::Values(
        EditCase{"cleared", at(kEuro + "12"), at(""), at(kEuro)},
        EditCase{"threeDecimalsCut", at(kEuro + "12.34"), at(kEuro + "12.345"), at(kEuro + "12.34")},
        EditCase{"letterDropped", at(kEuro + "12"), at(kEuro + "12a"), at(kEuro + "12")},
        EditCase{"aboveMaximumRefused", at(kEuro + "100"), at(kEuro + "1000.5"), at(kEuro + "100")},
        EditCase{"atMaximumTaken", at(kEuro + "100"), at(kEuro + "1000"), at(kEuro + "1000")},
        EditCase{"caretBeforeSymbolRefused", at(kEuro + "5"), caret(kEuro + "5", 0), at(kEuro + "5")},
        EditCase{"noSelectionRefused", at(kEuro + "5"), TextEditingValue{kEuro + "6", -1, -1}, at(kEuro + "5")},
        EditCase{"symbolPutInFront", at(kEuro), caret("7", 1), at(kEuro + "7")},
        EditCase{"symbolOnlyStays", at(kEuro + "1"), caret(kEuro, 1), at(kEuro)},
        EditCase{"secondPointDropsTheRest", at(kEuro + "1.2"), at(kEuro + "1.2.3"), at(kEuro + "1.2")},
        EditCase{"nonAsciiDigitDropped", at(kEuro + "1"), at(kEuro + QString::fromUtf8("1\u0663")), at(kEuro + "1")}));

struct QuantityCase {
    int decimals;
    bool negative;
    const char* text;
    bool accepted;
};
void PrintTo(const QuantityCase& c, std::ostream* os) {
    *os << c.decimals << (c.negative ? "neg" : "") << '"' << c.text << '"';
}

class QuantityField : public ::testing::TestWithParam<QuantityCase> {};
TEST_P(QuantityField, AcceptsOrKeepsThePreviousText) {
    const auto [decimals, negative, text, accepted] = GetParam();
    const FractionalQuantityInputFormatter f(decimals, negative);
    const TextEditingValue before = at("9");
    const TextEditingValue proposed = at(QString::fromUtf8(text));
    EXPECT_EQ(f.formatEditUpdate(before, proposed), accepted ? proposed : before) << text;
}
INSTANTIATE_TEST_SUITE_P(Texts, QuantityField,
                         ::testing::Values(QuantityCase{2, false, "1.25", true}, QuantityCase{2, false, "1.", true},
                                           QuantityCase{2, false, ".", true}, QuantityCase{2, false, "", true},
                                           QuantityCase{2, false, "1.255", false}, QuantityCase{2, false, "-1", false},
                                           QuantityCase{0, false, "1.5", false}, QuantityCase{0, false, "15", true},
                                           QuantityCase{-3, false, "1.", false}, QuantityCase{3, true, "-", true},
                                           QuantityCase{3, true, "-1.125", true}, QuantityCase{3, true, "1-", false}));

TEST(Formatters, QuantityPatternText) {
    EXPECT_EQ(FractionalQuantityInputFormatter(3, true).pattern().pattern(), "^-?[0-9]*(\\.[0-9]{0,3})?$");
    EXPECT_EQ(FractionalQuantityInputFormatter(0, false).pattern().pattern(), "^[0-9]*$");
}

}  // namespace
}  // namespace brelo::ui
