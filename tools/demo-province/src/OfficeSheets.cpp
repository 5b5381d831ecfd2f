/*
 * Turns the laid-out province and its measured progress into four office tables. Each function
 * names its columns when it makes a SheetWriter, opens a row with newRow before setting cells by
 * column name, and hands over the result with take. Regencies and officers are found by the
 * indexes stored in blocks and officers, so the progress table must have been measured from the
 * same province.
 */
#include "OfficeSheets.h"

namespace demo {

namespace {

// Enumerator leaves the switch for the last return, so every path gives a text. With no default
// case, compilers can warn when a Role is added and not handled.
const char *statusName(Role role)
{
    switch (role) {
    case Role::Supervisor:
        return "SUPERVISOR";
    case Role::Checker:
        return "PML";
    case Role::Enumerator:
        break;
    }
    return "PCL";
}

// NotStarted gives an empty cell and Pending gives "Belum", so the two unfinished states stay
// apart in the sheet.
const char *listingText(Listing listing)
{
    switch (listing) {
    case Listing::Done:
        return "Sudah";
    case Listing::Pending:
        return "Belum";
    case Listing::NotStarted:
        break;
    }
    return "";
}

} // namespace

Sheet updatingSheet(const Province &province)
{
    SheetWriter s("updating", {"no", "kabkota", "nks", "kodePcl", "kodePml", "sPemutakhiran", "keluargaAwal",
                               "keluargaUpdate", "rutaUpdate", "desa", "bs", "sls", "tivaro"});
    for (std::size_t i = 0; i < province.blocks.size(); ++i) {
        const Block &b = province.blocks[i];
        s.newRow();
        s.set("no", std::to_string(i + 1));
        // Here kabkota holds the regency's code; the other three sheets put its name under that
        // heading.
        s.set("kabkota", province.regencies[static_cast<std::size_t>(b.regency)].code);
        s.set("nks", b.nks);
        s.set("kodePcl", province.officers[static_cast<std::size_t>(b.enumerator)].code);
        s.set("kodePml", province.officers[static_cast<std::size_t>(b.checker)].code);
        s.set("sPemutakhiran", listingText(b.listing));
        s.set("keluargaAwal", b.familiesBefore);
        // Until the listing is done both counts are still 0, and writing them would look like a
        // block without families.
        if (b.listing == Listing::Done) {
            s.set("keluargaUpdate", b.familiesAfter);
            s.set("rutaUpdate", b.householdsAfter);
        }
        s.set("desa", b.desa);
        s.set("bs", b.bs);
        s.set("sls", b.sls);
        s.set("tivaro", b.tivaro ? "Y" : "");
    }
    return s.take();
}

Sheet petugasSheet(const Province &province, const ProgressTable &progress)
{
    SheetWriter s("petugas", {"kodePetugas", "kabkota", "nama", "status", "kodekabkota", "pPemutakhiran",
                              "pPencacahan", "pPemeriksaan", "pDokClean", "pTerima", "pOlah"});
    for (std::size_t i = 0; i < province.officers.size(); ++i) {
        const Officer &o = province.officers[i];
        const Regency &regency = province.regencies[static_cast<std::size_t>(o.regency)];
        // progress.officers runs parallel to province.officers, so i serves both.
        const Progress &p = progress.officers[i];
        s.newRow();
        s.set("kodePetugas", o.code);
        s.set("kabkota", regency.name);
        s.set("nama", o.name);
        s.set("status", statusName(o.role));
        s.set("kodekabkota", regency.code);
        s.set("pPemutakhiran", percentCell(p.pemutakhiran));
        s.set("pPencacahan", percentCell(p.pencacahan));
        s.set("pPemeriksaan", percentCell(p.pemeriksaan));
        s.set("pDokClean", percentCell(p.dokClean));
        s.set("pTerima", percentCell(p.terima));
        s.set("pOlah", percentCell(p.olah));
    }
    return s.take();
}

Sheet povertyLineSheet(const Province &province)
{
    SheetWriter s("garis kemiskinan", {"kode", "kabkota", "gk2022"});
    for (const Regency &r : province.regencies) {
        s.newRow();
        s.set("kode", r.code);
        s.set("kabkota", r.name);
        s.set("gk2022", r.povertyLine);
    }
    return s.take();
}

Sheet kabupatenSheet(const Province &province, const ProgressTable &progress)
{
    // The office keys this summary in between refreshes; a few cells sit on the edges of the
    // app's colour bands so that the demo shows every band.
    struct Pin {
        std::size_t regency;
        // A pointer to member lets each pin choose its own stage: {1, &Progress::pencacahan, 25}
        // sets only that percentage, for the second regency.
        double Progress::*stage;
        double value;
    };
    static const Pin pins[] = {{0, &Progress::pemutakhiran, 100}, {1, &Progress::pencacahan, 25},
                               {2, &Progress::olah, 50.5},        {3, &Progress::pemeriksaan, 75},
                               {4, &Progress::olah, 0},           {5, &Progress::pencacahan, 99.99}};
    // The pins go into a copy, so the caller's measured table stays as it was. A pinned regency
    // can therefore differ from its supervisor's row in petugas, which is measured over the same
    // blocks and households.
    std::vector<Progress> rows = progress.regencies;
    for (const Pin &pin : pins)
        if (pin.regency < rows.size())
            rows[pin.regency].*pin.stage = pin.value;

    SheetWriter s("kabupaten", {"no", "kabkota", "pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"});
    for (std::size_t i = 0; i < province.regencies.size(); ++i) {
        const Progress &p = rows[i];
        s.newRow();
        s.set("no", std::to_string(i + 1));
        s.set("kabkota", province.regencies[i].name);
        s.set("pPemutakhiran", percentCell(p.pemutakhiran));
        s.set("pPencacahan", percentCell(p.pencacahan));
        s.set("pOlah", percentCell(p.olah));
        s.set("pPemeriksaan", percentCell(p.pemeriksaan));
    }
    return s.take();
}

} // namespace demo
