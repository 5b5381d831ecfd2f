#include "data/records/Fenomena.h"
#include "data/records/Gk.h"
#include "data/records/Petugas.h"
#include "data/records/Sampel.h"
#include "data/records/Updating.h"
#include "data/records/Pertanyaan.h"
#include "data/NumberText.h"
#include "data/records/Fields.h"

#include <QTest>

using namespace kawero;

namespace {

Json petugasRow()
{
    return Json::parse(R"({"kodePetugas":"76011001","kabkota":"Lembah Hijau","nama":"Andi","status":"PCL",
        "kodekabkota":"7601","pPemutakhiran":"100","pPencacahan":"85.5","pPemeriksaan":" 12.25 ",
        "pDokClean":"","pTerima":"abc","pOlah":"0"})");
}

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void parseDecimal_data();
    void parseDecimal();
    void groupedNumbers_data();
    void groupedNumbers();

    void petugasReadsProgress();
    void petugasWithoutAKeyFailsTheList();
    void petugasRejectsNonTextNumbers();
    void petugasToJsonNumberForms();
    void emptyOfficerRoundTrip();

    void sampelNames_data();
    void sampelNames();
    void sampelFlags_data();
    void sampelFlags();
    void sampelOptionalTextMustBeText();
    void sampelIgnoresOtherColumns();

    void listsOfRecords();
    void pertanyaanListRoundTrip();
    void gkAndFenomenaKeepKeyOrder();
    void updatingReadsEveryField();
    void recordsFromRowsMatchRecordsFromMaps();
};

void RecordsTest::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("withPoint");
    QTest::newRow("whole") << 100.0 << "100" << "100.0";
    QTest::newRow("fraction") << 3.5 << "3.5" << "3.5";
    QTest::newRow("zero") << 0.0 << "0" << "0.0";
    QTest::newRow("negative zero") << -0.0 << "0" << "0.0";
    QTest::newRow("negative") << -12.75 << "-12.75" << "-12.75";
    QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004" << "0.30000000000000004";
    QTest::newRow("date serial") << 45000.0 << "45000" << "45000.0";
    QTest::newRow("large whole") << 123456789012.0 << "123456789012" << "123456789012.0";
    QTest::newRow("small") << 0.000001 << "0.000001" << "0.000001";
    QTest::newRow("tiny uses exponent") << 1e-7 << "1e-7" << "1e-7";
    QTest::newRow("huge uses exponent") << 1e21 << "1e+21" << "1e+21";
    QTest::newRow("below exponent limit") << 1e20 << "100000000000000000000" << "100000000000000000000.0";
}

void RecordsTest::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, plain);
    QFETCH(QString, withPoint);
    QCOMPARE(numbers::shortest(value), plain);
    QCOMPARE(numbers::shortestWithPoint(value), withPoint);
}

void RecordsTest::groupedNumbers_data()
{
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0LL << "0";
    QTest::newRow("below a thousand") << 999LL << "999";
    QTest::newRow("a thousand") << 1000LL << "1.000";
    QTest::newRow("twenty thousand") << 20000LL << "20.000";
    QTest::newRow("millions") << 1234567LL << "1.234.567";
    QTest::newRow("negative") << -1500LL << "-1.500";
    QTest::newRow("negative hundreds") << -100LL << "-100";
}

void RecordsTest::groupedNumbers()
{
    QFETCH(qlonglong, value);
    QFETCH(QString, text);
    QCOMPARE(numbers::grouped(value), text);
}

void RecordsTest::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "42" << true << 42.0;
    QTest::newRow("blanks around") << "  85.5 " << true << 85.5;
    QTest::newRow("signs") << "-3" << true << -3.0;
    QTest::newRow("plus") << "+7" << true << 7.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("decimal comma") << "85,5" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("not a number") << "NaN" << false << 0.0;
    QTest::newRow("infinity") << "Infinity" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("inner blank") << "1 000" << false << 0.0;
    QTest::newRow("out of range") << "1e400" << false << 0.0;
    // A cell pasted from elsewhere may carry Unicode spaces around the number.
    QTest::newRow("no-break spaces") << "\u00a012.5\u00a0" << true << 12.5;
    QTest::newRow("narrow and ideographic spaces") << "\u202f\u3000 7\u2009" << true << 7.0;
    QTest::newRow("no-break space inside") << "1\u00a0000" << false << 0.0;
    QTest::newRow("only a no-break space") << "\u00a0" << false << 0.0;
}

void RecordsTest::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto parsed = numbers::parseDecimal(text.toStdString());
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
        QCOMPARE(*parsed, value);
}

void RecordsTest::petugasReadsProgress()
{
    const Petugas p = Petugas::fromJson(petugasRow());
    QCOMPARE(p.nama, QString("Andi"));
    QCOMPARE(p.kodekabkota, QString("7601"));
    QCOMPARE(p.pPemutakhiran, 100.0);
    QCOMPARE(p.pPencacahan, 85.5);
    QCOMPARE(p.pPemeriksaan, 12.25);
    QCOMPARE(p.pDokClean, 0.0); // empty cell
    QCOMPARE(p.pTerima, 0.0);   // not a number
    QCOMPARE(p.pOlah, 0.0);

    Json row = petugasRow();
    row.erase("nama");
    row["status"] = nullptr;
    const Petugas q = Petugas::fromJson(row);
    QCOMPARE(q.nama, QString(""));
    QCOMPARE(q.status, QString(""));
}

void RecordsTest::petugasWithoutAKeyFailsTheList()
{
    Json broken = petugasRow();
    broken.erase("pOlah");
    const Json list = Json::array({petugasRow(), broken, petugasRow()});
    QVERIFY_THROWS_EXCEPTION(RecordError, Petugas::fromJsonList(list));
    QCOMPARE(Petugas::fromJsonList(Json::array({petugasRow(), petugasRow()})).size(), size_t(2));
}

void RecordsTest::petugasRejectsNonTextNumbers()
{
    for (const Json &bad : {Json(5), Json(nullptr), Json(true)}) {
        Json row = petugasRow();
        row["pTerima"] = bad;
        QVERIFY_THROWS_EXCEPTION(RecordError, Petugas::fromJson(row));
    }
    Json row = petugasRow();
    row["nama"] = 12;
    QVERIFY_THROWS_EXCEPTION(RecordError, Petugas::fromJson(row));
    QVERIFY_THROWS_EXCEPTION(RecordError, Petugas::fromJson(Json::array()));
}

void RecordsTest::petugasToJsonNumberForms()
{
    const Json out = Petugas::fromJson(petugasRow()).toJson();
    const Json expected = Json::parse(R"({"kodePetugas":"76011001","kabkota":"Lembah Hijau","nama":"Andi",
        "status":"PCL","kodekabkota":"7601","pPemutakhiran":"100.0","pPencacahan":"85.5","pPemeriksaan":"12.25",
        "pDokClean":"0.0","pTerima":"0.0","pOlah":"0.0"})");
    QCOMPARE(out.dump(), expected.dump()); // values and key order
}

void RecordsTest::emptyOfficerRoundTrip()
{
    const Json stored = Petugas().toJson();
    QCOMPARE(stored.dump(), std::string(R"({"kodePetugas":null,"kabkota":null,"nama":null,"status":null,)"
                                        R"("kodekabkota":null,"pPemutakhiran":"null","pPencacahan":"null",)"
                                        R"("pPemeriksaan":"null","pDokClean":"null","pTerima":"null","pOlah":"null"})"));
    const Petugas back = Petugas::fromJson(Json::parse(stored.dump()));
    for (const auto &text : {back.kodePetugas, back.kabkota, back.nama, back.status, back.kodekabkota})
        QCOMPARE(text, QString(""));
    for (const auto &number : {back.pPemutakhiran, back.pPencacahan, back.pPemeriksaan, back.pDokClean, back.pTerima,
                               back.pOlah})
        QCOMPARE(number, 0.0);
}

void RecordsTest::sampelNames_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty text") << R"({"namaArt":""})" << QStringList{};
    QTest::newRow("missing") << R"({})" << QStringList{};
    QTest::newRow("null") << R"({"namaArt":null})" << QStringList{};
    QTest::newRow("blanks at both ends, bare comma") << R"({"namaArt":"  Ani,Budi  "})" << QStringList{"Ani", "Budi"};
    QTest::newRow("comma and blank") << R"({"namaArt":"Ani, Budi"})" << QStringList{"Ani", " Budi"};
    QTest::newRow("only blanks") << R"({"namaArt":"   "})" << QStringList{""};
    QTest::newRow("one name") << R"({"namaArt":"Siti Aminah"})" << QStringList{"Siti Aminah"};
    QTest::newRow("number cell") << R"({"namaArt":5})" << QStringList{"5"};
}

void RecordsTest::sampelNames()
{
    QFETCH(QString, json);
    QFETCH(QStringList, names);
    QCOMPARE(Sampel::fromJson(Json::parse(json.toStdString())).namaArt(), names);
}

void RecordsTest::sampelFlags_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("balita");
    QTest::newRow("boolean true read as text") << R"({"balita":"true"})" << true;
    QTest::newRow("TRUE") << R"({"balita":"TRUE"})" << true;
    QTest::newRow("True") << R"({"balita":"True"})" << true;
    QTest::newRow("JSON true") << R"({"balita":true})" << true;
    QTest::newRow("ya") << R"({"balita":"ya"})" << false;
    QTest::newRow("FALSE") << R"({"balita":"FALSE"})" << false;
    QTest::newRow("empty") << R"({"balita":""})" << false;
    QTest::newRow("missing") << R"({})" << false;
    QTest::newRow("one") << R"({"balita":"1"})" << false;
}

void RecordsTest::sampelFlags()
{
    QFETCH(QString, json);
    QFETCH(bool, balita);
    QCOMPARE(Sampel::fromJson(Json::parse(json.toStdString())).balita(), balita);
}

void RecordsTest::sampelOptionalTextMustBeText()
{
    const Sampel s = Sampel::fromJson(Json::parse(R"({"no":"7","namaRuta":null,"desa":"Sukamaju"})"));
    QCOMPARE(s.no(), QString("7"));
    QVERIFY(!s.namaRuta().has_value());
    QVERIFY(!s.kodePcl().has_value());
    QCOMPARE(s.desa(), QString("Sukamaju"));
    QVERIFY_THROWS_EXCEPTION(RecordError, Sampel::fromJson(Json::parse(R"({"no":7})")));
    QVERIFY_THROWS_EXCEPTION(RecordError, Sampel::fromJsonList(Json::parse(R"([{"no":"1"},{"nks":[1]}])")));
}

void RecordsTest::sampelIgnoresOtherColumns()
{
    const Sampel s = Sampel::fromJson(Json::parse(
        R"({"no":"1","totalKeluar":900,"r203k":"3","kabkota":"7601","sls":"RT 001 [001]","asuransi":"TRUE"})"));
    QCOMPARE(s.kabkota(), QString("7601"));
    QCOMPARE(s.sls(), QString("RT 001 [001]"));
    QVERIFY(s.asuransi());
    QVERIFY(!s.kb());
}

void RecordsTest::listsOfRecords()
{
    QVERIFY(Sampel::fromJsonList(Json::array()).empty());
    QVERIFY(Gk::fromJsonList(Json::array()).empty());
    QVERIFY(Pertanyaan::toJsonList({}).empty());
    QVERIFY(Pertanyaan::pilihid({}).isEmpty());
    QVERIFY_THROWS_EXCEPTION(RecordError, Sampel::fromJsonList(Json::object()));
    QVERIFY_THROWS_EXCEPTION(RecordError, Updating::fromJsonList(Json::parse(R"([{"no":"1"}, "row"])")));
    QVERIFY_THROWS_EXCEPTION(RecordError, Fenomena::fromJsonList(Json(nullptr)));
}

void RecordsTest::pertanyaanListRoundTrip()
{
    const Json rows = Json::parse(R"([
        {"id":"sPencacahan","pertanyaan":"Status pencacahan","jenisPertanyaan":"pilihanbanyak",
         "rincian":"\"Sudah\": \"Sudah\", \"Belum\": \"Belum\"","petugas":"PCL"},
        {"pertanyaan":"Tanpa id","ketPertanyaan":null,"keterangan":"","petugas":"RUTA"}])");
    const auto questions = Pertanyaan::fromJsonList(rows);
    QCOMPARE(questions.size(), size_t(2));
    QVERIFY(!questions[1].id.has_value());
    QVERIFY(!questions[1].ketPertanyaan.has_value());
    QCOMPARE(questions[1].keterangan, QString(""));

    const Json stored = Pertanyaan::toJsonList(questions);
    QCOMPARE(stored[1].dump(), std::string(R"({"id":null,"pertanyaan":"Tanpa id","ketPertanyaan":null,)"
                                           R"("jenisPertanyaan":null,"rincian":null,"keterangan":"","petugas":"RUTA"})"));
    QCOMPARE(Pertanyaan::fromJsonList(Json::parse(stored.dump())), questions);
    QCOMPARE(Pertanyaan::pilihid(questions), (QStringList{"sPencacahan", ""}));
}

void RecordsTest::gkAndFenomenaKeepKeyOrder()
{
    const Gk gk = Gk::fromJson(Json::parse(R"({"gk2022":"512000","kabkota":"Lembah Hijau","kode":"7601"})"));
    QCOMPARE(gk.toJson().dump(), std::string(R"({"kode":"7601","kabkota":"Lembah Hijau","gk2022":"512000"})"));
    QCOMPARE(Gk().toJson().dump(), std::string(R"({"kode":null,"kabkota":null,"gk2022":null})"));

    const Fenomena f = Fenomena::fromJson(Json::parse(R"({"no":"1","delete":"","link":"http://x","waktu":"01-02-2022"})"));
    const Json out = f.toJson();
    QCOMPARE(out.size(), size_t(12));
    QCOMPARE(out.begin().key(), std::string("no"));
    QCOMPARE((--out.end()).key(), std::string("delete"));
    QCOMPARE(Fenomena::fromJson(out), f);
}

void RecordsTest::updatingReadsEveryField()
{
    const Updating u = Updating::fromJson(Json::parse(R"({"no":"3","kabkota":"7601","nks":"000123","kodePcl":"a",
        "kodePml":"b","sPemutakhiran":"Sudah","keluargaAwal":"10","keluargaUpdate":"11","rutaUpdate":"9",
        "desa":"Sukamaju","bs":"001B","sls":"RT 001","tivaro":"Y"})"));
    QCOMPARE(u.nks, QString("000123"));
    QCOMPARE(u.sPemutakhiran, QString("Sudah"));
    QCOMPARE(u.rutaUpdate, QString("9"));
    QCOMPARE(u.tivaro, QString("Y"));
}

void RecordsTest::recordsFromRowsMatchRecordsFromMaps()
{
    // The same rows, read from a row table and from header-keyed maps, give the same records.
    const Json petugas = Json::array({petugasRow(), petugasRow()});
    QCOMPARE(Petugas::fromRows(RowTable::fromJsonList(petugas)), Petugas::fromJsonList(petugas));

    const Json households = Json::parse(R"([
        {"no":"1","kabkota":"7601","nks":"000123","ruta":"1","namaRuta":"Ani","kodePcl":"a","kodePml":"b",
         "sMiskin":"Miskin","balita":"TRUE","internet":"true","lpg":"ya","namaArt":" Ani,Budi, Citra ","sls":"RT 1",
         "totalKeluar":"900000","r203k":"3"},
        {"no":"2","kabkota":"7601","nks":"","ruta":"","namaRuta":"","kodePcl":"","kodePml":"","sMiskin":"",
         "balita":"","internet":"","lpg":"","namaArt":"","sls":"","totalKeluar":"","r203k":""}])");
    const auto fromMaps = Sampel::fromJsonList(households);
    const auto fromRows = Sampel::fromRows(std::make_shared<const RowTable>(RowTable::fromJsonList(households)));
    QCOMPARE(fromRows.size(), size_t(2));
    QVERIFY(fromRows[0] == fromMaps[0]);
    QVERIFY(fromRows[1] == fromMaps[1]);
    QVERIFY(fromRows[0].balita() && fromRows[0].internet() && !fromRows[0].lpg() && !fromRows[0].kb());
    QCOMPARE(fromRows[0].namaArt(), QStringList({"Ani", "Budi", " Citra"}));
    QVERIFY(!fromRows[0].desa()); // no such column: absent
    QCOMPARE(fromRows[1].nks(), QString(""));
    QCOMPARE(fromRows[1].row(), 1);
    QCOMPARE(fromRows[1].table().value(1, "r203k"), std::optional<std::string_view>(""));

    const Json blocks = Json::parse(R"([{"no":"3","kabkota":"7601","sPemutakhiran":"Sudah","tivaro":"Y"}])");
    QCOMPARE(Updating::fromRows(RowTable::fromJsonList(blocks)), Updating::fromJsonList(blocks));
    const Json lines = Json::parse(R"([{"kode":"7601","kabkota":"Lembah Hijau","gk2022":"512000"}])");
    QCOMPARE(Gk::fromRows(RowTable::fromJsonList(lines)), Gk::fromJsonList(lines));
    // A row without a progress column fails the whole list, as a map without the key does.
    QVERIFY_THROWS_EXCEPTION(RecordError, Petugas::fromRows(RowTable::fromJsonList(Json::parse(R"([{"nama":"Andi"}])"))));
}

QTEST_APPLESS_MAIN(RecordsTest)
#include "tst_records.moc"
