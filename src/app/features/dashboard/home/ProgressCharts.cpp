#include "app/features/dashboard/home/ProgressCharts.h"

#include "app/core/DevLog.h"

#include <algorithm>

namespace kawero {

namespace {

enum BarRole {
    KategoriRole = Qt::UserRole + 1,
    NilaiRole,
    WarnaRole,
    LabelRole,
};

enum ChartRole {
    JudulRole = Qt::UserRole + 1,
    BarsRole,
    SumbuGelapRole,
};

} // namespace

void BarModel::setBars(std::vector<charts::Bar> bars)
{
    beginResetModel();
    bars_ = std::move(bars);
    endResetModel();
    emit barsChanged();
}

QString BarModel::longestCategory() const
{
    const auto longest = std::max_element(bars_.begin(), bars_.end(), [](const charts::Bar &a, const charts::Bar &b) {
        return a.category.size() < b.category.size();
    });
    return longest == bars_.end() ? QString() : longest->category;
}

QString BarModel::category(int row) const
{
    return row >= 0 && row < count() ? bars_[std::size_t(row)].category : QString();
}

int BarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant BarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const charts::Bar &bar = bars_[std::size_t(index.row())];
    switch (role) {
    case KategoriRole: return bar.category;
    case NilaiRole: return bar.value;
    case WarnaRole: return charts::colour(bar.band);
    case LabelRole: return bar.label;
    default: return {};
    }
}

QHash<int, QByteArray> BarModel::roleNames() const
{
    return {{KategoriRole, "kategori"}, {NilaiRole, "nilai"}, {WarnaRole, "warna"}, {LabelRole, "label"}};
}

ProgressCharts::ProgressCharts(QObject *parent)
    : QAbstractListModel(parent)
{
    for (BarModel *&bars : bars_)
        bars = new BarModel(this);
}

void ProgressCharts::showProvince(const std::vector<Kabupaten> &regencies)
{
    show(regencies, regencies.size(), [&regencies] { return charts::provinceSet(regencies); });
}

void ProgressCharts::showOfficers(const std::vector<Petugas> &officers)
{
    show(officers, officers.size(), [&officers] { return charts::officerSet(officers); });
}

void ProgressCharts::show(Input input, std::size_t entries, const std::function<charts::ChartSet()> &build)
{
    if (input == input_)
        return;
    devlog::write(QString::number(entries));
    beginResetModel();
    input_ = std::move(input);
    charts_.clear();
    if (entries > 0) {
        const charts::ChartSet set = build();
        charts_.assign(set.begin(), set.end());
    }
    for (std::size_t i = 0; i < bars_.size(); ++i)
        bars_[i]->setBars(i < charts_.size() ? charts_[i].bars : std::vector<charts::Bar>{});
    endResetModel();
    emit changed();
}

int ProgressCharts::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ProgressCharts::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const charts::Chart &chart = charts_[std::size_t(index.row())];
    switch (role) {
    case JudulRole: return chart.title;
    case BarsRole: return QVariant::fromValue(bars_[std::size_t(index.row())]);
    case SumbuGelapRole: return chart.darkAxis;
    default: return {};
    }
}

QHash<int, QByteArray> ProgressCharts::roleNames() const
{
    return {{JudulRole, "judul"}, {BarsRole, "bars"}, {SumbuGelapRole, "sumbuGelap"}};
}

} // namespace kawero
