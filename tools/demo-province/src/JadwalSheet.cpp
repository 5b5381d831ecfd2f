/*
 * Builds the "jadwal" sheet from a fixed list of milestones given as day offsets from today,
 * negative for the past. The dates are written as day numbers, so they move with today and the
 * schedule looks current whenever the demo is made.
 */
#include "JadwalSheet.h"

namespace demo {

Sheet jadwalSheet(QDate today)
{
    struct Milestone {
        int offset;
        const char *text;
    };
    static const Milestone milestones[] = {
        {-20, "Pemutakhiran"},         {-3, "PENCACAHAN tahap 1 selesai"},  {-1, "Rapat evaluasi petugas"},
        {0, "PENCACAHAN tahap 2"},     {1, "Pemeriksaan dokumen"},          {3, "Pengiriman dokumen tahap 1"},
        {5, "Batas akhir pemeriksaan"}, {30, "Pengiriman dokumen"},
    };
    SheetWriter s("jadwal", {"no", "tanggal", "keterangan"});
    int no = 0;
    for (const Milestone &m : milestones) {
        s.newRow();
        s.set("no", std::to_string(++no));
        s.set("tanggal", serialDay(today.addDays(m.offset)));
        s.set("keterangan", m.text);
    }
    return s.take();
}

} // namespace demo
