// The reader of the spreadsheet service's answer to a batch read (values:batchGet), on the app's
// path: the bytes arrive compressed and are inflated and read piece by piece. Any bytes either
// give ranges of lines of cell texts or throw SheetsError, the same with small pieces (their size
// taken from the input) as with the app's; what is read must be what a JSON tree of the same
// answer holds.

#include "Checks.h"
#include "support/Gzip.h"

#include "data/sheets/A1.h"
#include "data/sheets/AnswerBody.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/ValueRange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace kawero;

namespace {

// Every range as a list of lines of cell texts.
class Recorder : public ValueRangesReader {
public:
    Json ranges = Json::array();
    void range() override { ranges.push_back(Json::array()); }
    void line() override { ranges.back().push_back(Json::array()); }
    void cell(std::string_view text) override { ranges.back().back().push_back(std::string(text)); }
};

// The same from a JSON tree of the answer, or none where the tree reader refuses the answer or a
// cell (the two readers need not refuse the same bytes; where both read, they must agree).
std::optional<Json> fromTree(std::string_view body)
{
    const Json tree = Json::parse(body, nullptr, false);
    if (tree.is_discarded() || !tree.is_object())
        return std::nullopt;
    Json ranges = Json::array();
    const auto found = tree.find("valueRanges");
    if (found == tree.end())
        return ranges;
    if (!found->is_array())
        return std::nullopt;
    try {
        for (const Json &range : *found) {
            if (!range.is_object())
                return std::nullopt;
            Json lines = Json::array();
            if (const auto values = range.find("values"); values != range.end()) {
                if (!values->is_array())
                    return std::nullopt;
                for (const Json &line : *values) {
                    if (!line.is_array())
                        return std::nullopt;
                    Json texts = Json::array();
                    for (const Json &cell : line)
                        texts.push_back(a1::cellText(cell));
                    lines.push_back(std::move(texts));
                }
            }
            ranges.push_back(std::move(lines));
        }
    } catch (const SheetsError &) {
        return std::nullopt;
    }
    return ranges;
}

// What the reader read, and the message of the error that stopped it, if one did.
struct Read {
    Json ranges;
    std::optional<std::string> refused;
};

Read read(const AnswerBody &answer, std::size_t pieceBytes)
{
    Recorder recorder;
    Read out;
    try {
        readValueRanges(answer, recorder, pieceBytes);
    } catch (const SheetsError &e) {
        out.refused = e.what();
    }
    out.ranges = std::move(recorder.ranges);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char *>(data), size);
    const QByteArray text(body.data(), qsizetype(body.size()));
    const AnswerBody answer{test::gzipped(text), true};
    const std::optional<QByteArray> inflated = gunzip(answer.bytes);
    fuzz::expect(inflated && *inflated == text,
                 "the inflater does not give back what was compressed");
    const Read small = read(answer, fuzz::pieceBytes(body));
    const Read whole = read(answer, AnswerPieces::kPieceBytes);
    fuzz::expect(small.refused == whole.refused, "the pieces' size changes whether or why the answer is refused");
    fuzz::expect(small.ranges == whole.ranges, "the pieces' size changes what is read");
    if (whole.refused)
        return 0;
    if (const auto expected = fromTree(body))
        fuzz::expect(*expected == whole.ranges, "the reader and a JSON tree read other ranges");
    return 0;
}
