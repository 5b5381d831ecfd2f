/*
 * Checks a ZIP file from its end backwards: packageFault() finds the closing record, walks the
 * central directory it points to, and follows each entry to its local header and data. Each part
 * is inflated in chunks into an Inflated, which keeps only a running checksum and the two ends of
 * the text, enough for the later checksum and closing-tag tests. The first fault found ends the
 * walk and is returned as text.
 */
#include "app/features/dashboard/cloud/export/PackageCheck.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace kawero::workbooks {

namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr qsizetype kEndOfDirectorySize = 22;
constexpr qsizetype kDirectoryEntrySize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr qsizetype kKeep = 256; // bytes kept of a part's start and end

// Reads a little-endian number of up to four bytes, starting from the highest: 50 4b 03 04 gives
// 0x04034b50. It checks no bounds, so callers first make sure that at + size lies inside bytes.
std::uint32_t le(const QByteArray &bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// What a part's text begins and ends with, and its checksum, read as it inflates.
struct Inflated {
    QByteArray head;
    QByteArray tail;
    uLong crc = crc32(0, nullptr, 0);

    // Called once per chunk, in order. After 300 bytes, head holds the first 256 and tail the last
    // 256, while crc covers them all.
    void take(const char *data, qsizetype n)
    {
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(n));
        if (head.size() < kKeep)
            head.append(data, std::min(n, kKeep - head.size()));
        tail.append(data, n);
        if (tail.size() > kKeep)
            tail.remove(0, tail.size() - kKeep);
    }
};

std::optional<QString> inflateEntry(const QByteArray &stored, int method, Inflated &out)
{
    if (method == 0) {
        out.take(stored.constData(), stored.size());
        return std::nullopt;
    }
    if (method != Z_DEFLATED)
        return QStringLiteral("unknown compression method %1").arg(method);
    z_stream z{};
    // Negative window bits select raw deflate, the form ZIP entries use; a positive value would
    // make zlib expect a header that is not there.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return QStringLiteral("inflate could not start");
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stored.constData()));
    z.avail_in = uInt(stored.size());
    char buffer[1 << 16];
    int status = Z_OK;
    // Each round offers a fresh 64 KiB buffer, and what inflate() left unused is subtracted to get
    // the bytes produced. Input that ends too early stops the loop with a status other than
    // Z_STREAM_END.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.take(buffer, qsizetype(sizeof buffer - z.avail_out));
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    // Released before the status is judged, so the failing path frees zlib's state too.
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        return QStringLiteral("compressed data cut short or damaged");
    return std::nullopt;
}

// An XML part is whole when its text ends with the closing tag of the element it starts with.
bool xmlComplete(const Inflated &part)
{
    // Skips the XML declaration and other "<?" instructions to reach the root element. From "<?xml
    // ...?><worksheet xmlns=...>" the name read is "worksheet", so the tail must end with
    // "</worksheet>". A head without such a tag, as in an empty part, counts as incomplete.
    qsizetype at = 0;
    while ((at = part.head.indexOf('<', at)) >= 0 && at + 1 < part.head.size() && part.head[at + 1] == '?')
        ++at;
    if (at < 0)
        return false;
    qsizetype end = at + 1;
    while (end < part.head.size() && part.head[end] != ' ' && part.head[end] != '>' && part.head[end] != '/'
           && part.head[end] != '\r' && part.head[end] != '\n')
        ++end;
    const QByteArray closing = "</" + part.head.mid(at + 1, end - at - 1) + '>';
    return part.tail.trimmed().endsWith(closing);
}

} // namespace

std::optional<QString> packageFault(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    const QByteArray zip = file.readAll();
    // Searched from the end because the record closes the archive, and the same four bytes may
    // occur by chance in compressed data before it.
    const qsizetype eocd = zip.lastIndexOf(QByteArray::fromRawData("PK\x05\x06", 4));
    if (eocd < 0 || eocd + kEndOfDirectorySize > zip.size() || le(zip, eocd, 4) != kEndOfDirectory)
        return QStringLiteral("no end of the central directory");
    const std::uint32_t entries = le(zip, eocd + 10, 2);
    qsizetype at = qsizetype(le(zip, eocd + 16, 4));
    if (entries == 0)
        return QStringLiteral("an empty archive");
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (at + kDirectoryEntrySize > zip.size() || le(zip, at, 4) != kDirectoryEntry)
            return QStringLiteral("central directory entry %1 damaged").arg(i);
        const int method = int(le(zip, at + 10, 2));
        const std::uint32_t crc = le(zip, at + 16, 4);
        // The size comes from the directory, since a local header may leave it zero when the
        // archive was written as a stream.
        const qsizetype stored = qsizetype(le(zip, at + 20, 4));
        const qsizetype nameLength = qsizetype(le(zip, at + 28, 2));
        const qsizetype extraLength = qsizetype(le(zip, at + 30, 2));
        const qsizetype commentLength = qsizetype(le(zip, at + 32, 2));
        const qsizetype local = qsizetype(le(zip, at + 42, 4));
        const QString name = QString::fromUtf8(zip.mid(at + kDirectoryEntrySize, nameLength));
        // Moves to the next entry now, past the three variable-length fields; the rest of the
        // round uses only local.
        at += kDirectoryEntrySize + nameLength + extraLength + commentLength;

        if (local + kLocalHeaderSize > zip.size() || le(zip, local, 4) != kLocalHeader)
            return QStringLiteral("%1: local header damaged").arg(name);
        // The local header has its own name and extra lengths, which may differ from the
        // directory's. With a 19-byte name and no extra field, the data starts 49 bytes after
        // local.
        const qsizetype data = local + kLocalHeaderSize + qsizetype(le(zip, local + 26, 2))
            + qsizetype(le(zip, local + 28, 2));
        // Must come before the raw view below, which points into zip without copying or checking.
        if (data + stored > zip.size())
            return QStringLiteral("%1: cut short").arg(name);
        Inflated part;
        if (auto fault = inflateEntry(QByteArray::fromRawData(zip.constData() + data, stored), method, part))
            return name + QStringLiteral(": ") + *fault;
        if (part.crc != crc)
            return QStringLiteral("%1: checksum differs").arg(name);
        if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) && !xmlComplete(part))
            return QStringLiteral("%1: XML cut short").arg(name);
    }
    return std::nullopt;
}

} // namespace kawero::workbooks
