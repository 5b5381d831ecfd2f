#pragma once

#include "app/features/dashboard/pertanyaan/JawabanTeks.h"
#include "data/records/Pertanyaan.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace kawero {

// The questions of one questionnaire visit, in their stored order, as the question list draws
// them: one input per question, chosen by its type. A multiple-choice question's options are read
// once from its `rincian`.
class PertanyaanModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from PertanyaanController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Absent texts read as "".
    enum Role {
        IdRole = Qt::UserRole + 1, // "qid": the answer's key
        PertanyaanRole,            // "pertanyaan": the question's text
        JenisRole,                 // "jenis": "angka", "pilihanbanyak", "koordinat", "jam", "tanggal", or other
        OpsiRole,                  // "opsi": the options, [{kode, label}], of a multiple-choice question
    };

    using QAbstractListModel::QAbstractListModel;

    void setQuestions(std::vector<Pertanyaan> questions);
    const std::vector<Pertanyaan> &questions() const { return questions_; }
    // The options of the question at row (none for other types, or when its rincian is unreadable).
    const std::vector<jawaban::Opsi> &opsi(int row) const { return opsi_[std::size_t(row)]; }

    int count() const { return int(questions_.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<Pertanyaan> questions_;
    std::vector<std::vector<jawaban::Opsi>> opsi_;
};

} // namespace kawero
