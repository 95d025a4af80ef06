#pragma once

// Text whose digits all take the width of the widest digit of the font, so that columns of
// figures line up. Qt 6.4 cannot switch on a font's tabular figures, so the item places the
// glyphs itself: each digit centred in a slot of that width, every other character at its
// own advance. Lines break at spaces up to `maxLines`; the last line ends in "…" when the
// text does not fit.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <functional>
#include <vector>

namespace brelo::ui {

struct TabularGlyph {
    QChar ch;
    double x = 0;      // left edge of the glyph's slot
    double width = 0;  // the slot: the digit slot for digits, the advance otherwise
};

struct TabularLine {
    std::vector<TabularGlyph> glyphs;
    bool elided = false;  // "…" follows the last glyph
    double width = 0;     // including the ellipsis
};

// Lays `text` out in lines no wider than `availableWidth` (no limit when it is not
// positive), at most `maxLines` (at least 1). `advance` gives a character's own width.
std::vector<TabularLine> layoutTabular(const QString& text, const std::function<double(QChar)>& advance,
                                       double digitSlot, double ellipsisWidth, double availableWidth,
                                       int maxLines);

class TabularText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int maxLines READ maxLines WRITE setMaxLines NOTIFY maxLinesChanged)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    // What is drawn, for tests: the lines joined by "\n", with "…" where a line was cut.
    Q_PROPERTY(QString shownText READ shownText NOTIFY layoutChanged)
    Q_PROPERTY(double digitSlot READ digitSlot NOTIFY layoutChanged)

public:
    explicit TabularText(QQuickItem* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    QFont font() const { return _font; }
    void setFont(const QFont& font);
    QColor color() const { return _color; }
    void setColor(const QColor& color);
    int maxLines() const { return _maxLines; }
    void setMaxLines(int lines);
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight (each line within the item's width).
    int alignment() const { return _alignment; }
    void setAlignment(int alignment);
    QString shownText() const;
    double digitSlot() const { return _digitSlot; }
    // The x of the glyph at `index` of line 0 (for tests of the digit slots).
    Q_INVOKABLE double glyphX(int index) const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void maxLinesChanged();
    void alignmentChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();

    QString _text;
    QFont _font;
    QColor _color = Qt::black;
    int _maxLines = 1;
    int _alignment = Qt::AlignLeft;
    double _digitSlot = 0;
    std::vector<TabularLine> _lines;
};

}  // namespace brelo::ui
