#include "brelo_ui/components/tabular_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace brelo::ui {

namespace {

const QChar kTabularEllipsis(0x2026);

double tabularWidthOf(const std::vector<TabularGlyph>& glyphs) {
    return glyphs.empty() ? 0 : glyphs.back().x + glyphs.back().width;
}

// Drops glyphs from the end (and the spaces before the cut) until the ellipsis fits.
void elideTabularLine(TabularLine& line, double ellipsisWidth, double availableWidth) {
    while (!line.glyphs.empty() &&
           (tabularWidthOf(line.glyphs) + ellipsisWidth > availableWidth || line.glyphs.back().ch == QLatin1Char(' '))) {
        line.glyphs.pop_back();
    }
    line.elided = true;
    line.width = tabularWidthOf(line.glyphs) + ellipsisWidth;
}

}  // namespace

std::vector<TabularLine> layoutTabular(const QString& text, const std::function<double(QChar)>& advance,
                                       double digitSlot, double ellipsisWidth, double availableWidth,
                                       int maxLines) {
    maxLines = std::max(1, maxLines);
    const bool limited = availableWidth > 0;
    std::vector<TabularLine> lines(1);
    qsizetype lastSpace = -1;  // index in the current line's glyphs
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        TabularLine* line = &lines.back();
        const double w = ch.isDigit() ? digitSlot : advance(ch);
        if (limited && tabularWidthOf(line->glyphs) + w > availableWidth && !line->glyphs.empty()) {
            if (static_cast<int>(lines.size()) == maxLines) {
                elideTabularLine(*line, ellipsisWidth, availableWidth);
                return lines;
            }
            // Break at this space, else at the last one, else inside the word.
            TabularLine next;
            if (ch != QLatin1Char(' ') && lastSpace >= 0) {
                for (auto it = line->glyphs.begin() + lastSpace + 1; it != line->glyphs.end(); ++it) {
                    next.glyphs.push_back({it->ch, tabularWidthOf(next.glyphs), it->width});
                }
                line->glyphs.resize(static_cast<std::size_t>(lastSpace));
            }
            line->width = tabularWidthOf(line->glyphs);
            lines.push_back(std::move(next));
            line = &lines.back();
            lastSpace = -1;
            if (ch == QLatin1Char(' ') && line->glyphs.empty()) continue;
        }
        if (ch == QLatin1Char(' ')) lastSpace = static_cast<qsizetype>(line->glyphs.size());
        line->glyphs.push_back({ch, tabularWidthOf(line->glyphs), w});
    }
    lines.back().width = tabularWidthOf(lines.back().glyphs);
    return lines;
}

TabularText::TabularText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    _font.setFamily(QStringLiteral("Inter"));
    _font.setPixelSize(14);
    relayout();
}

void TabularText::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    relayout();
    Q_EMIT textChanged();
}

void TabularText::setFont(const QFont& font) {
    if (font == _font) return;
    _font = font;
    relayout();
    Q_EMIT fontChanged();
}

void TabularText::setColor(const QColor& color) {
    if (color == _color) return;
    _color = color;
    update();
    Q_EMIT colorChanged();
}

void TabularText::setMaxLines(int lines) {
    if (lines == _maxLines) return;
    _maxLines = lines;
    relayout();
    Q_EMIT maxLinesChanged();
}

void TabularText::setAlignment(int alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    update();
    Q_EMIT alignmentChanged();
}

QString TabularText::shownText() const {
    QStringList out;
    for (const auto& line : _lines) {
        QString s;
        for (const auto& g : line.glyphs) s += g.ch;
        if (line.elided) s += kTabularEllipsis;
        out << s;
    }
    return out.join(QLatin1Char('\n'));
}

double TabularText::glyphX(int index) const {
    if (_lines.empty() || index < 0 || index >= static_cast<int>(_lines.front().glyphs.size())) return -1;
    return _lines.front().glyphs[static_cast<std::size_t>(index)].x;
}

void TabularText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) relayout();
}

void TabularText::relayout() {
    const QFontMetricsF metrics(_font);
    double slot = 0;
    for (char c = '0'; c <= '9'; ++c) slot = std::max(slot, metrics.horizontalAdvance(QLatin1Char(c)));
    _digitSlot = slot;
    const auto advance = [&metrics](QChar ch) { return metrics.horizontalAdvance(ch); };
    const double ellipsis = metrics.horizontalAdvance(kTabularEllipsis);
    // The natural width is measured without a limit; the shown lines use the item's width
    // once it has one.
    const auto natural = layoutTabular(_text, advance, slot, ellipsis, 0, 1);
    setImplicitWidth(std::ceil(natural.front().width));
    _lines = layoutTabular(_text, advance, slot, ellipsis, width(), _maxLines);
    setImplicitHeight(std::ceil(metrics.height() * static_cast<double>(_lines.size())));
    update();
    Q_EMIT layoutChanged();
}

void TabularText::paint(QPainter* painter) {
    const QFontMetricsF metrics(_font);
    painter->setFont(_font);
    painter->setPen(_color);
    painter->setRenderHint(QPainter::TextAntialiasing);
    double y = metrics.ascent();
    for (const auto& line : _lines) {
        double x0 = 0;
        if (_alignment & Qt::AlignRight) x0 = width() - line.width;
        else if (_alignment & Qt::AlignHCenter) x0 = (width() - line.width) / 2;
        for (const auto& g : line.glyphs) {
            const double own = metrics.horizontalAdvance(g.ch);
            painter->drawText(QPointF(x0 + g.x + (g.width - own) / 2, y), QString(g.ch));
        }
        if (line.elided) painter->drawText(QPointF(x0 + tabularWidthOf(line.glyphs), y), QString(kTabularEllipsis));
        y += metrics.height();
    }
}

}  // namespace brelo::ui
