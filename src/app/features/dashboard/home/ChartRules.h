#pragma once

#include "app/features/dashboard/home/Kabupaten.h"
#include "data/records/Petugas.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The progress charts of the home tab: three bar charts to a set (listing update, interviews,
// checking), either one bar per regency of the province or one bar per enumerator of a regency.
// The percentages come ready-made; these rules give the bars their categories, labels and colours.
namespace kawero::charts {

// The fill colours, each marking a band of progress.
enum class Band { LightRed, LightDeepOrange, LightYellow, LightBlue, LightGreen };
QColor colour(Band band);

// Up to 25 light red, up to 50 light deep orange, above that light blue; exactly 100 light green.
Band stageBand(double value);
// Light blue, or light green at exactly 100: no bands below.
Band doneOrNotBand(double value);
// Checking by one enumerator: light red up to kCheckingLowerBound, light yellow up to 60, light
// blue above that, light green at exactly 100.
inline constexpr double kCheckingLowerBound = 25;
Band checkingBand(double value);

// The value written on its bar, with two decimals ("85.50").
QString valueLabel(double value);

// A regency's name as its bar's category: its first 12 characters.
inline constexpr int kCategoryLength = 12;
QString cutCategory(const QString &name);

// Categories as the axis shows them: each distinct, a repeated one followed by " (2)", " (3)"...
// in order of appearance, so that every entry keeps a bar of its own. A missing name shows as
// kNoName.
inline const QString kNoName = QStringLiteral("(tanpa nama)");
QStringList uniqueCategories(const std::vector<std::optional<QString>> &names);

struct Bar {
    QString category;
    double value = 0;
    Band band = Band::LightBlue;
    QString label;

    bool operator==(const Bar &) const = default;
};

struct Chart {
    QString title;
    std::vector<Bar> bars; // in the order of the input; entries whose value is not finite are left out
    bool darkAxis = false; // category labels and ticks in black, labels larger

    bool operator==(const Chart &) const = default;
};

using ChartSet = std::array<Chart, 3>; // listing update, interviews, checking

// Which set the home tab shows: the province set when asked to, or while the chosen officer has
// no name (none chosen); otherwise the set of the enumerators ("PCL") of the chosen officer's
// regency, in list order.
bool showsProvince(bool tampilProvinsi, const Petugas &chosen);
std::vector<Petugas> enumeratorsOf(const std::vector<Petugas> &all, const Petugas &chosen);

// The province set: one bar per regency.
ChartSet provinceSet(const std::vector<Kabupaten> &regencies);
// The set of one regency's enumerators: one bar per officer, titled with the first one's regency.
ChartSet officerSet(const std::vector<Petugas> &officers);

} // namespace kawero::charts
