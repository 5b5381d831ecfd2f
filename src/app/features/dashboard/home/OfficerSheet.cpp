#include "app/features/dashboard/home/OfficerSheet.h"

#include "app/core/AppContext.h"
#include "app/core/Dialogs.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/home/HomeController.h"
#include "app/session/OfficerSession.h"

#include <utility>

namespace kawero {

namespace {

QString labelOf(const Petugas &officer)
{
    return officer.nama.value_or(QString()) + QStringLiteral(" - ") + officer.status.value_or(QString());
}

} // namespace

OfficerSheet::OfficerSheet(HomeController &home, AppContext &context, QObject *parent)
    : QObject(parent)
    , home_(home)
    , context_(context)
{
}

void OfficerSheet::buka()
{
    if (CloudController *cloud = home_.cloud())
        cloud->startGetPetugas();
    kabupaten_.setLabels({});
    petugas_.setLabels({});
    regencies_.clear();
    officers_.clear();
    // The regency of an earlier choice still limits the officers: the field shows it.
    kabupatenDipilih_ = home_.kabkotaTerpilih();
    petugasDipilih_.clear();
    bisaSimpan_ = false;
    emit changed();
}

void OfficerSheet::bukaKabupaten()
{
    regencies_.clear();
    QStringList labels;
    // A row without a name cannot be told apart from another, nor matched to an officer.
    for (const Kabupaten &k : home_.listKabupaten())
        if (k.kabkota) {
            regencies_.push_back(*k.kabkota);
            labels << *k.kabkota;
        }
    kabupaten_.setLabels(labels);
}

void OfficerSheet::pilihKabupaten(int row)
{
    const int entry = kabupaten_.entryAt(row);
    if (entry < 0)
        return;
    const QString kabkota = regencies_[std::size_t(entry)];
    home_.ambilkabupaten(kabkota);
    const bool other = kabkota != std::exchange(kabupatenDipilih_, kabkota);
    if (other) {
        officers_.clear();
        petugas_.setLabels({});
        petugasDipilih_.clear();
        bisaSimpan_ = false;
    }
    emit changed();
}

void OfficerSheet::bukaPetugas()
{
    officers_.clear();
    QStringList labels;
    if (CloudController *cloud = home_.cloud())
        for (const Petugas &p : cloud->listPetugas()->officers())
            if (p.kabkota && p.kabkota == home_.kabkotaTerpilih()) {
                officers_.push_back(p);
                labels << labelOf(p);
            }
    petugas_.setLabels(labels);
}

void OfficerSheet::pilihPetugas(int row)
{
    const int entry = petugas_.entryAt(row);
    if (entry < 0)
        return;
    const Petugas &officer = officers_[std::size_t(entry)];
    context_.session->pick(officer);
    petugasDipilih_ = labelOf(officer);
    bisaSimpan_ = true;
    emit changed();
}

void OfficerSheet::siap()
{
    CloudController *cloud = home_.cloud();
    if (!bisaSimpan_ || !cloud)
        return;
    context_.session->choose(context_.session->picked());
    cloud->startGetSampel();
    cloud->startGetPertanyaan();
    cloud->startGetUpdating();
    cloud->startGetPetugas();
    bisaSimpan_ = false;
    emit changed();
    context_.notices->closeAll();
    context_.dialogs->closeAll();
}

} // namespace kawero
