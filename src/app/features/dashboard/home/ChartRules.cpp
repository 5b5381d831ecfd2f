#include "app/features/dashboard/home/ChartRules.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <functional>
#include <map>

namespace kawero::charts {

QColor colour(Band band)
{
    switch (band) {
    case Band::LightRed: return QColor(239, 154, 154);
    case Band::LightDeepOrange: return QColor(255, 171, 145);
    case Band::LightYellow: return QColor(255, 245, 157);
    case Band::LightBlue: return QColor(144, 202, 249);
    case Band::LightGreen: return QColor(165, 214, 167);
    }
    return {};
}

Band doneOrNotBand(double value)
{
    return value == 100 ? Band::LightGreen : Band::LightBlue;
}

Band stageBand(double value)
{
    if (value <= 25)
        return Band::LightRed;
    if (value <= 50)
        return Band::LightDeepOrange;
    return doneOrNotBand(value);
}

Band checkingBand(double value)
{
    if (value <= kCheckingLowerBound)
        return Band::LightRed;
    if (value <= 60)
        return Band::LightYellow;
    return doneOrNotBand(value);
}

QString valueLabel(double value)
{
    return QString::number(value, 'f', 2);
}

QString cutCategory(const QString &name)
{
    // Characters as a reader counts them: a letter with its accents is one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == kCategoryLength)
            return name.left(graphemes.position());
    }
    return name;
}

QStringList uniqueCategories(const std::vector<std::optional<QString>> &names)
{
    QStringList out;
    std::map<QString, int> seen;
    for (const std::optional<QString> &name : names) {
        const QString base = name.value_or(kNoName);
        QString category = base;
        // A label of the form "X (2)" may itself be a name further down: count on until free.
        for (int n = ++seen[base]; n > 1 && seen.count(category); ++n)
            category = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (category != base)
            seen[category] = 1;
        out << category;
    }
    return out;
}

bool showsProvince(bool tampilProvinsi, const Petugas &chosen)
{
    return tampilProvinsi || chosen.nama.value_or(QString()).isEmpty();
}

std::vector<Petugas> enumeratorsOf(const std::vector<Petugas> &all, const Petugas &chosen)
{
    std::vector<Petugas> out;
    if (!chosen.kabkota)
        return out;
    for (const Petugas &p : all)
        if (p.kabkota == chosen.kabkota && p.status == QStringLiteral("PCL"))
            out.push_back(p);
    return out;
}

namespace {

struct Stage {
    const char *name;
    std::function<Band(double)> band;
};

template <class Record>
ChartSet build(const std::vector<Record> &entries, const QStringList &categories,
               const std::array<std::optional<double> Record::*, 3> &values, const std::array<Stage, 3> &stages,
               const std::function<QString(const char *)> &title)
{
    ChartSet set;
    for (std::size_t s = 0; s < 3; ++s) {
        Chart &chart = set[s];
        chart.title = title(stages[s].name);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const double value = (entries[i].*values[s]).value_or(0);
            if (!std::isfinite(value))
                continue;
            chart.bars.push_back({categories[qsizetype(i)], value, stages[s].band(value), valueLabel(value)});
        }
    }
    return set;
}

} // namespace

ChartSet provinceSet(const std::vector<Kabupaten> &regencies)
{
    std::vector<std::optional<QString>> names;
    for (const Kabupaten &k : regencies)
        names.push_back(k.kabkota ? std::optional<QString>(cutCategory(*k.kabkota)) : std::nullopt);
    ChartSet set = build(regencies, uniqueCategories(names),
                         {&Kabupaten::pPemutakhiran, &Kabupaten::pPencacahan, &Kabupaten::pPemeriksaan},
                         {{{"Pemutakhiran", stageBand}, {"Pencacahan", stageBand}, {"Pemeriksaan", stageBand}}},
                         [](const char *stage) {
                             return QStringLiteral("Progres %1 Provinsi Selora (%)").arg(QLatin1String(stage));
                         });
    set[0].darkAxis = true;
    return set;
}

ChartSet officerSet(const std::vector<Petugas> &officers)
{
    std::vector<std::optional<QString>> names;
    for (const Petugas &p : officers)
        names.push_back(p.nama);
    const QString regency = officers.empty() ? QString() : officers.front().kabkota.value_or(QString());
    return build(officers, uniqueCategories(names),
                 {&Petugas::pPemutakhiran, &Petugas::pPencacahan, &Petugas::pPemeriksaan},
                 {{{"Pemutakhiran", doneOrNotBand}, {"Pencacahan", stageBand}, {"Pemeriksaan", checkingBand}}},
                 [&regency](const char *stage) {
                     return QStringLiteral("Progres %1 ").arg(QLatin1String(stage)) + regency + QStringLiteral(" (%)");
                 });
}

} // namespace kawero::charts
