/*
 * Builds a one-sheet .xlsx file in two stages, so that cells need not stay in memory. While the
 * caller adds texts, they are numbered in a table of distinct strings and finished rows go as XML,
 * holding only those numbers, to a scratch file. At close the package is assembled: small fixed
 * parts, then the strings, then the worksheet, whose opening needs the extent and widths known
 * only by then, with the scratch bytes copied in between. The worksheet must be added first and
 * rows must not go back up. The first failure is kept and stops all later calls.
 */
#include "app/features/dashboard/cloud/export/XlsxWorkbook.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kawero {

namespace {

// These two are counts: the last row is 1048575 and the last column 16383 when counted from 0.
// That column is named XFD, so a column name has at most three letters, which appendCell() relies
// on for its buffer.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qsizetype kMaxTextUnits = 32767; // a cell's limit, in UTF-16 units
// Compared with utf16Length(), so it counts UTF-16 units, not bytes.
constexpr qsizetype kMaxSheetName = 31;
constexpr double kMaxWidth = 255;
constexpr std::size_t kPiece = 1 << 16; // bytes gathered before they are written or deflated
constexpr std::uint64_t kZipLimit = 0xffffffffu; // beyond it an archive needs ZIP64

// Reads errno, so it has to be called before another system call can change it. Passing both
// values to one arg() call keeps a "%2" inside a path from being taken for a placeholder.
QString systemError(const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// Repeats short writes until the whole buffer is out; a size of 0 succeeds without a call. A
// failure leaves errno set for systemError().
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno. EIO stands in, so that the message does not show
            // the reason of some earlier call.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Like writeAll(), but at a given place and without moving the descriptor's own position, so that
// sequential writing goes on afterwards where it stopped.
bool pwriteAll(int fd, const char *data, std::size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
        at += n;
    }
    return true;
}

void appendNumber(std::string &out, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits. to_chars() ignores the locale, so no grouping marks
    // can get into the XML, and adds no terminator, hence the length taken from its end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, std::size_t(end - digits));
}

// A cell's name, such as "A1" or "AB12".
void appendCell(std::string &out, int row, int column)
{
    char letters[4];
    int n = 0;
    // Column letters are base 26 without a zero, which is why 1 is taken off before each division.
    // Column 27 gives c = 28: 27 % 26 = 1 is 'B', then c = 1 gives 'A'. The letters come out last
    // first and are turned round below, giving "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
    appendNumber(out, std::uint64_t(row) + 1);
}

void appendRange(std::string &out, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    appendCell(out, firstRow, firstColumn);
    // A single cell is written as "A1", not "A1:A1".
    if (firstRow != lastRow || firstColumn != lastColumn) {
        out += ':';
        appendCell(out, lastRow, lastColumn);
    }
}

// Appends the lowest bytes of value, least significant first, as ZIP records need whatever the
// machine's own order: 0x04034b50 in 4 bytes becomes 50 4b 03 04.
void appendLittleEndian(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xff);
}

// The length of a UTF-8 text in UTF-16 units, or -1 when it is not UTF-8.
qsizetype utf16Length(const char *text, std::size_t size)
{
    // Decodes each sequence strictly instead of just counting lead bytes, because setText() and
    // addWorksheet() use the result both as a length and as the test for valid UTF-8.
    qsizetype units = 0;
    for (std::size_t i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            ++units;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t point = 0;
        // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
        // Continuation bytes and anything above 0xf4 fall through to the refusal.
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
            point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            point = lead & 0x07;
        } else {
            return -1;
        }
        // size - i counts the lead byte too, so a sequence with extra continuation bytes needs
        // more than extra bytes left. This keeps the loop below inside the text.
        if (size - i <= extra)
            return -1;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return -1;
            point = (point << 6) | (next & 0x3f);
        }
        // Refuses overlong forms, surrogates and points above U+10FFFF. Two-byte sequences need no
        // test here, since a lead from 0xc2 up already gives at least U+0080.
        if ((extra == 2 && (point < 0x800 || (point >= 0xd800 && point <= 0xdfff)))
            || (extra == 3 && (point < 0x10000 || point > 0x10ffff)))
            return -1;
        // A four-byte sequence lies above U+FFFF and takes a surrogate pair in UTF-16. Thus "é" is
        // 2 bytes and 1 unit, an emoji of 4 bytes is 2 units.
        units += extra == 3 ? 2 : 1;
        i += extra + 1;
    }
    return units;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A cell's text as the content of an element. Characters XML does not allow are written as
// _xHHHH_, the spreadsheet programs' own escape, and a text that holds such a sequence has its
// underscore escaped ("_x005F_") so it reads back as written. A carriage return is a character
// reference: XML readers turn a literal one into a line feed.
void appendText(std::string &out, const char *text, std::size_t size)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '\r':
            out += "&#13;";
            continue;
        case '\t':
        case '\n':
            out += char(c);
            continue;
        case '_':
            // The length test comes first so that text[i + 6] exists. Only the underscore is
            // consumed: "_x000D_" becomes "_x005F_x000D_", and its closing underscore is examined
            // in turn, as it may open the next such sequence.
            if (size - i > 6 && text[i + 1] == 'x' && isHexDigit(text[i + 2]) && isHexDigit(text[i + 3])
                && isHexDigit(text[i + 4]) && isHexDigit(text[i + 5]) && text[i + 6] == '_') {
                out += "_x005F_";
                continue;
            }
            break;
        case 0xef: // U+FFFE and U+FFFF are not XML characters either
            // The two characters are EF BF BE and EF BF BF in UTF-8; the mask drops the one bit in
            // which their last bytes differ. The loop's own step skips the lead byte, the 2 below
            // skips the rest.
            if (size - i > 2 && static_cast<unsigned char>(text[i + 1]) == 0xbf
                && (static_cast<unsigned char>(text[i + 2]) & 0xfe) == 0xbe) {
                out += static_cast<unsigned char>(text[i + 2]) == 0xbe ? "_xFFFE_" : "_xFFFF_";
                i += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // Tab, line feed and carriage return were dealt with above, so these are the control
        // characters XML 1.0 forbids. Byte 0x0b becomes "_x000B_".
        if (c < 0x20) {
            out += "_x00";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
            out += '_';
            continue;
        }
        out += char(c);
    }
}

// For values between double quotes, hence the escaped quote. Control characters are not handled
// here: addWorksheet() refuses them in the sheet name, the one value passed in.
void appendAttribute(std::string &out, const QByteArray &value)
{
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::uint64_t hashOf(const char *data, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    // Texts keeps only the low bits of the hash as a slot index, so the high bits are folded into
    // them.
    return hash ^ (hash >> 29);
}

// A ZIP archive written front to back into a file: each entry deflated as its bytes come, its local
// header completed once its size and checksum are known, then the central directory.
class Zip {
public:
    // The descriptor is borrowed: the caller opens and closes it. It must stand at the start of an
    // empty file, because entry offsets are counted from 0 as bytes are produced.
    explicit Zip(int fd)
        : fd_(fd)
        , deflated_(kPiece)
    {
    }
    ~Zip()
    {
        // An entry abandoned after a failure still holds zlib's memory. After end() the flag is
        // off, so the stream is not ended twice.
        if (deflating_)
            deflateEnd(&z_);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    // Starts an entry. Each begin() must be matched by end() before the next one, since there is a
    // single deflate stream and a single current entry.
    bool begin(const char *name)
    {
        // written_ includes bytes still waiting in out_, so it is where this header will stand in
        // the file even if nothing has been flushed yet.
        current_ = Entry{name, std::uint32_t(crc32(0, nullptr, 0)), 0, 0, written_};
        // Negative window bits ask for a raw deflate stream. ZIP keeps its own checksum and sizes
        // and has no place for zlib's header and trailer.
        if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return fail(QStringLiteral("zlib could not start deflating"));
        deflating_ = true;
        std::string header;
        appendLittleEndian(header, 0x04034b50, 4);
        appendLittleEndian(header, 20, 2); // version needed: deflate
        appendLittleEndian(header, 0, 2); // flags
        appendLittleEndian(header, Z_DEFLATED, 2);
        appendLittleEndian(header, kTime, 2);
        appendLittleEndian(header, kDate, 2);
        appendLittleEndian(header, 0, 12); // checksum and sizes, completed by end()
        appendLittleEndian(header, std::uint32_t(current_.name.size()), 2);
        appendLittleEndian(header, 0, 2); // extra field
        header += current_.name;
        return put(header.data(), header.size());
    }

    // Adds data to the current entry.
    bool add(const char *data, std::size_t size)
    {
        // The checksum and size in a ZIP header are those of the data before compression, so they
        // are taken here, ahead of deflating.
        current_.crc = std::uint32_t(crc32_z(current_.crc, reinterpret_cast<const Bytef *>(data), size));
        current_.size += size;
        // zlib does not write to its input, so casting const away is harmless. Its input count is
        // a uInt, so one call must not bring more than that holds; the long parts arrive in
        // pieces.
        z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z_.avail_in = uInt(size);
        return deflateSome(Z_NO_FLUSH);
    }

    // Adds text to the current entry once it holds a piece, or whatever it holds when all is set;
    // text is emptied.
    bool add(std::string &text, bool all = false)
    {
        if (text.empty() || (!all && text.size() < kPiece))
            return true;
        // deflateSome() returns success only once zlib has taken the input in, so the text can be
        // emptied straight after. Its storage is kept for the next piece.
        const bool ok = add(text.data(), text.size());
        text.clear();
        return ok;
    }

    // Closes the current entry. The deflate stream is finished first because only then is the
    // compressed size final, and it is released on failure too.
    bool end()
    {
        z_.avail_in = 0;
        const bool ok = deflateSome(Z_FINISH);
        deflateEnd(&z_);
        deflating_ = false;
        if (!ok)
            return false;
        // The sizes and offset are stored in 4-byte fields, so larger values have to be refused
        // before they are cut down to 32 bits below.
        if (current_.size > kZipLimit || current_.compressed > kZipLimit || current_.offset > kZipLimit)
            return fail(QStringLiteral("%1 needs ZIP64, which this writer does not write")
                            .arg(QString::fromStdString(current_.name)));
        std::string known;
        appendLittleEndian(known, current_.crc, 4);
        appendLittleEndian(known, std::uint32_t(current_.compressed), 4);
        appendLittleEndian(known, std::uint32_t(current_.size), 4);
        // The local header may still be in out_. Patching the file before it gets there would be
        // undone, as the later sequential write would put the zeros back over the patch.
        if (!flush())
            return false;
        // In a local header 14 bytes precede the checksum: 4 of signature and 2 each of version,
        // flags, method, time and date. Checksum, compressed size and size then follow in the
        // order gathered in known.
        if (!pwriteAll(fd_, known.data(), known.size(), off_t(current_.offset + 14)))
            return fail(systemError(QStringLiteral("cannot complete the header of ")
                                    + QString::fromStdString(current_.name)));
        entries_.push_back(std::move(current_));
        return true;
    }

    // Writes the central directory and the end of the archive.
    bool finish()
    {
        // Must run after the last end(): the directory starts where the entries stop, and each of
        // its records repeats the checksum, sizes and offset that end() settled.
        const std::uint64_t directory = written_;
        for (const Entry &entry : entries_) {
            std::string record;
            appendLittleEndian(record, 0x02014b50, 4);
            appendLittleEndian(record, 20, 2); // made by
            appendLittleEndian(record, 20, 2); // needed
            appendLittleEndian(record, 0, 2);
            appendLittleEndian(record, Z_DEFLATED, 2);
            appendLittleEndian(record, kTime, 2);
            appendLittleEndian(record, kDate, 2);
            appendLittleEndian(record, entry.crc, 4);
            appendLittleEndian(record, std::uint32_t(entry.compressed), 4);
            appendLittleEndian(record, std::uint32_t(entry.size), 4);
            appendLittleEndian(record, std::uint32_t(entry.name.size()), 2);
            appendLittleEndian(record, 0, 12); // extra, comment, disk, attributes
            appendLittleEndian(record, std::uint32_t(entry.offset), 4);
            record += entry.name;
            if (!put(record.data(), record.size()))
                return false;
        }
        const std::uint64_t directorySize = written_ - directory;
        if (directory + directorySize > kZipLimit)
            return fail(QStringLiteral("the archive needs ZIP64, which this writer does not write"));
        std::string tail;
        appendLittleEndian(tail, 0x06054b50, 4);
        appendLittleEndian(tail, 0, 4); // disks
        // Written twice because the format has one count for this disk and one for the whole
        // archive, which are the same in a single-file archive.
        appendLittleEndian(tail, std::uint32_t(entries_.size()), 2);
        appendLittleEndian(tail, std::uint32_t(entries_.size()), 2);
        appendLittleEndian(tail, std::uint32_t(directorySize), 4);
        appendLittleEndian(tail, std::uint32_t(directory), 4);
        appendLittleEndian(tail, 0, 2); // comment
        // The last bytes rarely fill a piece, so they need this flush; without it they would be
        // lost with the buffer.
        return put(tail.data(), tail.size()) && flush();
    }

    QString error() const { return error_; }

private:
    // Every entry is dated 1 January 1980, 00:00: the same records give the same bytes.
    static constexpr std::uint32_t kTime = 0;
    // DOS date: the day in the low 5 bits, the month in the next 4, years since 1980 above. Month
    // 1 and day 1 give 33.
    static constexpr std::uint32_t kDate = (1 << 5) | 1;

    // The sizes and the offset are 64 bits wide so that passing the 32-bit limit can be noticed in
    // end() instead of wrapping round.
    struct Entry {
        std::string name;
        std::uint32_t crc;
        std::uint64_t size;
        std::uint64_t compressed;
        std::uint64_t offset;
    };

    bool fail(const QString &why)
    {
        error_ = why;
        return false;
    }

    // Runs zlib on the pending input, emptying its output into put() each time round. A completely
    // filled buffer means more may be waiting, so it goes on; with Z_FINISH it also goes on until
    // the end of the stream.
    bool deflateSome(int mode)
    {
        int status = Z_OK;
        do {
            z_.next_out = reinterpret_cast<Bytef *>(deflated_.data());
            z_.avail_out = uInt(deflated_.size());
            status = deflate(&z_, mode);
            // Z_BUF_ERROR is not a failure here. It comes when the previous round ended exactly at
            // a full buffer with nothing left over: this round then produces 0 bytes and the loop
            // ends.
            if (status == Z_STREAM_ERROR)
                return fail(QStringLiteral("zlib failed while deflating"));
            const std::size_t produced = deflated_.size() - z_.avail_out;
            current_.compressed += produced;
            if (!put(deflated_.data(), produced))
                return false;
        } while (z_.avail_out == 0 || (mode == Z_FINISH && status != Z_STREAM_END));
        return true;
    }

    // The one way bytes join the sequential output, which keeps written_ in step with the file.
    // They are gathered until a piece is full to save system calls.
    bool put(const char *data, std::size_t size)
    {
        out_.append(data, size);
        written_ += size;
        return out_.size() < kPiece || flush();
    }

    bool flush()
    {
        if (!writeAll(fd_, out_.data(), out_.size()))
            return fail(systemError(QStringLiteral("cannot write the workbook")));
        out_.clear();
        return true;
    }

    int fd_;
    // Bytes produced so far, whether already in the file or still in out_.
    std::uint64_t written_ = 0;
    std::string out_;
    std::vector<char> deflated_;
    z_stream z_{};
    bool deflating_ = false;
    Entry current_;
    std::vector<Entry> entries_;
    QString error_;
};

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves both as the namespace of the r: prefix and as the beginning of the relationship types.
constexpr char kRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

} // namespace

// Finds the text by linear probing or appends it at the first free slot. The number it returns is
// also the text's position in the shared strings part, which the cells refer to.
std::uint32_t XlsxWorkbook::Texts::add(const char *data, std::size_t size)
{
    // At least half of the slots stay free, so each probe meets a 0 and ends. The empty table
    // grows at once to 1024 slots, and with 512 texts in it the next call doubles it, as 513 * 2 =
    // 1026.
    if ((std::size_t(count()) + 1) * 2 > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hashOf(data, size) & mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = slots_[at];
        if (slot == 0) {
            arena_.append(data, size);
            ends_.push_back(arena_.size());
            // count() already includes the new text, so the slot gets its number plus one and 0
            // remains the mark of a free slot.
            slots_[at] = count();
            return count() - 1;
        }
        const auto [text, length] = this->at(slot - 1);
        // Different texts can land on the same slot or even share a hash, so the bytes themselves
        // decide.
        if (length == size && std::memcmp(text, data, size) == 0)
            return slot - 1;
    }
}

// i must be below count(). The pointer is good only until the next add(), which may move the
// arena. With "ab" and "cde" stored, ends_ is 2, 5 and at(1) gives 3 bytes from position 2.
std::pair<const char *, std::size_t> XlsxWorkbook::Texts::at(std::uint32_t i) const
{
    const std::uint64_t begin = i == 0 ? 0 : ends_[i - 1];
    return {arena_.data() + begin, std::size_t(ends_[i] - begin)};
}

void XlsxWorkbook::Texts::grow()
{
    // Starting at 1024 and doubling keeps the size a power of two, which lets size - 1 act as the
    // index mask.
    slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), 0);
    const std::size_t mask = slots_.size() - 1;
    // The hashes are not stored, so they are worked out again from the arena. The texts are known
    // to be distinct, so a free slot is enough and nothing is compared. Numbers do not change.
    for (std::uint32_t i = 0; i < count(); ++i) {
        const auto [text, length] = at(i);
        std::size_t slot = hashOf(text, length) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = i + 1;
    }
}

// Swapping with empty containers frees the memory, which clear() on them would keep as capacity.
void XlsxWorkbook::Texts::clear()
{
    std::string().swap(arena_);
    std::vector<std::uint64_t>().swap(ends_);
    std::vector<std::uint32_t>().swap(slots_);
}

// Touches no file: the scratch file is made by addWorksheet(), and path is opened by close().
XlsxWorkbook::XlsxWorkbook(const QString &path, const QString &scratchDir)
    : path_(QFile::encodeName(path))
    , scratchDir_(QFile::encodeName(scratchDir))
{
}

XlsxWorkbook::~XlsxWorkbook()
{
    release();
}

// Can run more than once, as it does when close() fails: the descriptor is set to -1 after closing
// and the containers are simply emptied again. error_ and closed_ stay, since later calls are
// judged by them.
void XlsxWorkbook::release()
{
    if (scratch_ >= 0)
        ::close(scratch_);
    scratch_ = -1;
    std::string().swap(pending_);
    texts_.clear();
    std::vector<Cell>().swap(rowCells_);
    std::vector<Range>().swap(merges_);
    std::vector<std::pair<int, double>>().swap(widths_);
}

bool XlsxWorkbook::fail(const QString &why)
{
    // Only the first reason is kept, as what follows it is usually a consequence. why is already
    // built, so closing the scratch file in release() cannot disturb the system's message in it.
    if (error_.isEmpty())
        error_ = why;
    release();
    return false;
}

bool XlsxWorkbook::usable(const char *call)
{
    // The order matters. After close() the scratch descriptor is -1 as well, so closed_ has to be
    // tested first or the caller would be told that the worksheet was never added.
    if (!error_.isEmpty())
        return false;
    if (closed_)
        return fail(QStringLiteral("%1 after the workbook was closed").arg(QLatin1String(call)));
    if (scratch_ < 0)
        return fail(QStringLiteral("%1 before the worksheet was added").arg(QLatin1String(call)));
    return true;
}

bool XlsxWorkbook::addWorksheet(const char *name)
{
    if (!error_.isEmpty())
        return false;
    if (closed_ || scratch_ >= 0)
        return fail(QStringLiteral("a workbook holds one worksheet"));
    const QByteArray sheetName(name);
    // Gives 0 for a null or empty name and -1 for one that is not UTF-8, so the test for length <
    // 1 refuses both.
    const qsizetype length = utf16Length(sheetName.constData(), std::size_t(sheetName.size()));
    // Testing single bytes is enough for UTF-8, whose longer sequences consist of bytes from 0x80
    // up and cannot match these ASCII characters.
    const bool forbidden = std::any_of(sheetName.begin(), sheetName.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || std::strchr("[]:*?/\\", c) != nullptr;
    });
    if (length < 1 || length > kMaxSheetName || forbidden || sheetName.startsWith('\'') || sheetName.endsWith('\''))
        return fail(QStringLiteral("\"%1\" cannot name a worksheet").arg(QString::fromUtf8(sheetName)));

    // mkostemp() replaces the six X in place, so it needs a writable buffer of its own. O_CLOEXEC
    // keeps child programs from inheriting the descriptor.
    QByteArray scratchPath = scratchDir_ + "/.workbook-sheet-XXXXXX";
    scratch_ = ::mkostemp(scratchPath.data(), O_CLOEXEC);
    if (scratch_ < 0)
        return fail(systemError(QStringLiteral("cannot create a scratch file in ") + QFile::decodeName(scratchDir_)));
    ::unlink(scratchPath.constData());
    sheetName_ = sheetName;
    // flushRow() looks at the size only after a whole row, so pending_ regularly goes somewhat
    // past kPiece. The spare room avoids a reallocation for rows of ordinary length.
    pending_.reserve(kPiece + 4096);
    return true;
}

// Makes row the current one, first sending out the one before it. Staying on the same row does
// nothing, and rows that are jumped over leave no trace in the XML.
bool XlsxWorkbook::startRow(int row)
{
    if (row < row_)
        return fail(QStringLiteral("row %1 is above the current row %2").arg(row + 1).arg(row_ + 1));
    if (row > row_) {
        if (!flushRow())
            return false;
        row_ = row;
    }
    return true;
}

bool XlsxWorkbook::setText(int row, int column, const QByteArray &utf8)
{
    if (!usable("a text"))
        return false;
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return fail(QStringLiteral("cell (%1, %2) is outside a worksheet").arg(row).arg(column));
    // The text is checked in full before startRow(), so a refused cell does not move the current
    // row.
    const qsizetype units = utf16Length(utf8.constData(), std::size_t(utf8.size()));
    if (units < 0)
        return fail(QStringLiteral("the text for row %1, column %2 is not UTF-8").arg(row + 1).arg(column + 1));
    if (units > kMaxTextUnits)
        return fail(QStringLiteral("the text for row %1, column %2 is longer than a cell holds (%3 characters)")
                        .arg(row + 1)
                        .arg(column + 1)
                        .arg(kMaxTextUnits));
    if (!startRow(row))
        return false;
    // The empty cell is recorded rather than skipped, because it has to override a text written
    // earlier into the same cell of this row.
    if (utf8.isEmpty()) {
        rowCells_.push_back({column, kNoText});
        return true;
    }
    // Keeps each new number below kNoText, and the number plus one within the 32 bits of a table
    // slot.
    if (texts_.count() >= kNoText - 1)
        return fail(QStringLiteral("too many distinct texts"));
    rowCells_.push_back({column, texts_.add(utf8.constData(), std::size_t(utf8.size()))});
    return true;
}

// Turns the gathered cells of the current row into one row element in pending_. Sorting is needed
// because a worksheet lists a row's cells from left to right while callers may write them in any
// order.
bool XlsxWorkbook::flushRow()
{
    if (rowCells_.empty())
        return true;
    // The last text written into a cell is the one it keeps.
    std::stable_sort(rowCells_.begin(), rowCells_.end(),
                     [](const Cell &a, const Cell &b) { return a.column < b.column; });
    bool opened = false;
    for (std::size_t i = 0; i < rowCells_.size(); ++i) {
        const Cell &cell = rowCells_[i];
        // The stable sort leaves cells of one column in the order written, so only the last of
        // them counts. Writing "a" to column 2, "b" to column 0 and then an empty text to column 2
        // leaves just "b".
        if ((i + 1 < rowCells_.size() && rowCells_[i + 1].column == cell.column) || cell.text == kNoText)
            continue;
        // The element is opened by the first cell that is really written, so a row whose cells
        // were all emptied again adds nothing.
        if (!opened) {
            pending_ += "<row r=\"";
            appendNumber(pending_, std::uint64_t(row_) + 1);
            pending_ += "\">";
            opened = true;
        }
        pending_ += "<c r=\"";
        appendCell(pending_, row_, cell.column);
        pending_ += "\" t=\"s\"><v>";
        appendNumber(pending_, cell.text);
        pending_ += "</v></c>";
        // Counts cells, not distinct texts, and together with the bounds below covers only cells
        // that hold text. The bounds start at -1, meaning none yet; the last row needs no
        // comparison because rows only go down.
        ++cellCount_;
        firstRow_ = firstRow_ < 0 ? row_ : firstRow_;
        lastRow_ = row_;
        firstColumn_ = firstColumn_ < 0 ? cell.column : std::min(firstColumn_, cell.column);
        lastColumn_ = std::max(lastColumn_, cell.column);
    }
    if (opened)
        pending_ += "</row>";
    rowCells_.clear();
    // pending_ is written out between rows, once it holds at least a piece.
    return pending_.size() < kPiece || flushScratch();
}

bool XlsxWorkbook::flushScratch()
{
    if (!writeAll(scratch_, pending_.data(), pending_.size()))
        return fail(systemError(QStringLiteral("cannot write the worksheet's scratch file")));
    pending_.clear();
    return true;
}

// Only records the range, since merges are written after the cells. The current row does not move,
// so cells above the range can still be filled in.
bool XlsxWorkbook::merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (!usable("a merge"))
        return false;
    // A range of one cell is refused along with reversed and out-of-sheet ones. Checking the first
    // and last edges this way bounds all four values.
    if (firstRow < 0 || firstColumn < 0 || lastRow >= kMaxRows || lastColumn >= kMaxColumns || firstRow > lastRow
        || firstColumn > lastColumn || (firstRow == lastRow && firstColumn == lastColumn))
        return fail(QStringLiteral("(%1, %2)-(%3, %4) is not a range of several cells in a worksheet")
                        .arg(firstRow)
                        .arg(firstColumn)
                        .arg(lastRow)
                        .arg(lastColumn));
    if (firstRow < row_)
        return fail(
            QStringLiteral("the merge from row %1 is above the current row %2").arg(firstRow + 1).arg(row_ + 1));
    // Spreadsheet programs repair a workbook whose merged ranges overlap, dropping some of them.
    for (const Range &other : merges_)
        if (firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn
            && other.firstColumn <= lastColumn)
            return fail(QStringLiteral("the merge from row %1, column %2 overlaps another")
                            .arg(firstRow + 1)
                            .arg(firstColumn + 1));
    // Only a range disjoint from those stored gets here. A1:B2 and B2:C3 share B2 and are refused;
    // A1:B2 and A3:B4 are accepted.
    merges_.push_back({firstRow, firstColumn, lastRow, lastColumn});
    return true;
}

// May be called at any time between adding the worksheet and closing, whatever the current row, as
// widths are written only by close().
bool XlsxWorkbook::setColumnWidth(int column, double width)
{
    if (!usable("a column's width"))
        return false;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (column < 0 || column >= kMaxColumns || !(width >= 0 && width <= kMaxWidth))
        return fail(QStringLiteral("column %1 cannot be %2 wide").arg(column + 1).arg(width));
    // Stored as Excel stores it: the width in pixels of the default font, where a digit is 7 pixels
    // and a cell's padding 5 (a width under one digit is taken in twelfths), in digits to 1/256.
    const double pixels = width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
    // A width of 10 is 75 pixels; 75 / 7 * 256 is 2742.86, cut to 2742, so 10.7109375 is stored. A
    // width of 0.5 is 6 pixels and gives 219 / 256. Both formulas give 12 pixels at a width of 1.
    const double stored = std::floor(pixels / 7 * 256) / 256;
    // A second width for a column replaces the first, so that each column is described once in the
    // file.
    const auto at = std::find_if(widths_.begin(), widths_.end(), [column](const auto &w) { return w.first == column; });
    if (at != widths_.end())
        at->second = stored;
    else
        widths_.emplace_back(column, stored);
    return true;
}

bool XlsxWorkbook::close()
{
    if (!usable("close"))
        return false;
    // No further row will push the last one out, and pending_ may hold less than a piece, so both
    // are flushed here. This comes before path is opened: if it fails, an existing file there is
    // still whole.
    if (!flushRow() || !flushScratch())
        return false;
    const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(systemError(QStringLiteral("cannot open ") + QFile::decodeName(path_)));
    bool ok = writePackage(fd);
    // Some file systems report a failed write only on closing, so the result counts. The
    // descriptor is closed even when the package failed, and then the earlier reason stands.
    if (::close(fd) != 0 && ok)
        ok = fail(systemError(QStringLiteral("cannot close ") + QFile::decodeName(path_)));
    // Set after a failure as well; error_ is then what turns later calls away.
    closed_ = true;
    release();
    return ok;
}

// Writes the parts in order and leaves closing fd to close(). On an early return the destructor of
// zip ends a stream still open.
bool XlsxWorkbook::writePackage(int fd)
{
    Zip zip(fd);
    // For parts small enough to build in memory. The && chain stops at the first step that fails,
    // and zip keeps the reason.
    const auto part = [&](const char *name, const std::string &xml) {
        return zip.begin(name) && zip.add(xml.data(), xml.size()) && zip.end();
    };
    const std::string declaration(kXmlDeclaration);
    const std::string relationshipsOpen =
        declaration + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Begins with the quote that closes the Id attribute, so it is put straight after an id such
    // as rId1 and followed by the last word of the type.
    const std::string type = "\" Type=\"" + std::string(kRelationships) + "/";

    std::string sheetNameAttribute;
    appendAttribute(sheetNameAttribute, sheetName_);
    // Part names recur in three places that must agree: the content types, the relationship
    // targets and the names given to begin(). Likewise rId1 in the workbook part must be the
    // worksheet's id in its relationships.
    bool ok = part("[Content_Types].xml",
                   declaration
                       + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" "
                         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                         "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                         "</Types>")
        && part("_rels/.rels",
                relationshipsOpen + "<Relationship Id=\"rId1" + type
                    + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
        && part("xl/workbook.xml",
                declaration + "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" + kRelationships
                    + "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"" + sheetNameAttribute
                    + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && part("xl/_rels/workbook.xml.rels",
                relationshipsOpen + "<Relationship Id=\"rId1" + type
                    + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2" + type
                    + "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3" + type
                    + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
        && part("xl/styles.xml",
                declaration + "<styleSheet xmlns=\"" + kMainNamespace
                    + "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
                      "</font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                      "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border>"
                      "<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\">"
                      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                      "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                      "xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
                      "builtinId=\"0\"/></cellStyles></styleSheet>");
    if (!ok)
        return fail(zip.error());

    // The shared strings, a piece at a time.
    std::string xml = declaration + "<sst xmlns=\"" + kMainNamespace + "\" count=\"";
    // count is the number of cells that refer to a string and uniqueCount the number of strings
    // listed. A text that was overwritten in its cell is still listed, since removing it would
    // shift the numbers after it.
    appendNumber(xml, cellCount_);
    xml += "\" uniqueCount=\"";
    appendNumber(xml, texts_.count());
    xml += "\">";
    ok = zip.begin("xl/sharedStrings.xml");
    for (std::uint32_t i = 0; ok && i < texts_.count(); ++i) {
        const auto [text, size] = texts_.at(i);
        // Without xml:space, a reader may drop blanks at either end of the text. The test on size
        // keeps text[size - 1] within bounds.
        xml += size > 0 && (isSpace(text[0]) || isSpace(text[size - 1])) ? "<si><t xml:space=\"preserve\">"
                                                                            : "<si><t>";
        appendText(xml, text, size);
        xml += "</t></si>";
        // Does nothing until xml holds a piece, so the strings never exist as one long XML text in
        // memory.
        ok = zip.add(xml);
    }
    xml += "</sst>";
    ok = ok && zip.add(xml, true) && zip.end();
    if (!ok)
        return fail(zip.error());

    // The worksheet: what is known only now, then the cells from the scratch file.
    xml = declaration + "<worksheet xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" + kRelationships
        + "\"><dimension ref=\"";
    // With no cell written the bounds are still -1 and name no cell, so the dimension falls back
    // to A1.
    if (cellCount_ == 0)
        xml += "A1";
    else
        appendRange(xml, firstRow_, firstColumn_, lastRow_, lastColumn_);
    xml += "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/>";
    if (!widths_.empty()) {
        // Column elements have to come in ascending order, whereas the widths are kept in the
        // order they were set.
        std::sort(widths_.begin(), widths_.end());
        xml += "<cols>";
        for (const auto &[column, width] : widths_) {
            xml += "<col min=\"";
            appendNumber(xml, std::uint64_t(column) + 1);
            xml += "\" max=\"";
            appendNumber(xml, std::uint64_t(column) + 1);
            xml += "\" width=\"";
            // QByteArray::number() writes a decimal point in any locale, and 17 significant digits
            // bring back exactly the same double.
            xml += QByteArray::number(width, 'g', 17).toStdString();
            xml += "\" customWidth=\"1\"/>";
        }
        xml += "</cols>";
    }
    xml += "<sheetData>";
    // Passing true empties xml completely. The scratch bytes go straight to the other add(), so
    // anything left behind here would end up after the cells it introduces.
    ok = zip.begin("xl/worksheets/sheet1.xml") && zip.add(xml, true);
    // The scratch file was written through this same descriptor, which therefore stands at its end
    // and has to be rewound.
    if (ok && ::lseek(scratch_, 0, SEEK_SET) != 0)
        return fail(systemError(QStringLiteral("cannot read the worksheet's scratch file")));
    std::vector<char> piece(ok ? kPiece : 0);
    while (ok) {
        // The scratch file already holds finished row elements, so they are copied unparsed in
        // whatever lengths read() gives; 0 marks the end.
        const ssize_t n = ::read(scratch_, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(systemError(QStringLiteral("cannot read the worksheet's scratch file")));
        if (n == 0)
            break;
        ok = zip.add(piece.data(), std::size_t(n));
    }
    // The format fixes the order of a worksheet's children: columns, then cells, then merges. An
    // empty merge list is left out altogether.
    xml = "</sheetData>";
    if (!merges_.empty()) {
        xml += "<mergeCells count=\"";
        appendNumber(xml, merges_.size());
        xml += "\">";
        for (const Range &range : merges_) {
            xml += "<mergeCell ref=\"";
            appendRange(xml, range.firstRow, range.firstColumn, range.lastRow, range.lastColumn);
            xml += "\"/>";
        }
        xml += "</mergeCells>";
    }
    xml += "</worksheet>";
    // finish() comes last because it lists the entries that end() has completed, this worksheet
    // included.
    ok = ok && zip.add(xml, true) && zip.end() && zip.finish();
    return ok || fail(zip.error());
}

} // namespace kawero
