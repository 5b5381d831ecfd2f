// Keyed writes while people sort, insert and delete rows of the worksheet between the write's own
// requests: every row ends holding only its own values.
#include "GatewayFixture.h"

#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

using Outcome = RowWrite::Outcome;

// What people do to the rows below the header, in the middle of a write.
enum class Move { Sorted, InsertedAbove, DeletedAbove };
// Which request of the write it comes before.
enum class Gap { BeforeSecondRead, BeforeUpdate, BeforeUpdateAndPutBack };
// The three writers of keyed rows: a sync of several households, a questionnaire's send (no new
// rows), a listing update (new keys get rows).
enum class Writer { Sync, Send, Listing };

// Column A, "no", holds the key. A write fills status and jumlah only, so nama keeps showing whose
// row it is.
const std::vector<std::string> kHeader{"no", "nama", "status", "jumlah"};

// Each value carries its key, so one that lands in another household's row shows up: key 4 gives
// ["4","N4","lama4",40].
Json oldRow(int key)
{
    return Json::array({std::to_string(key), "N" + std::to_string(key), "lama" + std::to_string(key), key * 10});
}

// jumlah goes in as text, "400" for key 4, and is expected back as the number 400. id has no
// column in the header, so the write must report it.
Json newValues(int key)
{
    return Json{{"status", "baru" + std::to_string(key)}, {"jumlah", std::to_string(key * 100)}, {"id", key}};
}

// Key k sits at index k, below the header at index 0.
Json households()
{
    Json rows = Json::array({kHeader});
    for (int key = 1; key <= 6; ++key)
        rows.push_back(oldRow(key));
    return rows;
}

void apply(Move move, Json &rows)
{
    switch (move) {
    case Move::Sorted: // by name, descending: every household moves
        // With six rows no household keeps its place: keys 3, 4 and 5 leave indexes 3, 4 and 5,
        // which then hold 4, 3 and 2. A second call restores the first order.
        std::reverse(rows.begin() + 1, rows.end());
        break;
    case Move::InsertedAbove:
        rows.insert(rows.begin() + 1, Json::array());
        break;
    case Move::DeletedAbove:
        // Takes key 1 on the first call and key 2 on the second, so the keys being written, 3 to
        // 5, are still there.
        rows.erase(rows.begin() + 1);
        break;
    }
}

QString keyText(const Json &cell)
{
    return cell.is_string() ? QString::fromStdString(cell.get<std::string>()) : QString::fromStdString(cell.dump());
}

} // namespace

// The macro specializes a Qt template, so it stands outside the unnamed namespace that holds the
// enums.
Q_DECLARE_METATYPE(Move)
Q_DECLARE_METATYPE(Gap)
Q_DECLARE_METATYPE(Writer)

class GatewayMovesTest : public QObject {
    Q_OBJECT
private slots:
    void rowsMovingUnderAWrite_data();
    void rowsMovingUnderAWrite();
    void keysWithoutAColumnAreNamed();
    void aSendAddsNoHousehold();
};

// Qt Test pairs this with the test by the _data suffix. The three loops give 27 cases, named like
// "sync, sorted, before the update".
void GatewayMovesTest::rowsMovingUnderAWrite_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Move>("move");
    QTest::addColumn<Gap>("gap");
    const std::pair<Writer, const char *> writers[] = {
        {Writer::Sync, "sync"}, {Writer::Send, "send"}, {Writer::Listing, "listing"}};
    const std::pair<Move, const char *> moves[] = {
        {Move::Sorted, "sorted"}, {Move::InsertedAbove, "row inserted above"}, {Move::DeletedAbove, "row deleted above"}};
    const std::pair<Gap, const char *> gaps[] = {{Gap::BeforeSecondRead, "between the two reads"},
                                                 {Gap::BeforeUpdate, "before the update"},
                                                 {Gap::BeforeUpdateAndPutBack, "before the update and the put-back"}};
    for (const auto &[writer, w] : writers)
        for (const auto &[move, m] : moves)
            for (const auto &[gap, g] : gaps)
                QTest::addRow("%s, %s, %s", w, m, g) << writer << move << gap;
}

void GatewayMovesTest::rowsMovingUnderAWrite()
{
    QFETCH(Writer, writer);
    QFETCH(Move, move);
    QFETCH(Gap, gap);
    const QString title = writer == Writer::Listing ? QStringLiteral("updating") : QStringLiteral("sampel");
    GatewayFixture f;
    f.sheet(title, households());
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.b.document));
    const auto sheet = book.findWorksheet(title);

    // Starts from the cells as they stand when the request arrives, so a second move builds on the
    // first and on what the write has already changed. It holds references to locals, so the write
    // must finish inside this test.
    const auto moveRows = [&] {
        Json rows = f.cells(title);
        apply(move, rows);
        f.sheet(title, rows);
    };
    const auto before = [&](const char *method, const char *path, int nth) {
        sheetsemu::FaultRule rule;
        rule.method = method;
        rule.path = path;
        rule.action = sheetsemu::FaultRule::Action::Delay; // served as usual, after the move
        // Equal bounds limit the rule to the nth matching request; the others pass without a move.
        rule.from = nth;
        rule.to = nth;
        rule.before = moveRows;
        f.emulator.addFault(rule);
    };
    switch (gap) {
    // The first batchGet looks the keys up; the second reads column A again with the cells about
    // to be replaced.
    case Gap::BeforeSecondRead:
        before("GET", "values:batchGet", 2);
        break;
    case Gap::BeforeUpdate:
        before("POST", "values:batchUpdate", 1);
        break;
    // The second batchUpdate is the put-back that follows an update sent to rows that had moved.
    // Here the rows move once more before it, so the places it was made for are out of date too.
    case Gap::BeforeUpdateAndPutBack:
        before("POST", "values:batchUpdate", 1);
        before("POST", "values:batchUpdate", 2);
        break;
    }

    const std::vector<int> keys = writer == Writer::Sync ? std::vector<int>{3, 4, 5} : std::vector<int>{4};
    std::vector<RowWrite> writes;
    if (writer == Writer::Sync) {
        std::vector<KeyedValues> rows;
        for (const int key : keys)
            rows.push_back({QString::number(key), newValues(key)});
        writes = run(sheet->writeRowsByKey(rows, NewKeys::Refuse));
    } else {
        // Key 4 exists, so both modes must update its row. An append by the listing writer would
        // show below as a household too many.
        writes.push_back(run(sheet->writeRowByKey("4", newValues(4),
                                                  writer == Writer::Send ? NewKeys::Refuse : NewKeys::Append)));
    }

    // Each write landed in its own row, after the rows moved; no household's row holds another's
    // values, no row was added, and a blank row inserted stays blank.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        QCOMPARE(int(writes[i].outcome), int(Outcome::Written));
        // The parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(writes[i].written, (std::vector<std::string>{"status", "jumlah"}));
        QCOMPARE(writes[i].noColumn, std::vector<std::string>{"id"});
    }
    const Json cells = f.cells(title);
    int households = 0;
    for (std::size_t r = 1; r < cells.size(); ++r) {
        const Json &row = cells[r];
        if (row.empty() || keyText(row[0]).isEmpty()) {
            // A value put into the inserted row, or left there by a put-back, fails here.
            QVERIFY2(std::all_of(row.begin(), row.end(), [](const Json &c) { return c.is_null() || c == ""; }),
                     qPrintable(QString::fromStdString(row.dump())));
            continue;
        }
        ++households;
        // The expected row is chosen by the key found in it, not by position, so one check serves
        // all the moves.
        const int key = keyText(row[0]).toInt();
        const bool written = std::find(keys.begin(), keys.end(), key) != keys.end();
        Json expected = oldRow(key);
        if (written) {
            expected[2] = "baru" + std::to_string(key);
            expected[3] = key * 100;
        }
        // The dumped text also tells types apart: 400 and "400" differ.
        QCOMPARE(text(row), text(expected));
    }
    // One deletion leaves five households, two leave four. The four also proves that a second
    // batchUpdate was sent, since the second deletion hangs on it.
    QCOMPARE(households, move == Move::DeletedAbove ? (gap == Gap::BeforeUpdateAndPutBack ? 4 : 5) : 6);
}

void GatewayMovesTest::keysWithoutAColumnAreNamed()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama","status ","jumlah"],["4","N4","lama",1]])"));
    const auto sheet = run(f.gateway->openWorksheet({"sampel", Account::C}));
    // A header with a trailing blank takes no value keyed without it: named, never silently gone.
    const RowWrite some = run(sheet->writeRowByKey("4", Json{{"status", "baru"}, {"jumlah", "2"}}, NewKeys::Refuse));
    QCOMPARE(int(some.outcome), int(Outcome::Written));
    // Rows count from 1 with the header as row 1, so the first household is row 2.
    QCOMPARE(some.row, 2);
    QCOMPARE(some.written, std::vector<std::string>{"jumlah"});
    QCOMPARE(some.noColumn, std::vector<std::string>{"status"});
    // A write that stored only some of its values still counts as true.
    QVERIFY(!some == false);

    f.emulator.resetStats();
    const RowWrite none = run(sheet->writeRowByKey("4", Json{{"status", "baru"}}, NewKeys::Refuse));
    // With no column for any value, the write ends after the lookup and tests as false.
    QCOMPARE(int(none.outcome), int(Outcome::NoColumn));
    QVERIFY(!none);
    QCOMPARE(none.noColumn, std::vector<std::string>{"status"});
    QCOMPARE(f.emulator.stats().totalRequests, qint64(1)); // the lookup, and nothing written
    // The 2 comes from the first write; the second changed nothing.
    QCOMPARE(text(f.cells("sampel")[1]), text(Json::parse(R"(["4","N4","lama",2])")));
}

void GatewayMovesTest::aSendAddsNoHousehold()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama","status"],["4","N4","lama"]])"));
    const auto sheet = run(f.gateway->openWorksheet({"sampel", Account::C}));
    f.emulator.resetStats();
    // Key 9 is not in column A. The lookup alone settles the refusal, hence one request and still
    // two rows, the header and household 4.
    const RowWrite refused = run(sheet->writeRowByKey("9", Json{{"status", "baru"}}, NewKeys::Refuse));
    QCOMPARE(int(refused.outcome), int(Outcome::NotFound));
    QVERIFY(refused.written.empty());
    QCOMPARE(f.emulator.stats().totalRequests, qint64(1));
    QCOMPARE(f.cells("sampel").size(), std::size_t(2));
}

QTEST_GUILESS_MAIN(GatewayMovesTest)
#include "tst_gateway_moves.moc"
