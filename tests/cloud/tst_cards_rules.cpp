// The rules of the sample tab's cards that need no screen: the entries' texts, and the early
// detection of poverty (the expenditure per person, the poverty line, the advice).
#include "app/features/dashboard/cloud/cards/CardText.h"
#include "app/features/dashboard/cloud/cards/DeteksiMiskin.h"

#include <QTest>

using namespace kawero;

namespace {

// Feeds blocks, households and raw cell texts made by hand to the cardtext functions and to
// DeteksiMiskin, and compares the complete strings that would be shown, down to the spaces. A
// DeteksiMiskin keeps state between calls: bacaGaris stores the poverty line with the regency's
// name, hitung stores the expenditure per person or a failure, and keterangan puts both into one
// advice. Either half may be missing, and the tests cover each combination. The data-driven tests
// make a new object per row, so no amount carries over from one row to the next.
const QString kLangkah = QStringLiteral(
    ".\n Cek kembali dokumen, kelengkapan (komoditas yang terisi) dan kewajaran isian dst.\n"
    "2. Lakukan revisit ke rumah tangga jika diperlukan\n"
    "3. Tambahkan catatan di Blok Catatan terkait kondisi rumah tangga jika seluruh isian sudah sesuai");

// An argument of {} gives an empty optional, which stands for a column that the worksheet lacks,
// and not an empty text.
Updating blok(std::optional<QString> desa, std::optional<QString> sls, std::optional<QString> bs = {},
               std::optional<QString> nks = {})
{
    Updating block;
    block.desa = std::move(desa);
    block.sls = std::move(sls);
    block.bs = std::move(bs);
    block.nks = std::move(nks);
    return block;
}

// Callers give just the fields that their texts need; the rest may be absent from the map.
Sampel household(const Json &map)
{
    return Sampel::fromJson(map);
}

// A null pointer becomes an absent cell, while "" stays a cell that is present but empty. The view
// does not own its characters, so the string behind the pointer must live until the call that uses
// it returns.
std::optional<std::string_view> cell(const char *text)
{
    return text ? std::optional<std::string_view>(text) : std::nullopt;
}

} // namespace

class CardsRulesTest : public QObject {
    Q_OBJECT
private slots:
    void judulBlok_data();
    void judulBlok();
    void subjudulBlok();
    void subjudulRuta_data();
    void subjudulRuta();
    void miskinTexts();
    void pengeluaranPerKapita_data();
    void pengeluaranPerKapita();
    void garisKemiskinan_data();
    void garisKemiskinan();
    void keterangan_data();
    void keterangan();
    void failedComputationShowsNoEarlierAmount();
};

void CardsRulesTest::judulBlok_data()
{
    QTest::addColumn<QString>("sls");
    QTest::addColumn<QString>("judul");
    // Each bracketed digit run goes, the spaces around it stay; one space is appended.
    QTest::newRow("two brackets") << "RT 001 [001] RW 002 [002]" << "Sukamaju, RT 001  RW 002  ";
    QTest::newRow("bracket at the end") << "RT 004 [004]" << "Sukamaju, RT 004  ";
    QTest::newRow("no bracket") << "RT 004" << "Sukamaju, RT 004 ";
    QTest::newRow("letters in brackets stay") << "RT 004 [A1]" << "Sukamaju, RT 004 [A1] ";
    QTest::newRow("empty brackets stay") << "RW [] 2" << "Sukamaju, RW [] 2 ";
}

void CardsRulesTest::judulBlok()
{
    QFETCH(QString, sls);
    QFETCH(QString, judul);
    QCOMPARE(cardtext::judulBlok(blok(QStringLiteral("Sukamaju"), sls)), judul);
}

void CardsRulesTest::subjudulBlok()
{
    QCOMPARE(cardtext::subjudulBlok(blok({}, {}, QStringLiteral("001B"), QStringLiteral("11001"))),
             QStringLiteral("001B - 11001"));
    // A block whose worksheet lacks the columns reads "" for them, not "null".
    QCOMPARE(cardtext::subjudulBlok(Updating{}), QStringLiteral(" - "));
    // The comma and space after the empty village name, then the space appended after the empty
    // sls.
    QCOMPARE(cardtext::judulBlok(Updating{}), QStringLiteral(",  "));
}

void CardsRulesTest::subjudulRuta_data()
{
    QTest::addColumn<QString>("sls");
    QTest::addColumn<bool>("pml");
    QTest::addColumn<QString>("subjudul");
    // A bracketed digit run goes with the one space after it; a bracket at the very end stays.
    QTest::newRow("PCL") << "RT 001 [001] RW 002" << false << "Sukamaju, RT 001 RW 002, 001B [11001]";
    // [001] goes together with its following space, which leaves a single space before RW. [002]
    // has no space after it and so does not match. The brackets around 11001 belong to the text's
    // own layout and are not affected by the removal.
    QTest::newRow("PCL, bracket at the end") << "RT 001 [001] RW 002 [002]" << false
                                             << "Sukamaju, RT 001 RW 002 [002], 001B [11001]";
    QTest::newRow("PML names the enumerator") << "RT 001 [001] RW 002" << true
                                              << "Sukamaju, RT 001 RW 002, 001B [11001]\nPCL : P07";
}

void CardsRulesTest::subjudulRuta()
{
    QFETCH(QString, sls);
    QFETCH(bool, pml);
    QFETCH(QString, subjudul);
    const Sampel h = household({{"no", "1"}, {"nks", "11001"}, {"namaRuta", "Siti"}, {"kodePcl", "P07"},
                                {"desa", "Sukamaju"}, {"bs", "001B"}, {"sls", sls.toStdString()}});
    QCOMPARE(cardtext::subjudulRuta(h, pml), subjudul);
    // The name is passed on as entered here, whereas judulMiskin changes its case.
    QCOMPARE(cardtext::judulRuta(h), QStringLiteral("Siti"));
}

void CardsRulesTest::miskinTexts()
{
    const Sampel h = household({{"no", "1"}, {"nks", "11001"}, {"namaRuta", "SITI AMINAH"}, {"kodePcl", "P07"},
                                {"desa", "Sukamaju"}, {"bs", "001B"}});
    // The first letter becomes a capital and all others small, across the whole name, so the
    // second word begins with a small letter.
    QCOMPARE(cardtext::judulMiskin(h), QStringLiteral("Siti aminah"));
    QCOMPARE(cardtext::subjudulMiskin(h), QStringLiteral("Desa : Sukamaju,  BS : 001B\nNKS : 11001, PCL : P07"));
    // An empty name has no first letter to capitalise and must give an empty title.
    QCOMPARE(cardtext::judulMiskin(household({{"namaRuta", ""}})), QString());
    // The first letter takes two bytes in UTF-8, so the change of case has to work on characters,
    // not on bytes.
    QCOMPARE(cardtext::judulMiskin(household({{"namaRuta", "élise DUPONT"}})), QStringLiteral("Élise dupont"));
}

void CardsRulesTest::pengeluaranPerKapita_data()
{
    QTest::addColumn<QString>("totalKeluar"); // "(none)": no such entry
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("perKapita"); // "(gagal)": the computation fails

    QTest::newRow("900 / 4") << "900" << "4" << "225";
    // 301 / 2 = 150.5. Rounding halves to the even neighbour would give 150, so this row tells the
    // two rules apart.
    QTest::newRow("a half rounds up") << "301" << "2" << "151";
    QTest::newRow("499.5 rounds to 500") << "999" << "2" << "500";
    // -301 / 2 = -150.5 goes to -151; adding a half and rounding down would give -150.
    QTest::newRow("a half away from zero") << "-301" << "2" << "-151";
    QTest::newRow("one million") << "4000000" << "4" << "1,000,000";
    QTest::newRow("a plus sign") << "+900" << "4" << "225";
    QTest::newRow("no members") << "900" << "0" << "(gagal)";
    // 0 / 0 has no value either, so a total of zero does not excuse a missing household size.
    QTest::newRow("nothing spent, no members") << "0" << "0" << "(gagal)";
    QTest::newRow("members not entered") << "900" << "" << "(gagal)";
    QTest::newRow("expenditure not entered") << "" << "4" << "(gagal)";
    QTest::newRow("a fraction") << "900.5" << "4" << "(gagal)";
    QTest::newRow("blanks") << " 900" << "4" << "(gagal)";
    // One leading plus is accepted, as in the row "a plus sign", but what follows it must then be
    // digits.
    QTest::newRow("two signs") << "+-900" << "4" << "(gagal)";
    QTest::newRow("no column art") << "900" << "(none)" << "(gagal)";
    QTest::newRow("no column totalKeluar") << "(none)" << "4" << "(gagal)";
    // The number has 20 digits and exceeds the range of 64 bits; it must fail rather than wrap
    // round or be capped.
    QTest::newRow("beyond a whole number") << "99999999999999999999" << "4" << "(gagal)";
}

void CardsRulesTest::pengeluaranPerKapita()
{
    QFETCH(QString, totalKeluar);
    QFETCH(QString, art);
    QFETCH(QString, perKapita);
    // These strings are named so that they outlive the views which cell makes of them.
    const std::string total = totalKeluar.toStdString();
    const std::string members = art.toStdString();
    DeteksiMiskin deteksi;
    deteksi.hitung(cell(totalKeluar == "(none)" ? nullptr : total.c_str()), cell(art == "(none)" ? nullptr : members.c_str()));
    // The three results must agree: a failure comes with an empty amount and a reason, a success
    // with an amount and no reason.
    QCOMPARE(deteksi.gagalHitung(), perKapita == "(gagal)");
    QCOMPARE(deteksi.pengeluaranPerKapita(), perKapita == "(gagal)" ? QString() : perKapita);
    QCOMPARE(deteksi.alasanGagal().isEmpty(), perKapita != "(gagal)");
}

void CardsRulesTest::garisKemiskinan_data()
{
    QTest::addColumn<QString>("kode");
    QTest::addColumn<QString>("gk2022");
    QTest::addColumn<QString>("regency");
    QTest::addColumn<QString>("garis");
    QTest::addColumn<QString>("nama");

    QTest::newRow("whole") << "7601" << "512000" << "7601" << "512,000" << "Lembah Hijau";
    // A decimal line is rounded half away from zero, not shown as 0.
    QTest::newRow("decimal") << "7601" << "505469.5" << "7601" << "505,470" << "Lembah Hijau";
    QTest::newRow("decimal below a half") << "7601" << "505469.49" << "7601" << "505,469" << "Lembah Hijau";
    // When the codes differ, neither the amount nor the name is taken over. In the last two rows
    // the codes match but the amount cannot be read, so the name is known while the line stays
    // empty.
    QTest::newRow("another regency's line") << "7602" << "498500" << "7601" << "" << "";
    QTest::newRow("no officer chosen") << "7601" << "512000" << "" << "" << "";
    QTest::newRow("an empty line") << "7601" << "" << "7601" << "" << "Lembah Hijau";
    QTest::newRow("not a number") << "7601" << "lima ratus" << "7601" << "" << "Lembah Hijau";
}

void CardsRulesTest::garisKemiskinan()
{
    QFETCH(QString, kode);
    QFETCH(QString, gk2022);
    QFETCH(QString, regency);
    QFETCH(QString, garis);
    QFETCH(QString, nama);
    DeteksiMiskin deteksi;
    // The table's empty regency is turned into an absent one, which is how bacaGaris is told that
    // no officer is chosen.
    deteksi.bacaGaris(Gk{.kode = kode, .kabkota = QStringLiteral("Lembah Hijau"), .gk2022 = gk2022},
                      regency.isEmpty() ? std::nullopt : std::optional<QString>(regency));
    QCOMPARE(deteksi.garisKemiskinan(), garis);
    QCOMPARE(deteksi.namaKabkota(), nama);
}

void CardsRulesTest::keterangan_data()
{
    QTest::addColumn<QString>("totalKeluar");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("gk2022"); // "" : no line for the officer's regency
    QTest::addColumn<QString>("kalimat"); // the advice up to the commodity counts

    QTest::newRow("below the line") << "900" << "4" << "505469.5"
                                    << "1. Nilai pengeluaran per kapita per bulan: Rp.225 lebih kecil dari Garis "
                                       "Kemiskinan Lembah Hijau yaitu Rp.505,470";
    // Marked poor by observation only: the advice does not say "lebih kecil dari".
    QTest::newRow("above the line") << "4800000" << "4" << "505469"
                                    << "1. Nilai pengeluaran per kapita per bulan: Rp.1,200,000 lebih besar dari "
                                       "Garis Kemiskinan Lembah Hijau yaitu Rp.505,469";
    // Compared as shown: 505,469.75 per person and a line of 505,469.5 both show 505,470.
    QTest::newRow("equal as shown") << "2021879" << "4" << "505469.5"
                                    << "1. Nilai pengeluaran per kapita per bulan: Rp.505,470 sama dengan Garis "
                                       "Kemiskinan Lembah Hijau yaitu Rp.505,470";
    // With no members the division fails, so the advice drops both the amount and the comparison
    // but still gives the line.
    QTest::newRow("no expenditure") << "900" << "0" << "505469"
                                    << "1. Nilai pengeluaran per kapita per bulan belum dapat dihitung. Garis "
                                       "Kemiskinan Lembah Hijau yaitu Rp.505,469";
    // Without a line there is nothing to compare with, and the regency's name is left out along
    // with it.
    QTest::newRow("no line") << "900" << "4" << ""
                             << "1. Nilai pengeluaran per kapita per bulan: Rp.225. Garis Kemiskinan belum tersedia";
    QTest::newRow("neither") << "" << "4" << ""
                             << "1. Nilai pengeluaran per kapita per bulan belum dapat dihitung. Garis Kemiskinan "
                                "belum tersedia";
}

void CardsRulesTest::keterangan()
{
    QFETCH(QString, totalKeluar);
    QFETCH(QString, art);
    QFETCH(QString, gk2022);
    QFETCH(QString, kalimat);
    DeteksiMiskin deteksi;
    // Leaving out bacaGaris altogether gives the state before any line has been read, so
    // keterangan must work without that call.
    if (!gk2022.isEmpty())
        deteksi.bacaGaris(Gk{.kode = QStringLiteral("7601"), .kabkota = QStringLiteral("Lembah Hijau"), .gk2022 = gk2022},
                          QStringLiteral("7601"));
    const std::string total = totalKeluar.toStdString();
    const std::string members = art.toStdString();
    deteksi.hitung(total, members);
    // kalimat ends without a full stop because the counts bring their own, and kLangkah begins
    // with the one that closes the counts.
    QCOMPARE(deteksi.keterangan(QStringLiteral("12"), QStringLiteral("8")),
             kalimat + QStringLiteral(". Jumlah komoditas makanan: 12. Jumlah komoditas bukan makanan: 8") + kLangkah);
}

void CardsRulesTest::failedComputationShowsNoEarlierAmount()
{
    DeteksiMiskin deteksi;
    deteksi.hitung("900", "4");
    QCOMPARE(deteksi.pengeluaranPerKapita(), QStringLiteral("225"));
    // The same object is used again on purpose: 900 / 4 left 225 in it, and the failed division by
    // 0 has to clear that amount, or the advice would show the figure of an earlier household.
    deteksi.hitung("1200", "0");
    QVERIFY(deteksi.gagalHitung());
    QCOMPARE(deteksi.pengeluaranPerKapita(), QString());
    QVERIFY(deteksi.keterangan("1", "2").startsWith("1. Nilai pengeluaran per kapita per bulan belum dapat dihitung."));
}

QTEST_GUILESS_MAIN(CardsRulesTest)

#include "tst_cards_rules.moc"
