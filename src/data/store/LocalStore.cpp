#include "data/store/LocalStore.h"

#include "data/store/StoreKeys.h"
#include "data/store/StoreLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <QCoro/QCoroFuture>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

Q_LOGGING_CATEGORY(lcStore, "kawero.store")

namespace kawero {

namespace {

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool exec(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

int userVersion(sqlite3 *db)
{
    Statement pragma;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &pragma.stmt, nullptr) != SQLITE_OK
        || sqlite3_step(pragma.stmt) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int(pragma.stmt, 0);
}

using Values = std::unordered_map<std::string, LocalStore::Value>;

// Values larger than this are written into their pages, not bound whole.
constexpr std::size_t kWrittenInPlace = 64 * 1024;

LocalStore::Bytes serialised(const Json &value)
{
    return std::make_shared<const std::string>(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Version 0 kept rows as lists of header-keyed maps; version 1 keeps them as one header and lists
// of texts. Rewrites every row value in one transaction; a value that is no such list stays as
// it is (its readers treat it as not cached).
bool migrate(sqlite3 *db, Values &values, QString *error)
{
    if (!exec(db, "BEGIN IMMEDIATE", error))
        return false;
    Statement update;
    bool ok = sqlite3_prepare_v2(db, "UPDATE kv SET value = ?2 WHERE key = ?1", -1, &update.stmt, nullptr) == SQLITE_OK;
    for (const char *key : keys::rowKeys) {
        const auto it = values.find(key);
        if (!ok || it == values.end())
            continue;
        SharedBytes compact;
        try {
            compact = RowTable::parseStored(it->second.bytes).bytes();
        } catch (const RowTableError &e) {
            qCWarning(lcStore).noquote() << QStringLiteral("local store: \"%1\" holds no rows (%2); left as it is")
                                                .arg(QLatin1String(key), QLatin1String(e.what()));
            continue;
        }
        sqlite3_reset(update.stmt);
        sqlite3_bind_text(update.stmt, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_blob(update.stmt, 2, compact->data(), int(compact->size()), SQLITE_STATIC);
        ok = sqlite3_step(update.stmt) == SQLITE_DONE;
        if (ok)
            it->second.bytes = std::move(compact);
    }
    ok = ok && exec(db, "PRAGMA user_version = 1", error) && exec(db, "COMMIT", error);
    if (!ok && error->isEmpty())
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    if (!ok)
        exec(db, "ROLLBACK", nullptr);
    return ok;
}

// Opens the database, brings its schema to the current version and loads every value's bytes.
// Any failure leaves db closed and error set.
bool openAndLoad(const QString &path, sqlite3 **db, Values &values, QString *error)
{
    values.clear();
    if (sqlite3_open_v2(path.toUtf8().constData(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(*db ? sqlite3_errmsg(*db) : "cannot open");
        sqlite3_close(*db);
        *db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(*db, 5000);
    // Every value is read once into memory and then only written: a page cache of its default
    // size (2 MB) would hold copies of pages nobody reads again for the whole run.
    bool ok = exec(*db, "PRAGMA journal_mode=WAL", error) && exec(*db, "PRAGMA synchronous=FULL", error)
        && exec(*db, "PRAGMA cache_size=-256", error)
        && exec(*db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", error);
    if (ok) {
        // Each value is read straight into its own buffer, so that a regency's rows are never held
        // twice while the store opens. Its size comes from the blob handle: asking the query for
        // it (length of the value cast to bytes) would make SQLite assemble the whole value first.
        Statement select;
        ok = sqlite3_prepare_v2(*db, "SELECT rowid, key FROM kv", -1, &select.stmt, nullptr) == SQLITE_OK;
        int rc = SQLITE_ROW;
        while (ok && (rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
            const auto *k = reinterpret_cast<const char *>(sqlite3_column_text(select.stmt, 1));
            if (!k)
                continue;
            sqlite3_blob *blob = nullptr;
            ok = sqlite3_blob_open(*db, "main", "kv", "value", sqlite3_column_int64(select.stmt, 0), 0, &blob) == SQLITE_OK;
            std::string bytes(ok ? std::size_t(sqlite3_blob_bytes(blob)) : 0, '\0');
            ok = ok && sqlite3_blob_read(blob, bytes.data(), int(bytes.size()), 0) == SQLITE_OK;
            sqlite3_blob_close(blob);
            if (ok)
                values.emplace(k, LocalStore::Value{std::make_shared<const std::string>(std::move(bytes)), nullptr});
        }
        if (ok && rc != SQLITE_DONE)
            ok = false;
        if (!ok)
            *error = QString::fromUtf8(sqlite3_errmsg(*db));
    }
    if (ok) {
        const int version = userVersion(*db);
        if (version < 0) {
            ok = false;
            *error = QString::fromUtf8(sqlite3_errmsg(*db));
        } else if (version < LocalStore::kSchemaVersion) {
            // Readers take both forms, so a failed migration only waits for the next start.
            QString failure;
            if (!migrate(*db, values, &failure))
                qCWarning(lcStore).noquote() << "local store: rows stay in their older form for now:" << failure;
            else if (!values.empty())
                qCInfo(lcStore).noquote() << "local store: rows are kept in their compact form";
        } else if (version > LocalStore::kSchemaVersion) {
            qCWarning(lcStore).noquote()
                << QStringLiteral("local store: written by a newer version (%1); values of another shape are ignored")
                       .arg(version);
        }
    }
    if (!ok) {
        sqlite3_close(*db);
        *db = nullptr;
        values.clear();
    }
    return ok;
}

// Renames the database and its journal files to <path>.unreadable-<time>. All or nothing: a
// journal left behind would be replayed into the fresh database. Nothing is ever deleted.
bool moveAside(const QString &path, LocalStore::Rename rename)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = path + QStringLiteral(".unreadable-") + stamp;
    std::vector<std::pair<QString, QString>> moved;
    for (const char *suffix : {"-wal", "-shm", ""}) {
        const QString from = path + QLatin1String(suffix);
        const QString to = aside + QLatin1String(suffix);
        if (!QFile::exists(from))
            continue;
        if (!rename(from, to)) {
            for (const auto &[original, renamed] : moved)
                rename(renamed, original);
            return false;
        }
        moved.emplace_back(from, to);
    }
    qCWarning(lcStore).noquote() << QStringLiteral("local store: moved the unreadable database aside to %1").arg(aside);
    return true;
}

} // namespace

std::unique_ptr<LocalStore> LocalStore::open(const QString &dir, Rename rename)
{
    if (!rename)
        rename = [](const QString &from, const QString &to) { return QFile::rename(from, to); };
    std::unique_ptr<LocalStore> store(new LocalStore);
    QDir().mkpath(dir);
    store->path_ = QDir(dir).filePath(QLatin1String(kFileName));

    QString error;
    // The fallback is where the store went on an earlier start when kawero.db could not be moved.
    const QString fallback = QDir(dir).filePath(QLatin1String(kFallbackFileName));
    if (QFile::exists(fallback) && QFile::exists(store->path_)) {
        qCWarning(lcStore).noquote() << QStringLiteral("local store: %1 could not be moved aside before; using %2")
                                            .arg(store->path_, fallback);
        store->path_ = fallback;
    }
    for (int attempt = 0; attempt < 2 && !store->db_; ++attempt) {
        if (openAndLoad(store->path_, &store->db_, store->values_, &error))
            break;
        qCWarning(lcStore).noquote() << QStringLiteral("local store: cannot read %1: %2").arg(store->path_, error);
        if (attempt > 0 || moveAside(store->path_, rename))
            continue;
        qCWarning(lcStore).noquote()
            << QStringLiteral("local store: cannot move %1 aside; it is kept as it is and a fresh store is used at %2")
                   .arg(store->path_, fallback);
        store->path_ = fallback;
    }
    if (!store->db_) {
        qCWarning(lcStore).noquote() << QStringLiteral("local store: cannot create %1: %2; values last only while the app runs")
                                            .arg(store->path_, error);
        store->values_.clear();
    }
    if (store->db_)
        store->writer_ = std::thread([s = store.get()] { s->writerLoop(); });
    return store;
}

LocalStore::~LocalStore()
{
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
    sqlite3_close(db_);
}

LocalStore::Value LocalStore::value(const std::string &key) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? Value{} : it->second;
}

LocalStore::Bytes LocalStore::bytes(const std::string &key) const
{
    const Value stored = value(key);
    return stored.rows ? std::make_shared<const std::string>(stored.rows->serialize()) : stored.bytes;
}

std::optional<Json> LocalStore::read(const std::string &key) const
{
    const Bytes stored = bytes(key);
    if (!stored)
        return std::nullopt;
    Json value = Json::parse(*stored, nullptr, false);
    if (value.is_discarded()) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("local store: value of \"%1\" is unreadable; ignored").arg(QString::fromStdString(key));
        return std::nullopt;
    }
    return value;
}

std::optional<RowTable> LocalStore::readRows(const std::string &key) const
{
    const Value stored = value(key);
    if (stored.rows)
        return *stored.rows;
    if (!stored.bytes)
        return std::nullopt;
    try {
        return RowTable::parseStored(stored.bytes);
    } catch (const RowTableError &e) {
        qCWarning(lcStore).noquote() << QStringLiteral("local store: \"%1\" holds no rows (%2); ignored")
                                            .arg(QString::fromStdString(key), QLatin1String(e.what()));
        return std::nullopt;
    }
}

std::uint64_t LocalStore::put(const std::string &key, Value value)
{
    values_[key] = value;
    return enqueue(key, std::move(value));
}

std::uint64_t LocalStore::drop(const std::string &key)
{
    values_.erase(key);
    return enqueue(key, Value{});
}

void LocalStore::write(const std::string &key, const Json &value)
{
    put(key, Value{serialised(value), nullptr});
}

void LocalStore::writeRows(const std::string &key, const RowTable &rows)
{
    put(key, rows.compact() ? Value{rows.bytes(), nullptr} : Value{nullptr, std::make_shared<const RowTable>(rows)});
}

void LocalStore::writeBytes(const std::string &key, std::string bytes)
{
    put(key, Value{std::make_shared<const std::string>(std::move(bytes)), nullptr});
}

void LocalStore::remove(const std::string &key)
{
    drop(key);
}

QCoro::Task<bool> LocalStore::writeDurably(std::string key, Json value)
{
    // Put before the await: a temporary made inside a co_await expression is destroyed twice by
    // this compiler.
    const std::uint64_t seq = put(key, Value{serialised(value), nullptr});
    co_return co_await committed(seq);
}

QCoro::Task<bool> LocalStore::removeDurably(std::string key)
{
    co_return co_await committed(drop(key));
}

QCoro::Task<bool> LocalStore::committed(std::uint64_t seq)
{
    QFuture<bool> done;
    {
        std::lock_guard lock(mutex_);
        if (committedSeq_ >= seq) {
            done = QtFuture::makeReadyFuture(lastFailedSeq_ < seq);
        } else {
            auto promise = std::make_shared<QPromise<bool>>();
            promise->start();
            done = promise->future();
            awaited_.push_back({seq, std::move(promise)});
        }
    }
    co_return co_await done;
}

bool LocalStore::flush()
{
    std::uint64_t last;
    {
        std::lock_guard lock(mutex_);
        last = nextSeq_ - 1;
    }
    return waitFor(last);
}

std::uint64_t LocalStore::enqueue(const std::string &key, Value value)
{
    std::uint64_t seq;
    {
        std::lock_guard lock(mutex_);
        seq = nextSeq_++;
        if (!db_) {
            committedSeq_ = seq;
            lastFailedSeq_ = seq;
            return seq;
        }
        queue_.push_back(Op{seq, key, std::move(value)});
    }
    wake_.notify_one();
    return seq;
}

bool LocalStore::waitFor(std::uint64_t seq)
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return committedSeq_ >= seq; });
    return lastFailedSeq_ < seq || seq == 0;
}

void LocalStore::writerLoop()
{
    for (;;) {
        std::deque<Op> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping with nothing left to write
            batch.swap(queue_);
        }
        const bool ok = commit(batch);
        std::vector<Awaited> settled;
        {
            std::lock_guard lock(mutex_);
            committedSeq_ = batch.back().seq;
            if (!ok)
                lastFailedSeq_ = batch.back().seq;
            const auto pending = std::partition(awaited_.begin(), awaited_.end(),
                                                [&](const Awaited &a) { return a.seq > committedSeq_; });
            settled.assign(std::make_move_iterator(pending), std::make_move_iterator(awaited_.end()));
            awaited_.erase(pending, awaited_.end());
        }
        done_.notify_all();
        // Every op awaited here was in this batch (one committed before it is not waited for).
        // Each awaiter resumes on its own thread, once it sees the future finished.
        for (const Awaited &a : settled) {
            a.committed->addResult(ok);
            a.committed->finish();
        }
    }
}

bool LocalStore::commit(const std::deque<Op> &batch)
{
    QString error;
    Statement upsert, erase;
    bool ok = exec(db_, "BEGIN IMMEDIATE", &error)
        && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert.stmt, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &erase.stmt, nullptr) == SQLITE_OK;
    for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
        const Value &value = it->value;
        sqlite3_stmt *stmt = value ? upsert.stmt : erase.stmt;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, it->key.data(), int(it->key.size()), SQLITE_STATIC);
        // A large value goes in as zeros of its size and is then written into its pages: bound
        // whole, SQLite would first copy it into a record of its own, holding a regency's rows
        // twice while they are saved. Rows kept as their table are written piece by piece.
        const std::vector<std::string_view> pieces = value.rows ? value.rows->storedPieces()
            : value.bytes ? std::vector<std::string_view>{*value.bytes}
                          : std::vector<std::string_view>{};
        const std::size_t size = RowTable::sizeOf(pieces);
        const bool large = value.rows || size > kWrittenInPlace;
        if (large)
            sqlite3_bind_zeroblob(stmt, 2, int(size));
        else if (value)
            sqlite3_bind_blob(stmt, 2, pieces.front().data(), int(size), SQLITE_STATIC);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (ok && large) {
            sqlite3_blob *blob = nullptr;
            ok = sqlite3_blob_open(db_, "main", "kv", "value", sqlite3_last_insert_rowid(db_), 1, &blob) == SQLITE_OK;
            std::size_t at = 0;
            for (auto piece = pieces.begin(); ok && piece != pieces.end(); at += piece->size(), ++piece)
                ok = sqlite3_blob_write(blob, piece->data(), int(piece->size()), int(at)) == SQLITE_OK;
            ok = sqlite3_blob_close(blob) == SQLITE_OK && ok;
        }
    }
    if (ok)
        ok = exec(db_, "COMMIT", &error);
    if (!ok) {
        if (error.isEmpty())
            error = QString::fromUtf8(sqlite3_errmsg(db_));
        exec(db_, "ROLLBACK", nullptr);
        qCWarning(lcStore).noquote() << "local store: saving failed:" << error;
    }
    return ok;
}

} // namespace kawero
