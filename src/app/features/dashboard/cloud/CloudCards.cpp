// The household taps of the sample tab's cards: opening a household's questionnaire, and the early
// detection of poverty of a household marked poor.
#include "app/features/dashboard/cloud/CloudController.h"

#include "app/core/AppContext.h"
#include "app/core/DevLog.h"
#include "app/core/Navigator.h"
#include "app/core/Route.h"
#include "app/features/dashboard/cloud/cards/DeteksiMiskin.h"

namespace kawero {

namespace {

QString textOf(std::string_view cell)
{
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

QString textOf(const std::optional<std::string_view> &cell)
{
    return cell ? textOf(*cell) : QString();
}

const QString kMiskin = QStringLiteral("Miskin");

} // namespace

std::optional<int> CloudController::barisSampel(int sampelIndex) const
{
    if (sampelIndex < 0 || sampelIndex >= listSampel_.count()) {
        devlog::write(QStringLiteral("no household at %1 of the list").arg(sampelIndex));
        return std::nullopt;
    }
    const std::optional<QString> no = listSampel_.at(sampelIndex).no();
    if (!no || no->isEmpty()) {
        devlog::write(QStringLiteral("the household has no \"no\""));
        return std::nullopt;
    }
    const RowTable &rows = *sampelTerpilih_;
    const int column = rows.column("no");
    const std::string key = no->toStdString();
    for (int r = 0; column >= 0 && r < rows.rowCount(); ++r)
        if (rows.cell(r, column) == key)
            return r;
    devlog::write(QStringLiteral("no row of the households has the \"no\" \"%1\"").arg(*no));
    return std::nullopt;
}

void CloudController::bukaKuesioner(int sampelIndex)
{
    const std::optional<int> row = barisSampel(sampelIndex);
    if (!row)
        return;
    const RowTable &rows = *sampelTerpilih_;
    devlog::write(QStringLiteral("Data jawaban disini"));
    devlog::write(toQString(rows.rowToJson(*row).dump()));
    QVariantMap household;
    for (const int column : rows.keyColumns())
        household.insert(textOf(rows.header(column)), textOf(rows.cell(*row, column)));
    context_.navigator->push(screenUrl("app/features/dashboard/pertanyaan/PertanyaanView.qml"),
                             {{QStringLiteral("row"), household}});
}

QVariantMap CloudController::deteksiMiskin(int sampelIndex) const
{
    const std::optional<int> row = barisSampel(sampelIndex);
    if (!row)
        return {};
    const RowTable &rows = *sampelTerpilih_;
    const Sampel &household = listSampel_.at(sampelIndex);

    DeteksiMiskin deteksi;
    deteksi.bacaGaris(gkTerpilih_, session_.chosen().kodekabkota);
    if (deteksi.garisKemiskinan().isEmpty())
        devlog::write(QStringLiteral("disini error"));
    else
        devlog::write(QStringLiteral("disini error tp boong ") + deteksi.garisKemiskinan());
    deteksi.hitung(rows.value(*row, "totalKeluar"), rows.value(*row, "art"));
    devlog::write(deteksi.gagalHitung() ? deteksi.alasanGagal() : deteksi.pengeluaranPerKapita());

    const QString pengamatan = household.miskin().value_or(QString());
    const QString pengeluaran = household.sMiskin().value_or(QString());
    return {
        {QStringLiteral("pengamatan"), pengamatan},
        {QStringLiteral("pengamatanMiskin"), pengamatan == kMiskin},
        {QStringLiteral("pengeluaran"), pengeluaran},
        {QStringLiteral("pengeluaranMiskin"), pengeluaran == kMiskin},
        {QStringLiteral("gagalHitung"), deteksi.gagalHitung()},
        {QStringLiteral("keterangan"),
         deteksi.keterangan(textOf(rows.value(*row, "komoditasMakan")), textOf(rows.value(*row, "komoditasNonmakan")))},
    };
}

} // namespace kawero
