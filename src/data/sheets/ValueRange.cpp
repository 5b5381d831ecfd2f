#include "data/sheets/ValueRange.h"

#include "data/NumberText.h"
#include "data/sheets/SheetsError.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kawero {

namespace {

[[noreturn]] void unexpected(const char *what)
{
    throw SheetsError(QStringLiteral("the spreadsheet service sent %1").arg(QLatin1String(what)));
}

[[noreturn]] void unreadable()
{
    unexpected("an unreadable answer");
}

// Containers nested deeper than this are refused.
constexpr std::size_t kMostDepth = 1024;

// The bytes a text holds as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[std::size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

// The first byte from i on (before end) that a text does not hold as it is; end when there is
// none. Eight bytes are looked at together while they can be.
std::size_t plainUntil(const char *bytes, std::size_t i, std::size_t end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const auto anyZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    for (; i + 8 <= end; i += 8) {
        std::uint64_t v = 0;
        std::memcpy(&v, bytes + i, 8);
        // A quote, a backslash, a control character, or a byte of a multi-byte character.
        const std::uint64_t special = anyZero(v ^ (kOnes * '"')) | anyZero(v ^ (kOnes * '\\'))
            | ((v - kOnes * 0x20) & ~v & kHighs) | (v & kHighs);
        if (special)
            break;
    }
    while (i < end && kPlain[static_cast<unsigned char>(bytes[i])])
        ++i;
    return i;
}

constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a value may start with c (a byte peek() gave, or -1).
constexpr bool startsValue(int c)
{
    return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
}

constexpr bool inNumber(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// How many bytes the UTF-8 sequence starting at s holds (s has at least that many bytes), or 0
// when it is not a valid one: no overlong form, no surrogate, nothing beyond U+10FFFF.
std::size_t utf8Length(const unsigned char *s, std::size_t available)
{
    const unsigned char lead = s[0];
    const auto follows = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF)
        return available >= 2 && follows(s[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (available < 3 || !follows(s[1]) || !follows(s[2]))
            return 0;
        if ((lead == 0xE0 && s[1] < 0xA0) || (lead == 0xED && s[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (available < 4 || !follows(s[1]) || !follows(s[2]) || !follows(s[3]))
            return 0;
        if ((lead == 0xF0 && s[1] < 0x90) || (lead == 0xF4 && s[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// How many bytes a sequence with this lead byte takes, for knowing how many to have at hand.
std::size_t utf8Wanted(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The four hex digits at s as a code unit, or -1.
int codeUnit(std::string_view s)
{
    if (s.size() < 4)
        return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hexDigit(s[std::size_t(i)]);
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

void appendUtf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The text of a string's inner bytes (valid UTF-8, each backslash followed by one more byte) with
// its escapes resolved, into out.
void unescape(std::string_view inner, std::string &out)
{
    out.clear();
    std::size_t k = 0;
    while (k < inner.size()) {
        const std::size_t slash = inner.find('\\', k);
        if (slash == std::string_view::npos) {
            out.append(inner.substr(k));
            break;
        }
        out.append(inner.substr(k, slash - k));
        const char e = inner[slash + 1];
        k = slash + 2;
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            const int unit = codeUnit(inner.substr(k));
            if (unit < 0)
                unreadable();
            k += 4;
            std::uint32_t cp = std::uint32_t(unit);
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                unreadable(); // a low surrogate alone
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate takes the low one that must follow it.
                if (inner.substr(k, 2) != "\\u")
                    unreadable();
                const int low = codeUnit(inner.substr(k + 2));
                if (low < 0xDC00 || low > 0xDFFF)
                    unreadable();
                k += 6;
                cp = 0x10000 + ((std::uint32_t(unit) - 0xD800) << 10) + (std::uint32_t(low) - 0xDC00);
            }
            appendUtf8(out, cp);
            break;
        }
        default:
            unreadable();
        }
    }
}

// A number's text as a cell holds it: whole numbers that fit 64 bits as their digits, other
// numbers as the double they make, in its shortest form (written into scratch). Refuses a token
// that is no JSON number, and one too large for a double.
std::string_view numberText(std::string_view token, std::string &scratch)
{
    std::size_t i = 0;
    const std::size_t n = token.size();
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < n && isDigit(token[i]))
            ++i;
        return i - from;
    };
    const bool negative = i < n && token[i] == '-';
    if (negative)
        ++i;
    if (i < n && token[i] == '0')
        ++i;
    else if (i == n || !isDigit(token[i]) || digits() == 0)
        unreadable();
    const std::size_t pointAt = i;
    bool whole = true;
    if (i < n && token[i] == '.') {
        ++i;
        if (digits() == 0)
            unreadable();
        whole = false;
    }
    const std::size_t exponentAt = i;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (digits() == 0)
            unreadable();
        whole = false;
    }
    if (i != n)
        unreadable();

    const char *first = token.data();
    const char *last = token.data() + n;
    if (whole) {
        // Up to 18 digits always fit: the token is the text, but for "-0".
        if (n - (negative ? 1 : 0) <= 18)
            return n == 2 && negative && token[1] == '0' ? std::string_view("0") : token;
        std::int64_t signedValue = 0;
        if (const auto [end, error] = std::from_chars(first, last, signedValue); error == std::errc() && end == last)
            return signedValue == 0 ? std::string_view("0") : token; // "-0" is 0
        std::uint64_t unsignedValue = 0;
        if (const auto [end, error] = std::from_chars(first, last, unsignedValue); error == std::errc() && end == last)
            return token;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is refused. The number's decimal
        // magnitude tells which: where its first significant digit stands, moved by its exponent.
        std::int64_t magnitude = 0;
        const std::string_view intPart = token.substr(negative ? 1 : 0, pointAt - (negative ? 1 : 0));
        if (intPart != "0") {
            magnitude = std::int64_t(intPart.size()) - 1;
        } else {
            const std::size_t fraction = pointAt + 1;
            const std::size_t significant = token.find_first_not_of('0', fraction);
            magnitude = -std::int64_t(significant - fraction) - 1;
        }
        if (exponentAt < n) {
            std::size_t e = exponentAt + 1;
            const bool down = token[e] == '-';
            if (token[e] == '+' || token[e] == '-')
                ++e;
            std::int64_t exponent = 0;
            for (; e < n && exponent < 100000; ++e)
                exponent = exponent * 10 + (token[e] - '0');
            magnitude += down ? -exponent : exponent;
        }
        if (magnitude >= 0)
            unreadable();
        value = negative ? -0.0 : 0.0;
    } else if (error != std::errc() || end != last) {
        unreadable();
    }
    scratch = numbers::shortestUtf8(value);
    return scratch;
}

// A strict reader of one JSON document, token by token, from a window over the answer's pieces.
// A token is read where it lies in the window; one that runs past the window's end keeps the window
// from its start and takes the next piece after it, so the window grows only to the longest token.
class Pull {
public:
    Pull(const AnswerBody &answer, std::size_t pieceBytes)
        : pieces_(std::string_view(answer.bytes.constData(), std::size_t(answer.bytes.size())), answer.gzipped,
                  pieceBytes, AnswerPieces::Inflate::Ahead)
        , status_(answer.status)
        , bodyBytes_(answer.bytes.size())
        , capacity_(2 * pieces_.pieceBytes())
        , window_(new char[capacity_])
    {
    }

    std::size_t sizeHint() const { return pieces_.sizeHint(); }

    // The next byte that is not white space, not taken; -1 at the end of the answer.
    int peek()
    {
        for (;;) {
            while (pos_ < end_ && isSpace(window_[pos_]))
                ++pos_;
            if (pos_ < end_)
                return static_cast<unsigned char>(window_[pos_]);
            std::size_t from = pos_;
            if (!more(from))
                return -1;
        }
    }
    // Takes the byte peek() gave.
    void take() { ++pos_; }
    // Takes c, which must come next.
    void expect(char c)
    {
        if (peek() != static_cast<unsigned char>(c))
            unreadable();
        take();
    }

    // The text of the string that comes next (peek() gave '"'), its escapes resolved. It lives until
    // the next call.
    std::string_view string()
    {
        std::size_t start = pos_;
        std::size_t i = pos_ + 1;
        bool escaped = false;
        for (;;) {
            i = plainUntil(window_.get(), i, end_);
            if (i == end_) {
                const std::size_t at = i - start;
                if (!more(start))
                    unreadable();
                i = start + at;
                continue;
            }
            const auto c = static_cast<unsigned char>(window_[i]);
            if (c == '"')
                break;
            if (c < 0x20)
                unreadable();
            const std::size_t wanted = c == '\\' ? 2 : utf8Wanted(c);
            if (end_ - i < wanted && !done_) {
                const std::size_t at = i - start;
                more(start);
                i = start + at;
                continue;
            }
            if (end_ - i < wanted)
                unreadable();
            if (c == '\\') {
                escaped = true;
                i += 2; // the escape is checked when it is resolved
                continue;
            }
            const std::size_t length = utf8Length(reinterpret_cast<const unsigned char *>(window_.get() + i), end_ - i);
            if (length == 0)
                unreadable();
            i += length;
        }
        pos_ = i + 1;
        const std::string_view inner(window_.get() + start + 1, i - start - 1);
        if (!escaped)
            return inner;
        unescape(inner, scratch_);
        return scratch_;
    }

    // The bytes of the number that comes next (peek() gave '-' or a digit), unchecked.
    std::string_view numberToken()
    {
        std::size_t start = pos_;
        std::size_t i = pos_;
        for (;;) {
            while (i < end_ && inNumber(window_[i]))
                ++i;
            if (i < end_)
                break;
            const std::size_t at = i - start;
            const bool came = more(start);
            i = start + at;
            if (!came)
                break;
        }
        pos_ = i;
        return std::string_view(window_.get() + start, i - start);
    }

    // Takes word ("true", "false", "null"), which must come next.
    void literal(std::string_view word)
    {
        std::size_t start = pos_;
        while (end_ - start < word.size()) {
            if (!more(start))
                unreadable();
        }
        if (std::string_view(window_.get() + start, word.size()) != word)
            unreadable();
        pos_ = start + word.size();
    }

    // A cell's text: the value that comes next, which must not be a list or an object.
    std::string_view cell()
    {
        switch (peek()) {
        case '"': {
            // Most cells are short plain texts that lie whole in the window.
            const std::size_t i = plainUntil(window_.get(), pos_ + 1, end_);
            if (i < end_ && window_[i] == '"') {
                const std::string_view text(window_.get() + pos_ + 1, i - pos_ - 1);
                pos_ = i + 1;
                return text;
            }
            return string();
        }
        case 't':
            literal("true");
            return "true";
        case 'f':
            literal("false");
            return "false";
        case 'n':
            literal("null");
            return {};
        case '[':
        case '{':
            unexpected("a cell that is not a value");
        case '-':
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            return numberText(numberToken(), numberScratch_);
        default:
            unreadable();
        }
    }

    // Takes the value that comes next, of any nesting up to kMostDepth, checking it as strictly as
    // any other.
    void skipValue()
    {
        std::vector<char> closers; // what closes each container the value is inside of
        for (;;) {
            // A value comes next.
            const int c = peek();
            if (c == '{' || c == '[') {
                take();
                if (closers.size() == kMostDepth)
                    unreadable();
                closers.push_back(c == '{' ? '}' : ']');
                if (peek() == static_cast<unsigned char>(closers.back())) {
                    take();
                    closers.pop_back();
                } else {
                    if (c == '{')
                        memberName();
                    continue;
                }
            } else {
                cell();
            }
            // After a value: the container it is in goes on or closes.
            while (!closers.empty()) {
                const int after = peek();
                if (after == ',') {
                    take();
                    if (closers.back() == '}')
                        memberName();
                    break;
                }
                if (after != static_cast<unsigned char>(closers.back()))
                    unreadable();
                take();
                closers.pop_back();
            }
            if (closers.empty())
                return;
        }
    }

    // A member's name and its colon; the name lives until the next call.
    std::string_view memberName()
    {
        if (peek() != '"')
            unreadable();
        name_.assign(string()); // kept: the window may move on before the name is looked at
        expect(':');
        return name_;
    }

    // Nothing but white space is left.
    void expectEnd()
    {
        if (peek() != -1)
            unreadable();
    }

private:
    // Takes the next piece into the window after the bytes it holds. When there is no room for it,
    // the bytes from keep (the reading position or before) on move to the window's start, with the
    // reading position, and keep follows them; the window doubles when they fill half of it. False
    // at the end of the answer.
    bool more(std::size_t &keep)
    {
        if (done_)
            return false;
        const std::size_t piece = pieces_.pieceBytes();
        if (capacity_ - end_ < piece) {
            std::memmove(window_.get(), window_.get() + keep, end_ - keep);
            end_ -= keep;
            pos_ -= keep;
            keep = 0;
            if (capacity_ - end_ < piece || end_ > capacity_ / 2) {
                const std::size_t grown = std::max(2 * capacity_, end_ + piece);
                std::unique_ptr<char[]> wider(new char[grown]);
                std::memcpy(wider.get(), window_.get(), end_);
                window_ = std::move(wider);
                capacity_ = grown;
            }
        }
        const std::optional<std::size_t> read = pieces_.read(window_.get() + end_);
        if (!read)
            throw SheetsError(QStringLiteral("the spreadsheet service sent an unreadable answer (HTTP %1, %2 bytes)")
                                  .arg(status_)
                                  .arg(bodyBytes_),
                              status_, true);
        end_ += *read;
        done_ = *read == 0;
        return !done_;
    }

    AnswerPieces pieces_;
    int status_;
    qsizetype bodyBytes_;
    std::size_t capacity_;
    std::unique_ptr<char[]> window_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool done_ = false;
    std::string scratch_;       // a string's text with its escapes resolved
    std::string numberScratch_; // a number's shortest form
    std::string name_;          // the last member name
};

// Takes the opening bracket ('[' or '{') of the value that comes next; true when it closes at once
// (an empty array or object). notIt: what an answer says whose next value is of another kind.
bool opens(Pull &pull, int bracket, const char *notIt)
{
    const int open = pull.peek();
    if (!startsValue(open))
        unreadable();
    if (open != bracket)
        unexpected(notIt);
    pull.take();
    if (pull.peek() != (bracket == '[' ? ']' : '}'))
        return false;
    pull.take();
    return true;
}

// Takes what follows an element of an array or a member of an object: true at the close, false
// at the comma before the next one.
bool closes(Pull &pull, int close)
{
    const int after = pull.peek();
    pull.take();
    if (after == close)
        return true;
    if (after != ',')
        unreadable();
    return false;
}

// The lines of a ValueRange's "values" (which comes next): line() at each, then cell(text) for
// each of its cells.
template <class Line, class Cell>
void readLines(Pull &pull, Line line, Cell cell)
{
    if (opens(pull, '[', "values that are not rows"))
        return;
    do {
        const bool empty = opens(pull, '[', "values that are not rows");
        line();
        if (!empty) {
            do
                cell(pull.cell());
            while (!closes(pull, ']'));
        }
    } while (!closes(pull, ']'));
}

// Calls member(name) for each member of the object that comes next; member reads or skips the
// value. notObject: what an answer says whose next value is no object.
template <class Member>
void readObject(Pull &pull, const char *notObject, Member member)
{
    if (opens(pull, '{', notObject))
        return;
    do
        member(pull.memberName());
    while (!closes(pull, '}'));
}

// The lines of one ValueRange object that comes next; members other than "values" are skipped.
template <class Line, class Cell>
void readRange(Pull &pull, Line line, Cell cell)
{
    bool sawValues = false;
    readObject(pull, "an unexpected range", [&](std::string_view name) {
        if (name != "values") {
            pull.skipValue(); // "range", "majorDimension"
            return;
        }
        if (sawValues)
            unexpected("an unexpected range");
        sawValues = true;
        readLines(pull, line, cell);
    });
}

// The rows of a values answer, built up to the table's last step, or none when the range has fewer
// than two rows. The answer is let go when this returns.
std::optional<RowTable::Builder> readValueRange(AnswerBody answer, std::size_t pieceBytes)
{
    Pull pull(answer, pieceBytes);
    // A compact answer's text is longer than the table's: room that is never written costs no memory.
    RowTable::Builder builder;
    builder.reserve(pull.sizeHint());
    int rows = 0;
    readRange(
        pull,
        [&] {
            if (rows++ > 0)
                builder.startRow();
        },
        [&](std::string_view text) { builder.addCell(text); });
    pull.expectEnd();
    if (rows < 2)
        return std::nullopt;
    return builder;
}

} // namespace

std::optional<RowTable> rowsFromAnswer(AnswerBody answer, std::size_t pieceBytes)
{
    std::optional<RowTable::Builder> builder = readValueRange(std::move(answer), pieceBytes);
    if (!builder)
        return std::nullopt;
    RowTable table = builder->finish();
    if (table.columnCount() == 0)
        return RowTable();
    return table;
}

std::optional<RowTable> rowsFromValueRange(std::string_view body, std::size_t pieceBytes)
{
    return rowsFromAnswer({QByteArray(body.data(), qsizetype(body.size())), false}, pieceBytes);
}

void readValueRanges(AnswerBody answer, ValueRangesReader &reader, std::size_t pieceBytes)
{
    Pull pull(answer, pieceBytes);
    reader.answerSize(pull.sizeHint());
    bool sawRanges = false;
    readObject(pull, "an unexpected answer to a batch read", [&](std::string_view name) {
        if (name != "valueRanges") {
            pull.skipValue(); // "spreadsheetId"
            return;
        }
        // A second list of ranges: refused as such, where a value stands.
        if (sawRanges && startsValue(pull.peek()))
            unexpected("an unexpected answer to a batch read");
        sawRanges = true;
        if (opens(pull, '[', "an unexpected answer to a batch read"))
            return;
        do {
            if (!startsValue(pull.peek()))
                unreadable();
            if (pull.peek() != '{')
                unexpected("an unexpected range");
            reader.range();
            readRange(
                pull, [&] { reader.line(); }, [&](std::string_view text) { reader.cell(text); });
        } while (!closes(pull, ']'));
    });
    pull.expectEnd();
}

} // namespace kawero
