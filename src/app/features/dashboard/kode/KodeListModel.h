#pragma once

#include "app/features/dashboard/kode/Kode.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace kawero {

// The codes shown on the code page: the whole list or what a search found, in list order. It
// shares the list with its controller and holds only the positions shown, so a new search changes
// a list of numbers; the screen reads the texts of the rows it draws, when it draws them.
class KodeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from KodeController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Absent fields read as "".
    enum Role {
        NoRole = Qt::UserRole + 1,
        PekerjaanRole,
        KbliRole,
        KbjiRole,
        ContohRole,
        CatatanRole,
        PertanyaanRole,
        TanggapanRole,
        StatusRole,
        AskedByRole,  // "user": who asked the question
        TanyaRole,    // a question row
        JudulRole,    // the row's title: its question, else its activity
        SubjudulRole, // the row's subtitle: the answer to its question, else its example
    };

    using QAbstractListModel::QAbstractListModel;

    // A new list, shown whole.
    void setCodes(std::shared_ptr<const std::vector<Kode>> codes);
    // Shows the codes at these positions of the list, in this order.
    void show(std::vector<int> positions);

    int count() const { return int(shown_.size()); }
    const Kode &at(int row) const { return (*codes_)[std::size_t(shown_[std::size_t(row)])]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every role of a row by its name (a copy, for a dialog that outlives a reload); empty for a
    // row that is not shown.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    QString text(const Kode &code, int role) const;

    std::shared_ptr<const std::vector<Kode>> codes_ = std::make_shared<const std::vector<Kode>>();
    std::vector<int> shown_;
};

} // namespace kawero
