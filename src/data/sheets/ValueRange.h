#pragma once

#include "data/records/RowTable.h"
#include "data/sheets/AnswerBody.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kawero {

// The readers of the service's answers to values reads. They read the answer's tokens straight
// into their result from a small window over its pieces (AnswerPieces: inflated a piece at a time),
// so that neither the whole inflated text nor an index of it is ever held; a compressed answer is
// inflated ahead of the reading on a thread of its own. pieceBytes sets the size of the pieces read
// (AnswerPieces::kPieceBytes on the app's path); the result does not depend on it.
// A body that does not inflate throws SheetsError "the spreadsheet service sent an unreadable answer
// (HTTP status, n bytes)"; bytes that are not the document expected throw SheetsError as well.

// Reads the answer to a values read (a ValueRange: {"range", "majorDimension",
// "values": [[cell, ...], ...]}) into a row table. Row 1 is the header. Cells become texts: texts
// as they are, whole numbers that fit 64 bits in their digits, other numbers in their shortest
// decimal form, booleans "true"/"false", empty cells "". None when the range has fewer than two
// rows; an empty table when its first row is empty. The answer is let go before the table is
// finished.
std::optional<RowTable> rowsFromAnswer(AnswerBody answer, std::size_t pieceBytes = AnswerPieces::kPieceBytes);
// rowsFromAnswer of a body held as text.
std::optional<RowTable> rowsFromValueRange(std::string_view body, std::size_t pieceBytes = AnswerPieces::kPieceBytes);

// Receives the lines of a values:batchGet answer ({"spreadsheetId", "valueRanges": [ValueRange,
// ...]}) in order: range() at each ValueRange, line() at each line of its values (a row, or a
// column when the read was by columns), cell() for each cell of that line as its text (as in
// rowsFromAnswer; the text lives until the next call).
class ValueRangesReader {
public:
    virtual ~ValueRangesReader() = default;
    // First of all: how many bytes of text the answer holds, as far as is known before reading it.
    virtual void answerSize(std::size_t) {}
    virtual void range() = 0;
    virtual void line() = 0;
    virtual void cell(std::string_view text) = 0;
};

// Reads a values:batchGet answer into reader; the answer is let go when this returns.
void readValueRanges(AnswerBody answer, ValueRangesReader &reader, std::size_t pieceBytes = AnswerPieces::kPieceBytes);

} // namespace kawero
