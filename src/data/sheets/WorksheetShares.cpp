// Share reads: the rows of worksheets that meet an officer's conditions, read as the key and
// condition columns first and then the rows that meet them, instead of the whole worksheets.
#include "data/Offload.h"
#include "data/sheets/A1.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsSession.h"
#include "data/sheets/ValueRange.h"

#include <algorithm>
#include <cstdint>

namespace kawero {

namespace {

// Runs of rows one request names at most per worksheet: runs closest together are read as one,
// with the rows between them (dropped), so that the request stays short.
constexpr std::size_t kMaxRuns = 100;

// Reads of the rows made for one share before the worksheet is read whole.
constexpr int kRowReads = 2;

// Texts end to end in one buffer, for a column's cells or the keys of the rows kept: a regency's
// key columns hold tens of thousands of short texts, each a string object of its own otherwise.
class Texts {
public:
    void push(std::string_view text)
    {
        bytes_.append(text);
        ends_.push_back(std::uint32_t(bytes_.size())); // an answer is far below 4 GiB
    }
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::uint32_t from = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(from, ends_[i] - from);
    }

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
};

// Consecutive worksheet rows (0-based, row 0 is the header), first to last.
struct Run {
    int first;
    int last;
};

struct Share {
    enum class Step { Columns, Rows, Whole, Done };

    ShareQuery query;
    std::optional<Worksheet> sheet;
    Step step = Step::Columns;
    int rowTries = 0;
    bool relocated = false; // the columns were read again where the header showed them

    // The header the columns are looked for in (empty when none is known), and the columns to read
    // there: column A first, then the conditions' columns (0-based).
    std::vector<std::string> guess;
    std::vector<int> columns;

    // What the columns read found: the header, and each column's cells from row 0 on.
    std::vector<std::string> header;
    std::vector<Texts> cells;

    // Rows that meet the conditions (ascending), each with its key, and the runs that hold them.
    std::vector<int> rows;
    Texts keys;
    std::vector<Run> runs;
    std::vector<const std::string *> wanted; // per header column: the text a condition asks for

    // The rows on screen from an earlier read, whose bytes the rows read share where equal.
    std::shared_ptr<const RowTable> held;
    // Filled by the rows read: the rows as read, made a table once the answer is let go.
    std::optional<RowTable::Builder> built;
    std::optional<RowTable> table;
    bool moved = false;

    ShareResult result;
};

using Shares = std::vector<Share>;

// The last column whose header text is name, or -1.
int columnOf(const std::vector<std::string> &header, const std::string &name)
{
    for (int c = int(header.size()) - 1; c >= 0; --c)
        if (header[std::size_t(c)] == name)
            return c;
    return -1;
}

// The columns a columns read takes for share: A, and the conditions' columns as far as guess
// shows them.
void planColumns(Share &share)
{
    share.columns = {0};
    for (const CellEquals &condition : share.query.conditions) {
        const int c = columnOf(share.guess, condition.header);
        if (c >= 0 && std::find(share.columns.begin(), share.columns.end(), c) == share.columns.end())
            share.columns.push_back(c);
    }
}

QString columnRange(const QString &sheet, int column)
{
    const QString letters = a1::columnLetters(column + 1);
    return sheet + QLatin1Char('!') + letters + QLatin1Char(':') + letters;
}

QString runRange(const QString &sheet, const Run &run, int columns)
{
    return sheet + QStringLiteral("!A") + QString::number(run.first + 1) + QLatin1Char(':')
        + a1::columnLetters(columns) + QString::number(run.last + 1);
}

// The runs of consecutive rows among rows (ascending), merged across the smallest gaps until at
// most kMaxRuns remain.
std::vector<Run> runsOf(const std::vector<int> &rows)
{
    std::vector<Run> runs;
    for (const int r : rows) {
        if (!runs.empty() && runs.back().last + 1 == r)
            runs.back().last = r;
        else
            runs.push_back({r, r});
    }
    if (runs.size() <= kMaxRuns)
        return runs;
    std::vector<int> gaps;
    for (std::size_t i = 1; i < runs.size(); ++i)
        gaps.push_back(runs[i].first - runs[i - 1].last);
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(runs.size() - kMaxRuns - 1), gaps.end());
    const int widest = gaps[runs.size() - kMaxRuns - 1]; // gaps up to this wide are read through
    std::vector<Run> merged{runs.front()};
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].first - merged.back().last <= widest && merged.size() + (runs.size() - i) > kMaxRuns)
            merged.back().last = runs[i].last;
        else
            merged.push_back(runs[i]);
    }
    return merged;
}

// After the columns read: the rows that meet the conditions, or the next step when there is no
// such reading.
void findRows(Share &share)
{
    std::vector<int> at; // per condition, the index of its column among those read
    for (const CellEquals &condition : share.query.conditions) {
        const int c = columnOf(share.header, condition.header);
        if (c < 0) {
            share.step = Share::Step::Whole; // a condition's column is missing
            return;
        }
        const auto read = std::find(share.columns.begin(), share.columns.end(), c);
        if (read == share.columns.end()) {
            // The header shows the column elsewhere than where it was looked for.
            share.step = share.relocated ? Share::Step::Whole : Share::Step::Columns;
            share.relocated = true;
            share.guess = share.header;
            planColumns(share);
            return;
        }
        at.push_back(int(read - share.columns.begin()));
    }
    std::size_t extent = 0;
    for (const auto &column : share.cells)
        extent = std::max(extent, column.size());
    if (extent < 2) {
        share.step = Share::Step::Whole; // nothing below the header here: the whole read decides
        return;
    }
    const auto cellAt = [&](int column, std::size_t row) {
        const Texts &cells = share.cells[std::size_t(column)];
        return row < cells.size() ? cells[row] : std::string_view();
    };
    share.rows.clear();
    share.keys = Texts();
    for (std::size_t r = 1; r < extent; ++r) {
        bool meets = true;
        for (std::size_t i = 0; i < at.size() && meets; ++i)
            meets = cellAt(at[i], r) == share.query.conditions[i].text;
        if (meets) {
            share.rows.push_back(int(r));
            share.keys.push(cellAt(0, r));
        }
    }
    share.cells.clear();
    if (share.rows.empty()) {
        RowTable::Builder builder;
        for (const std::string &text : share.header)
            builder.addCell(text);
        share.result.rows = builder.finish();
        share.step = Share::Step::Done;
        return;
    }
    share.wanted.assign(share.header.size(), nullptr);
    for (const CellEquals &condition : share.query.conditions)
        share.wanted[std::size_t(columnOf(share.header, condition.header))] = &condition.text;
    share.runs = runsOf(share.rows);
    share.step = Share::Step::Rows;
}

// What one range of a batch read is for.
struct RangeRole {
    enum class Kind { Header, Column, Run, Sheet }; // Sheet: the whole worksheet
    Share *share;
    Kind kind;
    int index = 0; // among the share's columns read, or its runs
};

// The ranges of roles in the order they are asked for; the answer must hold as many.
class RangeRoles {
public:
    void add(Share &share, RangeRole::Kind kind, int index = 0)
    {
        if (roles_.empty() || roles_.back().share != &share)
            shares_.push_back(&share);
        roles_.push_back({&share, kind, index});
    }
    // Moves to the next range of the answer.
    const RangeRole &next()
    {
        if (++at_ >= roles_.size())
            throw SheetsError(QStringLiteral("the spreadsheet service sent more ranges than asked for"));
        return roles_[at_];
    }
    void checkAllRead() const
    {
        if (at_ + 1 != roles_.size())
            throw SheetsError(QStringLiteral("the spreadsheet service sent fewer ranges than asked for"));
    }
    const std::vector<Share *> &shares() const { return shares_; }

private:
    std::vector<RangeRole> roles_;
    std::vector<Share *> shares_;
    std::size_t at_ = std::size_t(-1);
};

// Reads the answer to the columns read (by columns) into each share's header and columns, then
// finds the rows that meet its conditions.
class ColumnsReader : public ValueRangesReader {
public:
    explicit ColumnsReader(RangeRoles roles)
        : roles_(std::move(roles))
    {
    }
    void range() override
    {
        role_ = &roles_.next();
        lines_ = 0;
    }
    void line() override
    {
        if (role_->kind == RangeRole::Kind::Header)
            role_->share->header.emplace_back(); // one column of the header row
        else if (lines_ > 0)
            throw SheetsError(QStringLiteral("the spreadsheet service sent one column as several"));
        ++lines_;
        cells_ = 0;
    }
    void cell(std::string_view text) override
    {
        if (role_->kind == RangeRole::Kind::Column)
            role_->share->cells[std::size_t(role_->index)].push(text);
        else if (cells_ == 0)
            role_->share->header.back() = std::string(text);
        ++cells_;
    }
    void finish()
    {
        roles_.checkAllRead();
        for (Share *share : roles_.shares())
            findRows(*share);
    }

private:
    RangeRoles roles_;
    const RangeRole *role_ = nullptr;
    int lines_ = 0;
    int cells_ = 0;
};

// Reads the answer to the rows read (by rows) into each share's table, checking that every row
// still holds the key and the condition texts found for it, and the header is the one read before.
// A share read whole gets the worksheet's rows as readRows gives them, or the error of none.
class RowsReader : public ValueRangesReader {
public:
    explicit RowsReader(RangeRoles roles)
        : roles_(std::move(roles))
    {
    }
    void range() override
    {
        closeRange();
        role_ = &roles_.next();
        Share &share = *role_->share;
        if (role_->kind == RangeRole::Kind::Header || role_->kind == RangeRole::Kind::Sheet) {
            share.moved = false;
            share.built.reset();
            share.table.reset();
            builder_ = RowTable::Builder();
            // Room for the whole answer's text, which no share's rows exceed: the rows are never
            // copied to grow, and room that is never written costs no memory.
            builder_.reserve(answerBytes_);
            builder_.shareRowsOf(share.held);
            next_ = 0;
        } else {
            row_ = share.runs[std::size_t(role_->index)].first - 1;
        }
        lines_ = 0;
    }
    void line() override
    {
        closeLine();
        ++lines_;
        cells_ = 0;
        if (role_->kind == RangeRole::Kind::Sheet) {
            if (lines_ > 1)
                builder_.startRow(); // the first line is the header
            return;
        }
        if (role_->kind == RangeRole::Kind::Header) {
            role_->share->moved |= lines_ > 1;
            return;
        }
        const Share &share = *role_->share;
        ++row_;
        wanted_ = next_ < share.rows.size() && share.rows[next_] == row_
            && row_ <= share.runs[std::size_t(role_->index)].last;
        if (wanted_)
            builder_.startRow();
    }
    void cell(std::string_view text) override
    {
        Share &share = *role_->share;
        const std::size_t c = std::size_t(cells_++);
        if (role_->kind == RangeRole::Kind::Sheet) {
            builder_.addCell(text);
            return;
        }
        if (role_->kind == RangeRole::Kind::Header) {
            share.moved |= c >= share.header.size() || share.header[c] != text;
            builder_.addCell(text);
            return;
        }
        if (!wanted_)
            return;
        if (c == 0)
            share.moved |= text != share.keys[next_];
        if (c < share.wanted.size() && share.wanted[c])
            share.moved |= text != *share.wanted[c];
        builder_.addCell(text);
    }
    void answerSize(std::size_t bytes) override { answerBytes_ = bytes; }
    // Ends the reading; the tables are made here, after the answer was let go.
    void finish()
    {
        closeRange();
        roles_.checkAllRead();
        for (Share *share : roles_.shares()) {
            if (!share->built)
                continue;
            share->table = share->built->finish();
            share->built.reset();
            if (share->table->columnCount() == 0)
                share->table = RowTable(); // an empty header row: no rows either
        }
    }

private:
    // A row shorter than the header reads "" in the cells it lacks.
    bool holdsFound(const Share &share, std::size_t from) const
    {
        if (from == 0 && !share.keys[next_].empty())
            return false;
        for (std::size_t c = from; c < share.wanted.size(); ++c)
            if (share.wanted[c] && !share.wanted[c]->empty())
                return false;
        return true;
    }
    void closeLine()
    {
        if (!role_ || lines_ == 0)
            return;
        Share &share = *role_->share;
        if (role_->kind == RangeRole::Kind::Header) {
            share.moved |= std::size_t(cells_) != share.header.size();
        } else if (wanted_) {
            share.moved |= !holdsFound(share, std::size_t(cells_));
            ++next_;
        }
        wanted_ = false;
    }
    void closeRange()
    {
        closeLine();
        if (!role_)
            return;
        Share &share = *role_->share;
        if (role_->kind == RangeRole::Kind::Sheet) {
            if (lines_ < 2)
                share.result.error = std::make_exception_ptr(
                    SheetsError::aboutWorksheet(SheetsError::Cause::WorksheetEmpty, share.query.title));
            else
                share.built = std::move(builder_);
            role_ = nullptr;
            return;
        }
        if (role_->kind == RangeRole::Kind::Header) {
            share.moved |= lines_ == 0; // the header row is empty now
            role_ = nullptr;
            return;
        }
        // The service leaves out the empty rows that end a range.
        const Run &run = share.runs[std::size_t(role_->index)];
        for (; next_ < share.rows.size() && share.rows[next_] <= run.last; ++next_) {
            share.moved |= !holdsFound(share, 0);
            builder_.startRow();
        }
        if (std::size_t(role_->index) + 1 == share.runs.size() && !share.moved)
            share.built = std::move(builder_);
        role_ = nullptr;
    }

    RangeRoles roles_;
    const RangeRole *role_ = nullptr;
    RowTable::Builder builder_;
    std::size_t answerBytes_ = 0;
    std::size_t next_ = 0; // the share's next row that meets its conditions
    int row_ = 0;          // the worksheet row of the line being read
    int lines_ = 0;
    int cells_ = 0;
    bool wanted_ = false;
};

// One batch read of ranges (by columns or by rows), its answer read by reader on a worker.
template <class Reader>
QCoro::Task<void> batchRead(std::shared_ptr<Spreadsheet::Session> session, QStringList ranges, bool byColumns,
                            std::shared_ptr<Reader> reader, std::shared_ptr<Shares> shares)
{
    QList<std::pair<QString, QString>> query;
    for (const QString &range : ranges)
        query.append({QStringLiteral("ranges"), range});
    query.append({{QStringLiteral("majorDimension"), byColumns ? QStringLiteral("COLUMNS") : QStringLiteral("ROWS")},
                  {QStringLiteral("valueRenderOption"), QStringLiteral("UNFORMATTED_VALUE")},
                  {QStringLiteral("dateTimeRenderOption"), QStringLiteral("SERIAL_NUMBER")},
                  {QStringLiteral("prettyPrint"), QStringLiteral("false")}});
    AnswerBody answer = co_await session->fetch(QByteArrayLiteral("GET"), session->url(QStringLiteral("/values:batchGet"), query));
    auto reading = offload(session->transport, [answer = std::move(answer), reader, shares]() mutable {
        std::exception_ptr error;
        try {
            readValueRanges(std::move(answer), *reader);
            reader->finish();
        } catch (...) {
            error = std::current_exception();
        }
        return error;
    });
    const std::exception_ptr error = co_await reading;
    if (error)
        std::rethrow_exception(error);
}

} // namespace

RowTable ShareResult::take()
{
    if (error)
        std::rethrow_exception(error);
    return std::move(*rows);
}

void SheetsGateway::rememberRows(const QString &title, std::weak_ptr<const RowTable> rows)
{
    held_[title] = std::move(rows);
}

void SheetsGateway::rememberHeader(const QString &title, const RowTable &rows)
{
    if (rows.columnCount() == 0)
        return;
    std::vector<std::string> header;
    for (int c = 0; c < rows.columnCount(); ++c)
        header.emplace_back(rows.header(c));
    headers_[title] = std::move(header);
}

QCoro::Task<RowTable> SheetsGateway::readShare(Account account, ShareQuery query)
{
    std::vector<ShareQuery> one;
    one.push_back(std::move(query));
    std::vector<ShareResult> results = co_await readShares(account, std::move(one));
    co_return results.front().take();
}

QCoro::Task<std::vector<ShareResult>> SheetsGateway::readShares(Account account, std::vector<ShareQuery> queries)
{
    const QByteArray keyDocument = settings_.keyDocument(account);
    auto shares = std::make_shared<Shares>(queries.size());
    for (std::size_t i = 0; i < queries.size(); ++i)
        (*shares)[i].query = std::move(queries[i]);
    const auto fail = [](Share &share, std::exception_ptr error) {
        share.result.error = std::move(error);
        share.step = Share::Step::Done;
    };

    std::shared_ptr<Spreadsheet::Session> session;
    try {
        const std::shared_ptr<WorksheetCatalog> before = catalog_;
        Spreadsheet book = co_await openSpreadsheet(keyDocument);
        const auto findAll = [&] {
            bool missing = false;
            for (Share &share : *shares) {
                share.sheet = book.findWorksheet(share.query.title);
                missing |= !share.sheet;
            }
            return missing;
        };
        // A list kept from before may be older than a worksheet: read it again once.
        if (findAll() && before && book.session_->catalog == before) {
            book = co_await openSpreadsheet(keyDocument);
            findAll();
        }
        session = book.session_;
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        for (Share &share : *shares)
            fail(share, std::current_exception());
    }
    for (Share &share : *shares) {
        if (share.step == Share::Step::Done)
            continue;
        if (!share.sheet) {
            fail(share, std::make_exception_ptr(
                            SheetsError::aboutWorksheet(SheetsError::Cause::WorksheetMissing, share.query.title)));
            continue;
        }
        const auto &conditions = share.query.conditions;
        if (std::all_of(conditions.begin(), conditions.end(), [](const CellEquals &c) { return c.text.empty(); })) {
            share.step = Share::Step::Whole; // rows that hold nothing at all would meet them, or no condition
            continue;
        }
        const auto known = headers_.find(share.query.title);
        if (known != headers_.end())
            share.guess = known->second;
        planColumns(share);
    }

    const auto sharesAt = [&](Share::Step step) {
        std::vector<Share *> found;
        for (Share &share : *shares)
            if (share.step == step)
                found.push_back(&share);
        return found;
    };
    for (;;) {
        const std::vector<Share *> columnReads = sharesAt(Share::Step::Columns);
        if (!columnReads.empty()) {
            RangeRoles roles;
            QStringList ranges;
            for (Share *share : columnReads) {
                const QString sheet = a1::quotedTitle(share->query.title);
                share->header.clear();
                share->cells.assign(share->columns.size(), {});
                roles.add(*share, RangeRole::Kind::Header);
                ranges << sheet + QStringLiteral("!1:1");
                for (std::size_t i = 0; i < share->columns.size(); ++i) {
                    roles.add(*share, RangeRole::Kind::Column, int(i));
                    ranges << columnRange(sheet, share->columns[i]);
                }
            }
            try {
                co_await batchRead(session, ranges, true, std::make_shared<ColumnsReader>(std::move(roles)), shares);
                for (Share *share : columnReads)
                    headers_[share->query.title] = share->header;
            } catch (const OwnerGone &) {
                throw;
            } catch (...) {
                for (Share *share : columnReads)
                    fail(*share, std::current_exception());
            }
        }

        // The rows of the shares found, and the worksheets read whole, in one request.
        std::vector<Share *> rowReads = sharesAt(Share::Step::Rows);
        for (Share *share : sharesAt(Share::Step::Whole))
            rowReads.push_back(share);
        if (!rowReads.empty()) {
            RangeRoles roles;
            QStringList ranges;
            for (Share *share : rowReads) {
                const QString sheet = a1::quotedTitle(share->query.title);
                const auto held = held_.find(share->query.title);
                share->held = held == held_.end() ? nullptr : held->second.lock();
                if (share->step == Share::Step::Whole) {
                    roles.add(*share, RangeRole::Kind::Sheet);
                    ranges << sheet;
                    continue;
                }
                roles.add(*share, RangeRole::Kind::Header);
                ranges << sheet + QStringLiteral("!1:1");
                for (std::size_t i = 0; i < share->runs.size(); ++i) {
                    roles.add(*share, RangeRole::Kind::Run, int(i));
                    ranges << runRange(sheet, share->runs[i], int(share->header.size()));
                }
            }
            try {
                co_await batchRead(session, ranges, false, std::make_shared<RowsReader>(std::move(roles)), shares);
            } catch (const SheetsError &e) {
                // A run that starts below the worksheet's grid: rows were deleted meanwhile.
                for (Share *share : rowReads) {
                    if (e.httpStatus() == 400 && share->step == Share::Step::Rows)
                        share->moved = true;
                    else
                        fail(*share, std::current_exception());
                }
            } catch (const OwnerGone &) {
                throw;
            } catch (...) {
                for (Share *share : rowReads)
                    fail(*share, std::current_exception());
            }
            for (Share *share : rowReads) {
                share->held.reset();
                if (share->step == Share::Step::Done)
                    continue;
                if (share->step == Share::Step::Whole) {
                    if (share->table) {
                        rememberHeader(share->query.title, *share->table);
                        share->result.rows = std::move(share->table);
                        share->result.whole = true;
                    }
                    share->step = Share::Step::Done; // or failed with no rows
                } else if (share->table && !share->moved) {
                    share->result.rows = std::move(share->table);
                    share->step = Share::Step::Done;
                } else if (++share->rowTries < kRowReads) {
                    share->guess = share->header;
                    planColumns(*share);
                    share->step = Share::Step::Columns;
                } else {
                    share->step = Share::Step::Whole;
                }
            }
        }
        if (columnReads.empty() && rowReads.empty())
            break;
    }

    std::vector<ShareResult> results;
    for (Share &share : *shares)
        results.push_back(std::move(share.result));
    co_return results;
}

} // namespace kawero
