#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace kawero {

// The entries of a searchable drop-down: labels, of which those that contain the search text
// (ignoring case) are shown, in order.
class ChoiceList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from OfficerSheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    // New entries; the search starts empty.
    void setLabels(QStringList labels);
    void setSearch(const QString &text);
    QString search() const { return search_; }

    int count() const { return int(shown_.size()); }
    // The position among the labels given of the entry shown at row; -1 out of range.
    int entryAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void filter();

    QStringList labels_;
    QString search_;
    std::vector<int> shown_;
};

} // namespace kawero
