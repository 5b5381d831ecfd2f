// The questionnaire's rules without pixels: degrees, coordinates, the number field, the options of
// a multiple-choice question, date and time texts.
#include "app/features/dashboard/pertanyaan/JawabanTeks.h"

#include <QLocale>
#include <QTest>

#include <clocale>

using namespace kawero;
using namespace kawero::jawaban;

class PertanyaanRulesTest : public QObject {
    Q_OBJECT
private slots:
    void degrees_data();
    void degrees();
    void coordinateTexts();
    void coordinatesReadBack_data();
    void coordinatesReadBack();
    void pointDecimalsInEveryLocale();
    void numberFieldRegroups_data();
    void numberFieldRegroups();
    void numberFieldStartsFromTheStoredValue();
    void options_data();
    void options();
    void datesAndTimes();
};

void PertanyaanRulesTest::degrees_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("south") << -4.0123456 << "-4° 0' 44.44\"";
    QTest::newRow("east") << 119.6234567 << "119° 37' 24.44\"";
    QTest::newRow("minus a half") << -0.5 << "-0° 30' 0.00\"";
    QTest::newRow("whole") << 120.0 << "120° 0' 0.00\"";
    // Seconds that round to 60 carry into the minutes, and 60 minutes into the degrees.
    QTest::newRow("carry to degrees") << 5.999999 << "6° 0' 0.00\"";
    QTest::newRow("carry, negative") << -3.9999999 << "-4° 0' 0.00\"";
    QTest::newRow("carry to minutes") << 1.4999999 << "1° 30' 0.00\"";
    QTest::newRow("zero") << 0.0 << "0° 0' 0.00\"";
}

void PertanyaanRulesTest::degrees()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(derajat(value), text);
}

void PertanyaanRulesTest::coordinateTexts()
{
    QCOMPARE(derajatKoordinat(-4.0123456, 119.6234567), QString("-4° 0' 44.44\", 119° 37' 24.44\""));
    QCOMPARE(teksKoordinat(-4.0123456, 119.6234567), QString("-4.0123456, 119.6234567"));
    QCOMPARE(teksKoordinat(-5.0, 120.0), QString("-5.0, 120.0"));
    QCOMPARE(teksKoordinat(0.1, -0.000001), QString("0.1, -0.000001"));
}

void PertanyaanRulesTest::coordinatesReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::newRow("as written") << "-4.0123456, 119.6234567" << true << -4.0123456 << 119.6234567;
    QTest::newRow("blanks both sides") << " -4.5 ,  119 " << true << -4.5 << 119.0;
    QTest::newRow("no blank") << "1,2" << true << 1.0 << 2.0;
    QTest::newRow("third piece ignored") << "1, 2, 3" << true << 1.0 << 2.0;
    QTest::newRow("empty") << "" << false << 0.0 << 0.0;
    QTest::newRow("one number") << "-4.5" << false << 0.0 << 0.0;
    QTest::newRow("first not a number") << "utara, 119.5" << false << 0.0 << 0.0;
    QTest::newRow("second empty") << "-4.5," << false << 0.0 << 0.0;
    QTest::newRow("decimal comma") << "-4,5 119,6" << false << 0.0 << 0.0;
}

void PertanyaanRulesTest::coordinatesReadBack()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    const auto got = bacaKoordinat(text);
    QCOMPARE(got.has_value(), read);
    if (read) {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QCOMPARE(got->first, latitude);
        QCOMPARE(got->second, longitude);
    }
}

void PertanyaanRulesTest::pointDecimalsInEveryLocale()
{
    // A phone set to Indonesian writes decimals with a comma; coordinates keep the point.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    std::setlocale(LC_ALL, "id_ID.UTF-8");
    const QString coordinate = teksKoordinat(-4.0123456, 119.6234567);
    const QString degrees = derajat(-4.0123456);
    const auto read = bacaKoordinat(QStringLiteral("-4.5, 119.25"));
    QLocale::setDefault(before);
    std::setlocale(LC_ALL, "C");
    QCOMPARE(coordinate, QString("-4.0123456, 119.6234567"));
    QCOMPARE(degrees, QString("-4° 0' 44.44\""));
    QVERIFY(read);
    QCOMPARE(read->second, 119.25);
}

void PertanyaanRulesTest::numberFieldRegroups_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("newCaret");
    QTest::addColumn<QString>("answer");
    // "|" marks the caret in the comments.
    QTest::newRow("fourth digit at the end") << "1234" << 4 << "1,234" << 5 << "1234";
    QTest::newRow("digit in the middle") << "1,2534" << 4 << "12,534" << 4 << "12534";       // 1,25|34 -> 12,5|34
    QTest::newRow("digit before a group") << "91,234" << 1 << "91,234" << 1 << "91234";      // 9|1,234
    QTest::newRow("digit after the comma") << "1,5234" << 3 << "15,234" << 2 << "15234";     // 1,5|234 -> 15|,234
    QTest::newRow("deleting a digit") << "1,34" << 2 << "134" << 1 << "134";                  // 1,|34 -> 1|34
    QTest::newRow("a comma deleted") << "1234,567" << 4 << "1,234,567" << 5 << "1234567"; // 1234|,567 -> 1,234|,567
    QTest::newRow("a letter changes nothing") << "1,2a34" << 4 << "1,234" << 3 << "1234";     // 1,2a|34 -> 1,2|34
    QTest::newRow("the 0 typed over") << "05" << 2 << "5" << 1 << "5";
    QTest::newRow("digit before the 0") << "50" << 1 << "50" << 1 << "50";
    QTest::newRow("zeros stay one zero") << "000" << 3 << "0" << 1 << "0";
    QTest::newRow("cleared") << "" << 0 << "" << 0 << "";
    QTest::newRow("long number") << "12345678901234567890" << 20 << "12,345,678,901,234,567,890" << 26
                                 << "12345678901234567890";
    QTest::newRow("pasted with separators") << "Rp 1.500.000" << 12 << "1,500,000" << 9 << "1500000";
}

void PertanyaanRulesTest::numberFieldRegroups()
{
    QFETCH(QString, edited);
    QFETCH(int, caret);
    const Angka got = regroup(edited, caret);
    QTEST(got.teks, "text");
    QTEST(got.caret, "newCaret");
    QTEST(angkaJawaban(got.teks), "answer");
}

void PertanyaanRulesTest::numberFieldStartsFromTheStoredValue()
{
    QCOMPARE(angkaAwal(""), std::optional<QString>(QString())); // empty, "0" only as a placeholder
    QCOMPARE(angkaAwal("1234567"), std::optional<QString>("1,234,567"));
    QCOMPARE(angkaAwal(" 007 "), std::optional<QString>("7"));
    QCOMPARE(angkaAwal("-1234"), std::optional<QString>("-1,234"));
    QCOMPARE(angkaAwal("12.5"), std::nullopt);
    QCOMPARE(angkaAwal("dua"), std::nullopt);
}

void PertanyaanRulesTest::options_data()
{
    QTest::addColumn<QString>("rincian");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("why");
    QTest::newRow("members in order") << R"("2": "Kontrak", "1": "Milik sendiri", "3": "Bebas sewa")"
                                      << QStringList{"2", "1", "3"}
                                      << QStringList{"Kontrak", "Milik sendiri", "Bebas sewa"} << false;
    QTest::newRow("code and label differ") << R"("Sudah": "Sudah selesai")" << QStringList{"Sudah"}
                                           << QStringList{"Sudah selesai"} << false;
    QTest::newRow("markup is text") << R"("1": "<b>Ya</b>")" << QStringList{"1"} << QStringList{"<b>Ya</b>"}
                                    << false;
    QTest::newRow("empty") << "" << QStringList{} << QStringList{} << false;
    QTest::newRow("an array") << R"(["Ya", "Tidak"])" << QStringList{} << QStringList{} << true;
    QTest::newRow("with braces") << R"({"1": "Ya"})" << QStringList{} << QStringList{} << true;
    QTest::newRow("unquoted") << "1: Ya, 2: Tidak" << QStringList{} << QStringList{} << true;
    QTest::newRow("a list as label") << R"("1": ["Ya"])" << QStringList{} << QStringList{} << true;
    QTest::newRow("members after a brace") << R"("1": "Ya"}, "x": {"2": "Tidak")" << QStringList{}
                                           << QStringList{} << true;
}

void PertanyaanRulesTest::options()
{
    QFETCH(QString, rincian);
    QString why;
    const std::vector<Opsi> got = opsi(rincian, &why);
    QStringList codes, labels;
    for (const Opsi &o : got) {
        codes << o.kode;
        labels << o.label;
    }
    QTEST(codes, "codes");
    QTEST(labels, "labels");
    QTEST(!why.isEmpty(), "why");
}

void PertanyaanRulesTest::datesAndTimes()
{
    QCOMPARE(teksTanggal(QDate(2022, 9, 5)), QString("05-09-2022"));
    QCOMPARE(teksJam(QDateTime(QDate(2022, 9, 5), QTime(14, 7, 59))), QString("05-09-2022 14:07"));
    QCOMPARE(teksJam(QDateTime(QDate(2026, 1, 2), QTime(3, 4))), QString("02-01-2026 03:04"));
    QCOMPARE(bacaTanggal("05-09-2022"), std::optional(QDate(2022, 9, 5)));
    QCOMPARE(bacaTanggal("2022-09-05"), std::nullopt);
    QCOMPARE(bacaTanggal("31-02-2022"), std::nullopt);
    QCOMPARE(bacaJam("05-09-2022 14:07"), std::optional(QDateTime(QDate(2022, 9, 5), QTime(14, 7))));
    QCOMPARE(teksPeta(Json{{"r101", "3"}, {"id", "7"}}), QString("{r101: 3, id: 7}"));
}

QTEST_GUILESS_MAIN(PertanyaanRulesTest)
#include "tst_pertanyaan_rules.moc"
