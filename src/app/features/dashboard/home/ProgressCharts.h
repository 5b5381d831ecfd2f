#pragma once

#include "app/features/dashboard/home/ChartRules.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <variant>
#include <vector>

namespace kawero {

// The bars of one chart, in input order: category, value (percent, possibly above 100), fill
// colour and the label written on the bar. The chart writes the categories that have room on its
// axis, reading them by row, and measures the longest (by characters) to lay them out.
class BarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from ProgressCharts")
    Q_PROPERTY(int count READ count NOTIFY barsChanged)
    Q_PROPERTY(QString longestCategory READ longestCategory NOTIFY barsChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    void setBars(std::vector<charts::Bar> bars);
    int count() const { return int(bars_.size()); }
    QString longestCategory() const;
    Q_INVOKABLE QString category(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void barsChanged();

private:
    std::vector<charts::Bar> bars_;
};

// The chart set the home tab shows: three charts (listing update, interviews, checking), one row
// each with its title, its bars and its axis style; empty when the set's input list is empty,
// which the tab shows as a spinner. `provinsi` tells which set it is.
class ProgressCharts : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from HomeController")
    Q_PROPERTY(bool provinsi READ provinsi NOTIFY changed)
    Q_PROPERTY(bool kosong READ kosong NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    explicit ProgressCharts(QObject *parent = nullptr);

    // Shows the province set of these regencies, or the set of these enumerators. Nothing
    // changes when the set and its input are those shown already; otherwise the set is built
    // afresh and the number of entries written to the developer log.
    void showProvince(const std::vector<Kabupaten> &regencies);
    void showOfficers(const std::vector<Petugas> &officers);

    bool provinsi() const { return std::holds_alternative<std::vector<Kabupaten>>(input_); }
    bool kosong() const { return count() == 0; }
    int count() const { return int(charts_.size()); }
    const charts::Chart &chart(int row) const { return charts_[std::size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void changed();

private:
    using Input = std::variant<std::monostate, std::vector<Kabupaten>, std::vector<Petugas>>;
    void show(Input input, std::size_t entries, const std::function<charts::ChartSet()> &build);

    Input input_;
    std::vector<charts::Chart> charts_;
    std::array<BarModel *, 3> bars_{};
};

} // namespace kawero
