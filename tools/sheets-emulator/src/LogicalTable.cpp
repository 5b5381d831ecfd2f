#include "LogicalTable.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sheetsemu {
namespace {

// True when `a`, grown by one cell on every side, overlaps `b`.
bool touches(const GridRect &a, const GridRect &b)
{
    return a.top - 1 <= b.bottom && b.top <= a.bottom + 1 && a.left - 1 <= b.right && b.left <= a.right + 1;
}

bool overlaps(const GridRect &a, const GridRect &b)
{
    return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}

GridRect united(const GridRect &a, const GridRect &b)
{
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}

// The bounding rectangle of each group of touching non-empty cells (a flood fill).
std::vector<GridRect> cellGroups(const Sheet &sheet)
{
    std::vector<std::vector<bool>> seen(sheet.rows.size());
    for (std::size_t row = 0; row < sheet.rows.size(); ++row)
        seen[row].assign(sheet.rows[row].size(), false);
    std::vector<GridRect> groups;
    std::vector<std::pair<int, int>> pending;
    for (int row = 0; row < int(sheet.rows.size()); ++row) {
        for (int column = 0; column < int(sheet.rows[std::size_t(row)].size()); ++column) {
            if (isEmpty(sheet.at(row, column)) || seen[std::size_t(row)][std::size_t(column)])
                continue;
            GridRect group{row, column, row, column};
            seen[std::size_t(row)][std::size_t(column)] = true;
            pending.push_back({row, column});
            while (!pending.empty()) {
                const auto [r, c] = pending.back();
                pending.pop_back();
                group = united(group, {r, c, r, c});
                for (int nr = r - 1; nr <= r + 1; ++nr) {
                    for (int nc = c - 1; nc <= c + 1; ++nc) {
                        if (!isEmpty(sheet.at(nr, nc)) && !seen[std::size_t(nr)][std::size_t(nc)]) {
                            seen[std::size_t(nr)][std::size_t(nc)] = true;
                            pending.push_back({nr, nc});
                        }
                    }
                }
            }
            groups.push_back(group);
        }
    }
    return groups;
}

std::vector<GridRect> logicalTables(const Sheet &sheet)
{
    std::vector<GridRect> tables = cellGroups(sheet);
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            for (std::size_t j = i + 1; j < tables.size();) {
                if (touches(tables[i], tables[j])) {
                    tables[i] = united(tables[i], tables[j]);
                    tables.erase(tables.begin() + std::ptrdiff_t(j));
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
    return tables;
}

} // namespace

std::optional<GridRect> appendTable(const Sheet &sheet, const GridRect &searched)
{
    std::optional<GridRect> chosen;
    for (const GridRect &table : logicalTables(sheet)) {
        if (overlaps(table, searched)
            && (!chosen || std::pair(table.bottom, table.left) > std::pair(chosen->bottom, chosen->left)))
            chosen = table;
    }
    return chosen;
}

} // namespace sheetsemu
