#include "app/features/dashboard/kode/KodeListModel.h"

#include <numeric>

namespace kawero {

void KodeListModel::setCodes(std::shared_ptr<const std::vector<Kode>> codes)
{
    std::vector<int> all(codes->size());
    std::iota(all.begin(), all.end(), 0);
    beginResetModel();
    codes_ = std::move(codes);
    shown_ = std::move(all);
    endResetModel();
    emit countChanged();
}

void KodeListModel::show(std::vector<int> positions)
{
    beginResetModel();
    shown_ = std::move(positions);
    endResetModel();
    emit countChanged();
}

int KodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QString KodeListModel::text(const Kode &code, int role) const
{
    const auto value = [](const std::optional<QString> &field) { return field.value_or(QString()); };
    switch (role) {
    case NoRole: return value(code.no);
    case PekerjaanRole: return value(code.pekerjaan);
    case KbliRole: return value(code.kbli);
    case KbjiRole: return value(code.kbji);
    case ContohRole: return value(code.contoh);
    case CatatanRole: return value(code.catatan);
    case PertanyaanRole: return value(code.pertanyaan);
    case TanggapanRole: return value(code.tanggapan);
    case StatusRole: return value(code.status);
    case AskedByRole: return value(code.user);
    case JudulRole: return value(code.isQuestion() ? code.pertanyaan : code.pekerjaan);
    case SubjudulRole: return value(code.isQuestion() ? code.tanggapan : code.contoh);
    default: return {};
    }
}

QVariant KodeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Kode &code = at(index.row());
    if (role == TanyaRole)
        return code.isQuestion();
    if (role < NoRole || role > SubjudulRole)
        return {};
    return text(code, role);
}

QHash<int, QByteArray> KodeListModel::roleNames() const
{
    return {
        {NoRole, "no"},
        {PekerjaanRole, "pekerjaan"},
        {KbliRole, "kbli"},
        {KbjiRole, "kbji"},
        {ContohRole, "contoh"},
        {CatatanRole, "catatan"},
        {PertanyaanRole, "pertanyaan"},
        {TanggapanRole, "tanggapan"},
        {StatusRole, "status"},
        {AskedByRole, "user"},
        {TanyaRole, "tanya"},
        {JudulRole, "judul"},
        {SubjudulRole, "subjudul"},
    };
}

QVariantMap KodeListModel::get(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= count())
        return out;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        out.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return out;
}

} // namespace kawero
