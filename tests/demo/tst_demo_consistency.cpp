// The demo province's sheets agree with each other: codes, officers, progress, poverty,
// questionnaire, schedule and reference codes.

#include "WorkbookView.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <map>
#include <set>

class DemoConsistencyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void codesAgreeAcrossSheets_data();
    void codesAgreeAcrossSheets();
    void enumeratorProgressFollowsHouseholds();
    void povertyFollowsSpending();
    void cellsHaveSpreadsheetTypes();
    void questionnaireFitsSampel();
    void scheduleLiesAroundToday();
    void kabupatenShowsEveryBand();
    void kodeHasReferencesAndQuestions();

private:
    Json book_;
};

namespace {

bool matches(const std::string &text, const char *pattern)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    return whole.match(QString::fromStdString(text)).hasMatch();
}

struct OfficerRow {
    std::string status, regencyCode, regencyName;
};

std::map<std::string, OfficerRow> officers(const Json &book)
{
    const SheetView petugas(book, "petugas");
    std::map<std::string, OfficerRow> out;
    for (std::size_t r = 0; r < petugas.size(); ++r)
        out[petugas.text(r, "kodePetugas")] = {petugas.text(r, "status"), petugas.text(r, "kodekabkota"),
                                               petugas.text(r, "kabkota")};
    return out;
}

} // namespace

void DemoConsistencyTest::initTestCase()
{
    book_ = makeBook(1200);
}

void DemoConsistencyTest::codesAgreeAcrossSheets_data()
{
    QTest::addColumn<int>("households");
    QTest::newRow("3: most regencies without households") << 3;
    QTest::newRow("1200") << 1200;
    QTest::newRow("20000") << 20000;
}

void DemoConsistencyTest::codesAgreeAcrossSheets()
{
    QFETCH(int, households);
    const Json book = households == 1200 ? book_ : makeBook(households);
    const SheetView sampel(book, "sampel"), updating(book, "updating"), gk(book, "garis kemiskinan"),
        kabupaten(book, "kabupaten");
    const auto staff = officers(book);
    QCOMPARE(staff.size(), SheetView(book, "petugas").size()); // codes are unique

    std::map<std::string, std::string> regencyNames; // code -> name
    for (std::size_t r = 0; r < gk.size(); ++r)
        regencyNames[gk.text(r, "kode")] = gk.text(r, "kabkota");
    std::map<std::string, std::map<std::string, int>> roles; // regency code -> status -> count
    for (const auto &[code, o] : staff) {
        QVERIFY2(matches(code, "\\d{8}"), code.c_str());
        QCOMPARE(o.regencyName, regencyNames.at(o.regencyCode));
        ++roles[o.regencyCode][o.status];
    }
    for (const auto &[code, name] : regencyNames) {
        QVERIFY2(matches(code, "76\\d\\d"), code.c_str());
        QCOMPARE(roles[code]["SUPERVISOR"], 1);
        QVERIFY(roles[code]["PML"] >= 1);
        QVERIFY(roles[code]["PCL"] >= roles[code]["PML"]);
    }
    std::set<std::string> kabupatenNames, petugasNames;
    for (std::size_t r = 0; r < kabupaten.size(); ++r)
        kabupatenNames.insert(kabupaten.text(r, "kabkota"));
    for (const auto &entry : staff)
        petugasNames.insert(entry.second.regencyName);
    QCOMPARE(kabupatenNames, petugasNames);

    // Every block once, with its officers; every household in a block of the same officers.
    std::map<std::string, std::vector<std::string>> blocks; // nks -> kabkota, kodePcl, kodePml, bs
    for (std::size_t r = 0; r < updating.size(); ++r) {
        const std::string nks = updating.text(r, "nks");
        QVERIFY2(blocks.count(nks) == 0, nks.c_str());
        blocks[nks] = {updating.text(r, "kabkota"), updating.text(r, "kodePcl"), updating.text(r, "kodePml"),
                       updating.text(r, "bs")};
    }
    std::map<std::string, std::set<std::string>> checkerOf; // kodePcl -> kodePml
    for (std::size_t r = 0; r < sampel.size(); ++r) {
        const std::string kab = sampel.text(r, "kabkota"), pcl = sampel.text(r, "kodePcl"),
                          pml = sampel.text(r, "kodePml");
        QVERIFY(regencyNames.count(kab));
        QCOMPARE(staff.at(pcl).status, "PCL");
        QCOMPARE(staff.at(pcl).regencyCode, kab);
        QCOMPARE(staff.at(pml).status, "PML");
        QCOMPARE(staff.at(pml).regencyCode, kab);
        QCOMPARE(blocks.at(sampel.text(r, "nks")), (std::vector<std::string>{kab, pcl, pml, sampel.text(r, "bs")}));
        QVERIFY(sampel.text(r, "bs").rfind(kab, 0) == 0);
        checkerOf[pcl].insert(pml);
    }
    for (const auto &[pcl, checkers] : checkerOf)
        QCOMPARE(checkers.size(), std::size_t(1));
}

void DemoConsistencyTest::enumeratorProgressFollowsHouseholds()
{
    const SheetView sampel(book_, "sampel"), petugas(book_, "petugas");
    std::map<std::string, std::pair<int, int>> counts; // kodePcl -> interviewed, households
    for (std::size_t r = 0; r < sampel.size(); ++r) {
        auto &c = counts[sampel.text(r, "kodePcl")];
        c.first += sampel.text(r, "sPencacahan") == "Sudah";
        ++c.second;
    }
    int complete = 0, untouched = 0;
    for (std::size_t r = 0; r < petugas.size(); ++r) {
        if (petugas.text(r, "status") != "PCL")
            continue;
        const auto [done, total] = counts[petugas.text(r, "kodePetugas")];
        const double expected = total ? std::round(done * 10000.0 / total) / 100.0 : 0.0;
        QCOMPARE(petugas.number(r, "pPencacahan"), expected);
        complete += expected == 100;
        untouched += expected == 0;
    }
    QVERIFY(complete >= 2);
    QVERIFY(untouched >= 1);
}

void DemoConsistencyTest::povertyFollowsSpending()
{
    const SheetView sampel(book_, "sampel"), gk(book_, "garis kemiskinan");
    std::map<std::string, double> line;
    for (std::size_t r = 0; r < gk.size(); ++r)
        line[gk.text(r, "kode")] = gk.number(r, "gk2022");
    std::set<std::pair<std::string, std::string>> markings;
    for (std::size_t r = 0; r < sampel.size(); ++r) {
        const bool interviewed = sampel.text(r, "sPencacahan") == "Sudah";
        QCOMPARE(sampel.cell(r, "totalKeluar").is_null(), !interviewed);
        if (!interviewed) {
            QCOMPARE(sampel.text(r, "sMiskin"), "");
            continue;
        }
        const double total = sampel.number(r, "totalKeluar");
        const double perPerson = total / sampel.number(r, "art");
        QCOMPARE(sampel.text(r, "sMiskin") == "Miskin", perPerson < line.at(sampel.text(r, "kabkota")));
        QCOMPARE(sampel.number(r, "keluarMakan") + sampel.number(r, "keluarNonmakan"), total);
        QVERIFY(!sampel.text(r, "catatanKor").empty() && !sampel.text(r, "catatanKp").empty());
        markings.insert({sampel.text(r, "sMiskin"), sampel.text(r, "miskin")});
    }
    QCOMPARE(markings.size(), std::size_t(4)); // both, each alone, neither
}

void DemoConsistencyTest::cellsHaveSpreadsheetTypes()
{
    const SheetView sampel(book_, "sampel");
    int emptyArt = 0, capitals = 0, plainSls = 0;
    for (std::size_t r = 0; r < sampel.size(); ++r) {
        QVERIFY(matches(sampel.text(r, "nks"), "\\d{6}"));
        QVERIFY(matches(sampel.text(r, "bs"), "76\\d{11}[A-Z]"));
        QVERIFY(matches(sampel.text(r, "ruta"), "[1-9]|10"));
        QVERIFY(sampel.cell(r, "balita").is_boolean() && sampel.cell(r, "asuransi").is_boolean());
        const Json &art = sampel.cell(r, "art");
        if (art.is_null())
            ++emptyArt;
        else
            QVERIFY(art.is_number_integer() && art.get<int>() >= 1);
        const std::string name = sampel.text(r, "namaRuta");
        capitals += name == QString::fromStdString(name).toUpper().toStdString();
        plainSls += sampel.text(r, "sls").find('[') == std::string::npos;
        if (sampel.text(r, "sPencacahan") != "Sudah")
            continue;
        QVERIFY(matches(sampel.text(r, "tglCacah"), "\\d\\d-\\d\\d-20\\d\\d"));
        const char *visit = "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d";
        QVERIFY(matches(sampel.text(r, "jamKunjungan"), (std::string(visit) + "(," + visit + ")*").c_str()));
        const QStringList position = QString::fromStdString(sampel.text(r, "koordinat")).split(", ");
        QCOMPARE(position.size(), 2);
        const double lat = position[0].toDouble(), lon = position[1].toDouble();
        QVERIFY2(lat < -0.5 && lat > -3.5 && lon > 119.0 && lon < 121.5, qPrintable(position.join(", ")));
    }
    QCOMPARE(emptyArt, 1);
    QVERIFY(capitals > 0 && capitals < static_cast<int>(sampel.size()) / 5);
    QVERIFY(plainSls > 0 && plainSls < static_cast<int>(sampel.size()) / 5);

    const SheetView petugas(book_, "petugas");
    for (std::size_t r = 0; r < petugas.size(); ++r)
        for (const char *key : {"pPemutakhiran", "pPencacahan", "pPemeriksaan", "pDokClean", "pTerima", "pOlah"}) {
            const double p = petugas.number(r, key);
            QVERIFY(p >= 0 && p <= 100 && std::abs(p * 100 - std::round(p * 100)) < 1e-6); // two decimals
        }
    const SheetView gk(book_, "garis kemiskinan");
    for (std::size_t r = 0; r < gk.size(); ++r) {
        QVERIFY(gk.cell(r, "gk2022").is_number_integer());
        QVERIFY(gk.number(r, "gk2022") >= 380000 && gk.number(r, "gk2022") <= 560000);
    }
}

void DemoConsistencyTest::questionnaireFitsSampel()
{
    const SheetView sampel(book_, "sampel"), pertanyaan(book_, "pertanyaan");
    const std::set<std::string> types = {"angka", "pilihanbanyak", "koordinat", "jam", "tanggal"};
    std::map<std::string, std::set<std::string>> typesBy;              // petugas -> types
    std::map<std::pair<std::string, std::string>, std::string> typeOf; // (petugas, id) -> type
    std::map<std::string, Json> optionsOf;                             // id -> options
    for (std::size_t r = 0; r < pertanyaan.size(); ++r) {
        const std::string id = pertanyaan.text(r, "id"), type = pertanyaan.text(r, "jenisPertanyaan"),
                          who = pertanyaan.text(r, "petugas"), rincian = pertanyaan.text(r, "rincian");
        QVERIFY2(sampel.has(id), id.c_str());
        QVERIFY2(types.count(type), type.c_str());
        QVERIFY(!pertanyaan.text(r, "pertanyaan").empty());
        typesBy[who].insert(type);
        typeOf[{who, id}] = type;
        if (type != "pilihanbanyak") {
            QCOMPARE(rincian, "");
            continue;
        }
        const Json options = Json::parse("{ " + rincian + " }");
        QVERIFY(!options.empty());
        for (const auto &[code, label] : options.items())
            QVERIFY(label.is_string() && !code.empty());
        optionsOf[id] = options;
    }
    QCOMPARE((std::set<std::string>{"PCL", "PML", "RUTA"}), [&] {
        std::set<std::string> who;
        for (const auto &entry : typesBy)
            who.insert(entry.first);
        return who;
    }());
    for (const auto &[who, have] : typesBy)
        QVERIFY2(have == types, who.c_str());

    const std::vector<std::tuple<std::string, std::string, std::string>> required = {
        {"PCL", "sPencacahan", "pilihanbanyak"}, {"PCL", "r203k", "angka"},       {"PCL", "r203kp", "angka"},
        {"PCL", "miskin", "pilihanbanyak"},      {"PCL", "koordinat", "koordinat"}, {"PCL", "jamKunjungan", "jam"},
        {"PCL", "tglCacah", "tanggal"},          {"PCL", "catatanKor", ""},      {"PCL", "catatanKp", ""},
        {"PML", "sPemeriksaan", "pilihanbanyak"}, {"PML", "art", "angka"},       {"PML", "keluarMakan", "angka"},
        {"PML", "keluarNonmakan", "angka"},      {"PML", "komoditasMakan", "angka"},
        {"PML", "komoditasNonmakan", "angka"},   {"PML", "sDokClean", "pilihanbanyak"},
        {"PML", "catatanKor", ""},               {"PML", "catatanKp", ""},       {"PML", "tglKirim", "tanggal"},
        {"PML", "tglPeriksa", "tanggal"}};
    for (const auto &[who, id, type] : required) {
        const auto found = typeOf.find({who, id});
        QVERIFY2(found != typeOf.end(), (who + " " + id).c_str());
        if (!type.empty())
            QCOMPARE(found->second, type);
    }
    // The codes are the values the statuses are stored as.
    for (const char *id : {"sPencacahan", "sPemeriksaan", "sDokClean"})
        QVERIFY(optionsOf.at(id) == Json::parse(R"({"Sudah": "Sudah", "Belum": "Belum"})"));
    QVERIFY(optionsOf.at("miskin").contains("Miskin") && optionsOf.at("miskin").contains("Tidak Miskin"));
}

void DemoConsistencyTest::scheduleLiesAroundToday()
{
    const SheetView jadwal(book_, "jadwal");
    const long long today = QDate(1899, 12, 30).daysTo(demoToday);
    std::multiset<long long> offsets;
    for (std::size_t r = 0; r < jadwal.size(); ++r) {
        QVERIFY(jadwal.cell(r, "tanggal").is_number_integer());
        offsets.insert(jadwal.cell(r, "tanggal").get<long long>() - today);
        QVERIFY(!jadwal.text(r, "keterangan").empty());
    }
    QCOMPARE(offsets, (std::multiset<long long>{-20, -3, -1, 0, 1, 3, 5, 30}));
}

void DemoConsistencyTest::kabupatenShowsEveryBand()
{
    const SheetView kabupaten(book_, "kabupaten");
    std::set<double> values;
    bool longName = false;
    for (std::size_t r = 0; r < kabupaten.size(); ++r) {
        longName |= kabupaten.text(r, "kabkota").size() > 12;
        for (const char *key : {"pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"})
            values.insert(kabupaten.number(r, key));
    }
    QVERIFY(longName);
    for (double edge : {0.0, 25.0, 50.5, 75.0, 100.0})
        QVERIFY2(values.count(edge), qPrintable(QString::number(edge)));
}

void DemoConsistencyTest::kodeHasReferencesAndQuestions()
{
    const SheetView kode(book_, "kode");
    std::set<std::string> activities;
    int references = 0, questions = 0, answered = 0, emptyKbli = 0, emptyContoh = 0;
    for (std::size_t r = 0; r < kode.size(); ++r) {
        const std::string status = kode.text(r, "status");
        if (status == "tanya") {
            ++questions;
            QVERIFY(matches(kode.text(r, "no"), "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
            QVERIFY(!kode.text(r, "pertanyaan").empty() && !kode.text(r, "user").empty());
            answered += !kode.text(r, "tanggapan").empty();
            continue;
        }
        QVERIFY2(status.empty() || status == "jawab", status.c_str());
        ++references;
        activities.insert(kode.text(r, "pekerjaan"));
        QVERIFY(matches(kode.text(r, "kbli"), "(\\d{5})?"));
        QVERIFY(matches(kode.text(r, "kbji"), "\\d{4}"));
        emptyKbli += kode.text(r, "kbli").empty();
        emptyContoh += kode.text(r, "contoh").empty();
    }
    QVERIFY(references >= 200);
    QCOMPARE(activities.size(), static_cast<std::size_t>(references));
    QVERIFY(emptyKbli > 0 && emptyContoh > 0);
    QVERIFY(questions >= 6 && answered > 0 && answered < questions);
}

QTEST_GUILESS_MAIN(DemoConsistencyTest)
#include "tst_demo_consistency.moc"
