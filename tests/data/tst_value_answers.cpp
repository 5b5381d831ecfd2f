// The readers of the service's values answers, piece by piece: what they read must not depend on
// where the pieces end, whether the body came compressed or not (and then inflated ahead on a
// thread of its own), and how they refuse.
#include "data/sheets/AnswerBody.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/ValueRange.h"
#include "support/Gzip.h"
#include "support/Tables.h"

#include <QTest>

using namespace kawero;
using kawero::test::gzipped;
using kawero::test::rowTable;
using kawero::test::withTrailerSize;

namespace {

// Piece sizes that cut every token somewhere, and the app's own.
constexpr std::size_t kPieceSizes[] = {1, 2, 3, 7, AnswerPieces::kPieceBytes};

// The body as the service may send it: as it is, or compressed.
AnswerBody answer(const QByteArray &body, bool compressed)
{
    // The flag tells the readers whether to inflate, and the body stays the same either way, so
    // one expected result serves both forms. The status is left at its default, which the messages
    // below show as HTTP 200.
    return compressed ? AnswerBody{gzipped(body), true} : AnswerBody{body, false};
}

// Every range of a batch answer as lines of cell texts.
class Recorder : public ValueRangesReader {
public:
    // Nested as range, line, cell text. A range without "values" still leaves an empty list here,
    // so positions match those in the answer.
    Json ranges = Json::array();
    // The size last announced by the reader, which is the length of the inflated text and not of
    // the bytes sent.
    std::size_t size = 0;
    void answerSize(std::size_t bytes) override { size = bytes; }
    void range() override { ranges.push_back(Json::array()); }
    // Relies on the reader's order of calls: back() needs a range begun before any line, and a
    // line before any cell.
    void line() override { ranges.back().push_back(Json::array()); }
    // Copied into a string of its own, so the record does not depend on how long the reader's view
    // stays valid.
    void cell(std::string_view text) override { ranges.back().back().push_back(std::string(text)); }
};

// The message of the SheetsError that reading throws, or "" when it reads.
template <class Read>
QString refusal(Read read)
{
    // Only SheetsError is turned into text; any other exception leaves the helper and fails the
    // test. As a plain return gives "", comparing with a non-empty message also proves that
    // something was thrown.
    try {
        read();
    } catch (const SheetsError &e) {
        return e.message();
    }
    return {};
}

// For bodies that fail as gzip. The count is that of the bytes as sent, still compressed, so
// callers pass the size of the stream and not of its text.
QString unreadableBody(qsizetype bytes)
{
    return QStringLiteral("the spreadsheet service sent an unreadable answer (HTTP 200, %1 bytes)").arg(bytes);
}

// For text that is not valid JSON. It carries no byte count, so the plain and the compressed form
// of a body must give the very same message.
const QString kUnreadable = QStringLiteral("the spreadsheet service sent an unreadable answer");

} // namespace

class ValueAnswersTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row, so the two names must change together.
    void piecesDoNotMatter_data();
    void piecesDoNotMatter();
    void refusalsDoNotDependOnPieces_data();
    void refusalsDoNotDependOnPieces();
    void batchRefusals();
    void aStreamBeyondItsTrailerOrTheLimitIsStopped();
    void nestingIsBoundedWithoutRecursion();
};

void ValueAnswersTest::piecesDoNotMatter_data()
{
    // Spliced unparsed into the answer's text, so a row controls every byte the reader sees, white
    // space and escapes included.
    QTest::addColumn<QByteArray>("values"); // a ValueRange's "values"
    QTest::addColumn<QByteArray>("lines");  // what they hold, as JSON texts

    QTest::newRow("escapes and surrogate pairs")
        << QByteArray(R"([["no","teks"],["1","a\"b\\c\/d\b\f\n\r\t"],["\u00e9\u4E2D","\ud83d\ude00 \uD834\uDD1E\u0041"]])")
        << QByteArray("[[\"no\",\"teks\"],[\"1\",\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\"],"
                      "[\"\xc3\xa9\xe4\xb8\xad\",\"\xf0\x9f\x98\x80 \xf0\x9d\x84\x9e" "A\"]]");
    // The second line holds the edges of the encoded lengths: U+0080 and U+07FF are the first and
    // last of two bytes, U+FFFF the last of three, U+10FFFF the last of all.
    QTest::newRow("multi-byte UTF-8 as it is")
        << QByteArray("[[\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"],[\"\xc2\x80\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf\"]]")
        << QByteArray("[[\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"],[\"\xc2\x80\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf\"]]");
    // Integers keep their digits as far as 64 bits hold them: 18446744073709551615 is 2^64 - 1 and
    // stays exact, while one more goes through a double and comes out as 18446744073709552000. The
    // same happens one below -2^63. A number too small for a double, 1e-400, reads as 0, whereas
    // 1e400 is refused in the table further down. null gives an empty cell.
    QTest::newRow("numbers, booleans and null")
        << QByteArray(R"([["a"],[0,-0,7301,-5,12345678901234567,18446744073709551615,18446744073709551616,)"
                      R"(-9223372036854775808,-9223372036854775809,0.1,1.0,1e21,1.5E-7,1e-400,2.5e+3,-0.5,)"
                      R"(true,false,null]])")
        << QByteArray(R"([["a"],["0","0","7301","-5","12345678901234567","18446744073709551615","18446744073709552000",)"
                      R"("-9223372036854775808","-9223372036854776000","0.1","1","1e+21","1.5e-7","0","2500","-0.5",)"
                      R"("true","false",""]])");
    // Longer than the app's pieces, with an escape and multi-byte characters across their ends.
    const QByteArray longText = QByteArray(70000, 'x') + "\\n" + QByteArray(40000, 'y');
    QByteArray accents;
    for (int i = 0; i < 30000; ++i)
        accents += "\xc3\xa9";
    // The backslash and the n stay two characters in both columns, as both are JSON texts; each
    // side turns them into one line break between the x's and the y's.
    QTest::newRow("long cells") << "[[\"no\",\"teks\"],[\"" + longText + "\",\"" + accents + "\"]]"
                                << "[[\"no\",\"teks\"],[\"" + longText + "\",\"" + accents + "\"]]";
    // The recorder must see each line with its own number of cells: none for the empty line, one
    // for the short one, three for the one longer than the header.
    QTest::newRow("white space, ragged and empty lines")
        << QByteArray(" [ [ \"a\" ,\t\"b\" ] ,\r\n[ ] , [\"1\"] ,[\"1\",\"2\",\"3\"] ] ")
        << QByteArray(R"([["a","b"],[],["1"],["1","2","3"]])");
}

void ValueAnswersTest::piecesDoNotMatter()
{
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, lines);
    // Parsed in one go by the JSON library, so the expectation comes by a way that knows no
    // pieces.
    const Json expected = Json::parse(lines.toStdString());
    const RowTable expectedTable = rowTable(expected);
    // The members the readers skip may nest and hold anything; a member's name may be escaped.
    const QByteArray range = R"({"majorDimension":{"a":[1,{"b":[[],{}],"c":{"d":"\ud83d\ude00"}},"s",true,false,null,-1.5e3]},)"
                             R"("val\u0075es":)" + values + R"(,"range":[[[[[]]]]],"z":{}})";
    // The same range stands on both sides of one without values. Anything the reader carried over
    // from one range to the next would show in the second or third.
    const QByteArray batch = R"({"spreadsheetId":"x\"y","valueRanges":[)" + range + R"(,{"range":"b"},)" + range + "]}";
    const Json expectedRanges = Json::array({expected, Json::array(), expected});

    for (const bool compressed : {false, true}) {
        const AnswerBody rangeAnswer = answer(range, compressed);
        const AnswerBody batchAnswer = answer(batch, compressed);
        for (const std::size_t piece : kPieceSizes) {
            const QByteArray where = QByteArray(compressed ? "compressed" : "plain") + ", pieces of "
                + QByteArray::number(qulonglong(piece));
            const std::optional<RowTable> table = rowsFromAnswer(rangeAnswer, piece);
            QVERIFY2(table && *table == expectedTable, where);
            // A new recorder for each reading, as its ranges pile up and are never cleared.
            Recorder read;
            readValueRanges(batchAnswer, read, piece);
            QVERIFY2(read.ranges == expectedRanges, where + ": " + QByteArray::fromStdString(read.ranges.dump()));
            // Compared with the plain batch in both rounds: a compressed answer must announce its
            // inflated size too.
            QCOMPARE(read.size, std::size_t(batch.size()));
        }
    }
}

void ValueAnswersTest::refusalsDoNotDependOnPieces_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    // These three are for valid JSON of the wrong shape, each naming the level that is wrong: the
    // range itself, its lines, or a cell. Text that breaks the JSON grammar gets kUnreadable
    // instead.
    const QString range = QStringLiteral("the spreadsheet service sent an unexpected range");
    const QString notRows = QStringLiteral("the spreadsheet service sent values that are not rows");
    const QString notValue = QStringLiteral("the spreadsheet service sent a cell that is not a value");
    // Most bodies are raw literals, so that backslashes reach the reader as escapes. Those with
    // invalid UTF-8 or a control character are ordinary literals, since they need the real byte:
    // in a raw one, a\tb would be a valid escape. A skipped member is held to the grammar as well,
    // though its value is not used.
    const std::pair<const char *, const char *> unreadable[] = {
        {"empty", ""},
        {"white space only", " \n"},
        {"cut", R"({"values":[["no"],["1")"},
        {"cut in a text", R"({"values":[["no"],["1)"},
        {"cut in an escape", R"({"values":[["no"],["\u00)"},
        {"more text after", R"({"values":[["no"],["1"]]} x)"},
        {"a second document", R"({"values":[["no"],["1"]]}{})"},
        {"trailing comma in a line", R"({"values":[["no","x",]]})"},
        {"trailing comma in values", R"({"values":[["no"],]})"},
        {"missing comma", R"({"values":[["no" "x"]]})"},
        {"missing colon", R"({"values" [["no"]]})"},
        {"unquoted name", R"({values:[["no"]]})"},
        {"invalid UTF-8", "{\"values\":[[\"no\"],[\"\xff\"]]}"},
        {"a cut UTF-8 sequence", "{\"values\":[[\"no\"],[\"\xc3\"]]}"},
        {"an overlong form", "{\"values\":[[\"no\"],[\"\xc0\xaf\"]]}"},
        {"an encoded surrogate", "{\"values\":[[\"no\"],[\"\xed\xa0\x80\"]]}"},
        {"beyond U+10FFFF", "{\"values\":[[\"no\"],[\"\xf4\x90\x80\x80\"]]}"},
        {"a control character in a text", "{\"values\":[[\"no\"],[\"a\tb\"]]}"},
        {"a lone high surrogate", R"({"values":[["no"],["\ud800"]]})"},
        {"a high surrogate before a letter", R"({"values":[["no"],["\ud800\u0041"]]})"},
        {"a lone low surrogate", R"({"values":[["no"],["\udc00"]]})"},
        {"an unknown escape", R"({"values":[["no"],["\x41"]]})"},
        {"a short \\u escape", R"({"values":[["no"],["\u12"]]})"},
        {"a leading zero", R"({"values":[["no"],[01]]})"},
        {"a bare minus", R"({"values":[["no"],[-]]})"},
        {"a point without digits", R"({"values":[["no"],[1.]]})"},
        {"an exponent without digits", R"({"values":[["no"],[1e]]})"},
        {"a plus sign", R"({"values":[["no"],[+1]]})"},
        {"a leading point", R"({"values":[["no"],[.5]]})"},
        {"too large for a double", R"({"values":[["no"],[1e400]]})"},
        {"a word cut short", R"({"values":[["no"],[tru]]})"},
        {"a word that is no value", R"({"values":[["no"],[nan]]})"},
        {"broken JSON in a skipped member", R"({"range":[1 2],"values":[["no"],["1"]]})"},
        {"a cut skipped member", R"({"range":{"a":)"},
        {"not JSON", "<html>502</html>"},
    };
    for (const auto &[what, body] : unreadable)
        QTest::newRow(what) << QByteArray(body) << kUnreadable;
    QTest::newRow("not an object") << QByteArray(R"([["no"],["1"]])") << range;
    QTest::newRow("a text") << QByteArray(R"("values")") << range;
    // A repeated name is refused, even with an empty second list; neither the first nor the last
    // one wins.
    QTest::newRow("values twice") << QByteArray(R"({"values":[["no"],["1"]],"values":[]})") << range;
    QTest::newRow("values not a list") << QByteArray(R"({"values":{"a":1}})") << notRows;
    QTest::newRow("values not rows") << QByteArray(R"({"values":["no","1"]})") << notRows;
    // Valid JSON one level too deep: the third bracket opens a list where a cell's text, number,
    // word or null belongs.
    QTest::newRow("list in a cell") << QByteArray(R"({"values":[["no"],[[1]]]})") << notValue;
    QTest::newRow("object in a cell") << QByteArray(R"({"values":[["no"],[{"a":1}]]})") << notValue;
}

void ValueAnswersTest::refusalsDoNotDependOnPieces()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    for (const bool compressed : {false, true}) {
        const AnswerBody bytes = answer(body, compressed);
        // The table is thrown away; only the message counts, and it must be the same for each
        // piece size.
        for (const std::size_t piece : kPieceSizes)
            QCOMPARE(refusal([&] { rowsFromAnswer(bytes, piece); }), message);
    }
}

void ValueAnswersTest::batchRefusals()
{
    // For a wrong top level or a wrong "valueRanges", a repeated one included. A fault inside one
    // of its elements is reported with the messages for a single range.
    const QString batch = QStringLiteral("the spreadsheet service sent an unexpected answer to a batch read");
    const QString range = QStringLiteral("the spreadsheet service sent an unexpected range");
    const std::pair<const char *, QString> refused[] = {
        {R"([{"values":[]}])", batch},
        {R"({"valueRanges":{"values":[]}})", batch},
        {R"({"valueRanges":[],"valueRanges":[]})", batch},
        {R"({"valueRanges":[{"values":[["a"]]},["a"]]})", range},
        {R"({"valueRanges":[{"values":[["a"]],"values":[]}]})", range},
        {R"({"valueRanges":[{"values":[[{}]]}]})", QStringLiteral("the spreadsheet service sent a cell that is not a value")},
        {R"({"valueRanges":[{"values":[["a"]]},]})", kUnreadable},
        {R"({"valueRanges":[{"values":[["a"]]}]} [])", kUnreadable},
    };
    for (const auto &[body, message] : refused) {
        for (const bool compressed : {false, true}) {
            const AnswerBody bytes = answer(QByteArray(body), compressed);
            for (const std::size_t piece : kPieceSizes) {
                // What it recorded before the refusal is not checked, so a user of the reader must
                // not take the ranges received so far for a whole answer.
                Recorder read;
                QCOMPARE(refusal([&] { readValueRanges(bytes, read, piece); }), message);
            }
        }
    }

    // A body that is not one whole gzip stream is refused as the transport refused it before.
    const QByteArray text = R"({"values":[["no"],["1"]]})";
    // One whole, valid stream; each case below spoils it in one way, except the last, which is the
    // plain text passed off as compressed.
    const QByteArray stream = gzipped(text);
    const std::pair<const char *, QByteArray> broken[] = {
        {"cut short", stream.left(stream.size() - 5)},
        {"cut in its header", stream.left(12)},
        {"bytes after the stream", stream + "x"},
        {"two streams", stream + stream},
        {"a trailer size too small", withTrailerSize(stream, quint32(text.size() - 1))},
        {"a trailer size too large", withTrailerSize(stream, quint32(text.size() + 1))},
        {"a damaged check", [&] {
             QByteArray damaged = stream;
             // A gzip stream ends in a four-byte CRC-32 and a four-byte size. The eighth byte from
             // the end is the first of the check, so flipping one bit there leaves the size true
             // and only the check wrong.
             damaged[damaged.size() - 8] = char(damaged[damaged.size() - 8] ^ 1);
             return damaged;
         }()},
        {"not gzip", text},
    };
    for (const auto &[what, bytes] : broken) {
        // For "cut short", say, this is five less than the whole stream's length: the message
        // counts the bytes that arrived, whatever they would inflate to.
        const QString expected = unreadableBody(bytes.size());
        for (const std::size_t piece : kPieceSizes) {
            const QString table = refusal([&] { rowsFromAnswer({bytes, true}, piece); });
            QVERIFY2(table == expected, qPrintable(QString::fromUtf8(what) + ": " + table));
            Recorder read;
            const QString lines = refusal([&] { readValueRanges({bytes, true}, read, piece); });
            QVERIFY2(lines == expected, qPrintable(QString::fromUtf8(what) + ": " + lines));
        }
    }
    // The error must carry the status the answer came with, here 206 in place of the default, and
    // say that the request may have been applied.
    try {
        rowsFromAnswer({stream + "x", true, 206});
        // Needed because the checks stand in the handler: without it, a body read without
        // complaint would pass.
        QFAIL("a body with bytes after its stream was read");
    } catch (const SheetsError &e) {
        QCOMPARE(e.httpStatus(), 206);
        QVERIFY(e.maybeApplied());
    }
}

void ValueAnswersTest::aStreamBeyondItsTrailerOrTheLimitIsStopped()
{
    // Zeros compress to very little, so streams that inflate to many mebibytes stay small. The
    // second argument of gzipped repeats this block.
    const QByteArray mebibyte(1 << 20, '\0');
    // A stream that makes 8 MiB while its trailer says 1000 bytes: refused at the piece that goes
    // past them, long before the stream's end.
    const QByteArray bomb = withTrailerSize(gzipped(mebibyte, 8), 1000);
    AnswerPieces pieces(std::string_view(bomb.constData(), std::size_t(bomb.size())), true, 256);
    // read() gets a bare pointer and cannot know the room behind it, so the buffer must hold a
    // whole piece of the size given above.
    QByteArray piece(256, Qt::Uninitialized);
    std::size_t made = 0;
    std::optional<std::size_t> n;
    // The loop ends on two different results: 0 bytes is the regular end of the text, no value is
    // a refusal. The check after it tells them apart.
    while ((n = pieces.read(piece.data())) && *n > 0)
        made += *n;
    QVERIFY(!n);
    QCOMPARE(made, std::size_t(768)); // three whole pieces; the fourth went past 1000
    // A refusal is final: reading on gives no further bytes, also when inflating ahead.
    QVERIFY(!pieces.read(piece.data()));
    // Inflated ahead, a piece of the inflater's own size goes past them: no byte is given.
    AnswerPieces ahead(std::string_view(bomb.constData(), std::size_t(bomb.size())), true, 256,
                       AnswerPieces::Inflate::Ahead);
    QVERIFY(!ahead.read(piece.data()));
    QVERIFY(!ahead.read(piece.data()));

    // One stream beyond the limit, its trailer true (modulo 2^32): refused before any byte is made.
    const qsizetype beyond = qsizetype(AnswerPieces::kLargest >> 20) + 1;
    // The limit in whole mebibytes plus one, which lies beyond it even if the limit is not a whole
    // number of them.
    const QByteArray large = gzipped(mebibyte, int(beyond));
    AnswerPieces tooLarge(std::string_view(large.constData(), std::size_t(large.size())), true);
    // A caller that reserves room by the hint sets nothing aside for a body that will be refused.
    QCOMPARE(tooLarge.sizeHint(), std::size_t(0));
    QByteArray room(qsizetype(tooLarge.pieceBytes()), Qt::Uninitialized);
    QVERIFY(!tooLarge.read(room.data()));
    QCOMPARE(refusal([&] { rowsFromAnswer({large, true}); }), unreadableBody(large.size()));

    // At the limit's side of it, a stream is read whole.
    const QByteArray fits = gzipped(mebibyte, 3);
    const std::optional<QByteArray> whole = gunzip(fits);
    QVERIFY(whole);
    // Size and number of zeros together prove the content, with no second 3 MiB text to compare
    // with.
    QCOMPARE(whole->size(), 3 * mebibyte.size());
    QCOMPARE(whole->count('\0'), whole->size());
}

void ValueAnswersTest::nestingIsBoundedWithoutRecursion()
{
    // A depth of 3 gives {"range":[[[]]],"values":...}. The brackets always match, so depth alone
    // can cause a refusal, and "values" comes after them, so the reader must find its way back to
    // the top level.
    const auto nested = [](int depth) {
        return R"({"range":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + R"(,"values":[["no"],["1"]]})";
    };
    // The answer itself is two levels deep, the member's value the rest.
    const std::optional<RowTable> read = rowsFromValueRange(nested(1000).toStdString());
    QVERIFY(read);
    // Row 0 is the first line after the header, so the names in the header are no row of their
    // own.
    QCOMPARE(read->value(0, "no"), std::optional<std::string_view>("1"));
    // 1025 lies just past the bound, while a million levels would exhaust the stack of a reader
    // that called itself for each one.
    for (const int depth : {1025, 1000000})
        QCOMPARE(refusal([&] { rowsFromValueRange(nested(depth).toStdString()); }), kUnreadable);
}

// Runs the tests under a QCoreApplication, without a display. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(ValueAnswersTest)
#include "tst_value_answers.moc"
