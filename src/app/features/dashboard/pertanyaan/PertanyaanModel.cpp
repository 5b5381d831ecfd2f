#include "app/features/dashboard/pertanyaan/PertanyaanModel.h"

#include "app/core/DevLog.h"

#include <QVariantMap>

namespace kawero {

void PertanyaanModel::setQuestions(std::vector<Pertanyaan> questions)
{
    beginResetModel();
    questions_ = std::move(questions);
    opsi_.assign(questions_.size(), {});
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        const Pertanyaan &q = questions_[i];
        if (q.jenisPertanyaan != QStringLiteral("pilihanbanyak"))
            continue;
        QString why;
        opsi_[i] = jawaban::opsi(q.rincian.value_or(QString()), &why);
        if (!why.isEmpty())
            devlog::write(QStringLiteral("pertanyaan %1 tanpa opsi: %2").arg(q.id.value_or(QString()), why));
    }
    endResetModel();
    emit countChanged();
}

int PertanyaanModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PertanyaanModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Pertanyaan &q = questions_[std::size_t(index.row())];
    switch (role) {
    case IdRole:
        return q.id.value_or(QString());
    case PertanyaanRole:
        return q.pertanyaan.value_or(QString());
    case JenisRole:
        return q.jenisPertanyaan.value_or(QString());
    case OpsiRole: {
        QVariantList options;
        for (const jawaban::Opsi &o : opsi_[std::size_t(index.row())])
            options << QVariantMap{{QStringLiteral("kode"), o.kode}, {QStringLiteral("label"), o.label}};
        return options;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PertanyaanModel::roleNames() const
{
    return {{IdRole, "qid"}, {PertanyaanRole, "pertanyaan"}, {JenisRole, "jenis"}, {OpsiRole, "opsi"}};
}

} // namespace kawero
