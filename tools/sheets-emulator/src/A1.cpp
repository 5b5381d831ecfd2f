#include "A1.h"

#include <QStringList>

#include <algorithm>

namespace sheetsemu {
namespace {

constexpr int kMaxRow = 10'000'000;

// "B5", "$B$5", "B", "5" (letters first, then digits; either may be missing, not both).
std::optional<A1Ref> parseRef(const QString &text)
{
    qsizetype i = 0;
    auto skipDollar = [&] {
        if (i < text.size() && text.at(i) == u'$')
            ++i;
    };
    A1Ref ref;
    skipDollar();
    int column = 0;
    int letters = 0;
    while (i < text.size() && text.at(i).isLetter() && text.at(i).unicode() < 128) {
        column = column * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        ++letters;
        ++i;
    }
    if (letters > 3)
        return std::nullopt;
    if (letters > 0)
        ref.column = column - 1;
    if (letters > 0)
        skipDollar();
    const qsizetype digitsFrom = i;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    if (i != text.size())
        return std::nullopt;
    if (i > digitsFrom) {
        bool ok = false;
        const int row = text.mid(digitsFrom).toInt(&ok);
        if (!ok || row < 1 || row > kMaxRow)
            return std::nullopt;
        ref.row = row - 1;
    }
    if (!ref.row && !ref.column)
        return std::nullopt;
    return ref;
}

QString refText(const A1Ref &ref)
{
    QString text;
    if (ref.column)
        text += columnName(*ref.column);
    if (ref.row)
        text += QString::number(*ref.row + 1);
    return text;
}

QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row + 1);
}

// One axis of the bounds: both ends given, only the start (open to the edge), only the end
// (from the first line), or neither (the whole axis).
std::pair<int, int> axis(std::optional<int> from, std::optional<int> to, int size)
{
    if (from && to)
        return {std::min(*from, *to), std::max(*from, *to)};
    if (from)
        return {*from, std::max(*from, size - 1)};
    if (to)
        return {0, *to};
    return {0, size - 1};
}

} // namespace

std::optional<A1Range> parseCells(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() > 2)
        return std::nullopt;
    const auto start = parseRef(parts.first());
    if (!start)
        return std::nullopt;
    A1Range range;
    range.wholeSheet = false;
    range.start = *start;
    if (parts.size() == 1) {
        if (!start->row || !start->column)
            return std::nullopt;
        return range;
    }
    const auto end = parseRef(parts.last());
    if (!end)
        return std::nullopt;
    const bool startColumnOnly = start->column && !start->row;
    const bool startRowOnly = start->row && !start->column;
    const bool endColumnOnly = end->column && !end->row;
    const bool endRowOnly = end->row && !end->column;
    if ((startColumnOnly && endRowOnly) || (startRowOnly && endColumnOnly))
        return std::nullopt;
    range.end = *end;
    return range;
}

std::optional<A1Range> parseA1(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(u'\'')) {
        QString title;
        qsizetype i = 1;
        for (;; ++i) {
            if (i >= text.size())
                return std::nullopt;
            if (text.at(i) != u'\'') {
                title += text.at(i);
            } else if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
                title += u'\'';
                ++i;
            } else {
                break;
            }
        }
        if (title.isEmpty())
            return std::nullopt;
        if (i + 1 == text.size())
            return A1Range{title, true, {}, std::nullopt};
        if (text.at(i + 1) != u'!')
            return std::nullopt;
        auto cells = parseCells(text.mid(i + 2));
        if (cells)
            cells->sheet = title;
        return cells;
    }
    const qsizetype bang = text.lastIndexOf(u'!');
    if (bang < 0)
        return A1Range{text, true, {}, std::nullopt};
    if (bang == 0)
        return std::nullopt;
    auto cells = parseCells(text.mid(bang + 1));
    if (cells)
        cells->sheet = text.left(bang);
    return cells;
}

GridRect boundsOn(const A1Range &range, int rowCount, int columnCount)
{
    if (range.wholeSheet)
        return {0, 0, rowCount - 1, columnCount - 1};
    if (!range.end)
        return {*range.start.row, *range.start.column, *range.start.row, *range.start.column};
    const auto [top, bottom] = axis(range.start.row, range.end->row, rowCount);
    const auto [left, right] = axis(range.start.column, range.end->column, columnCount);
    return {top, left, bottom, right};
}

QString columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString sheetReference(const QString &title, bool alwaysQuote)
{
    const bool plain = !title.isEmpty() && !title.front().isDigit()
        && std::all_of(title.begin(), title.end(), [](QChar c) {
               return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
           })
        && !parseCells(title);
    if (plain && !alwaysQuote)
        return title;
    QString quoted = title;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString formatRange(const QString &title, const GridRect &rect)
{
    QString text = sheetReference(title) + u'!' + cellName(rect.top, rect.left);
    if (rect.top != rect.bottom || rect.left != rect.right)
        text += u':' + cellName(rect.bottom, rect.right);
    return text;
}

QString describeAsWritten(const A1Range &range, const QString &title)
{
    QString text = sheetReference(title, true);
    if (range.wholeSheet)
        return text;
    text += u'!' + refText(range.start);
    if (range.end)
        text += u':' + refText(*range.end);
    return text;
}

} // namespace sheetsemu
