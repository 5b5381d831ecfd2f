#include "data/store/LocalStore.h"

#include "app/core/DevLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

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

void logUnreadable(const std::string &key)
{
    devlog::write(QStringLiteral("local store: value of \"%1\" is unreadable; ignored").arg(QString::fromStdString(key)));
}

using Values = std::unordered_map<std::string, std::shared_ptr<const Json>>;
using Texts = std::vector<std::pair<std::string, std::string>>;

// Opens the database and reads every row: small values parsed into values, large ones left as
// text in large. Any failure leaves db closed and error set.
bool openAndLoad(const QString &path, sqlite3 **db, Values &values, Texts &large, QString *error)
{
    values.clear();
    large.clear();
    if (sqlite3_open_v2(path.toUtf8().constData(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(*db ? sqlite3_errmsg(*db) : "cannot open");
        sqlite3_close(*db);
        *db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(*db, 5000);
    bool ok = exec(*db, "PRAGMA journal_mode=WAL", error) && exec(*db, "PRAGMA synchronous=FULL", error)
        && exec(*db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", error);
    if (ok) {
        Statement select;
        ok = sqlite3_prepare_v2(*db, "SELECT key, value FROM kv", -1, &select.stmt, nullptr) == SQLITE_OK;
        int rc = SQLITE_ROW;
        while (ok && (rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
            const auto *k = reinterpret_cast<const char *>(sqlite3_column_text(select.stmt, 0));
            const auto *v = reinterpret_cast<const char *>(sqlite3_column_text(select.stmt, 1));
            const int vlen = sqlite3_column_bytes(select.stmt, 1);
            if (!k || !v)
                continue;
            if (size_t(vlen) > LocalStore::kBackgroundParseBytes) {
                large.emplace_back(k, std::string(v, size_t(vlen)));
                continue;
            }
            Json parsed = Json::parse(v, v + vlen, nullptr, false);
            if (parsed.is_discarded()) {
                logUnreadable(k);
                continue;
            }
            values.emplace(k, std::make_shared<const Json>(std::move(parsed)));
        }
        if (ok && rc != SQLITE_DONE)
            ok = false;
        if (!ok)
            *error = QString::fromUtf8(sqlite3_errmsg(*db));
    }
    if (!ok) {
        sqlite3_close(*db);
        *db = nullptr;
        values.clear();
        large.clear();
    }
    return ok;
}

void moveAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = path + QStringLiteral(".unreadable-") + stamp;
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString from = path + QLatin1String(suffix);
        if (QFile::exists(from) && !QFile::rename(from, aside + QLatin1String(suffix)))
            QFile::remove(from);
    }
    devlog::write(QStringLiteral("local store: moved the unreadable database aside to %1").arg(aside));
}

} // namespace

std::unique_ptr<LocalStore> LocalStore::open(const QString &dir)
{
    std::unique_ptr<LocalStore> store(new LocalStore);
    QDir().mkpath(dir);
    store->path_ = QDir(dir).filePath(QLatin1String(kFileName));

    QString error;
    Texts large;
    if (!openAndLoad(store->path_, &store->db_, store->values_, large, &error)) {
        devlog::write(QStringLiteral("local store: cannot read %1: %2").arg(store->path_, error));
        moveAside(store->path_);
        if (!openAndLoad(store->path_, &store->db_, store->values_, large, &error))
            devlog::write(QStringLiteral("local store: cannot create %1: %2; values last only while the app runs")
                              .arg(store->path_, error));
    }
    if (store->db_)
        store->writer_ = std::thread([s = store.get()] { s->writerLoop(); });
    if (!large.empty()) {
        std::vector<std::pair<std::string, std::shared_ptr<Parse>>> jobs;
        for (auto &[key, text] : large) {
            auto job = std::make_shared<Parse>();
            job->text = std::move(text);
            store->parsing_.emplace(key, job);
            jobs.emplace_back(key, std::move(job));
        }
        store->parser_ = std::thread([s = store.get(), jobs = std::move(jobs)]() mutable { s->parseLoop(std::move(jobs)); });
    }
    return store;
}

LocalStore::~LocalStore()
{
    stopParsing_ = true;
    if (parser_.joinable())
        parser_.join();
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

void LocalStore::parseLoop(std::vector<std::pair<std::string, std::shared_ptr<Parse>>> jobs)
{
    for (auto &[key, job] : jobs) {
        std::shared_ptr<const Json> result;
        if (!stopParsing_) {
            Json parsed = Json::parse(job->text, nullptr, false);
            if (parsed.is_discarded())
                logUnreadable(key);
            else
                result = std::make_shared<const Json>(std::move(parsed));
        }
        {
            std::lock_guard lock(parseMutex_);
            job->result = std::move(result);
            job->done = true;
            job->text.clear();
        }
        parsed_.notify_all();
    }
}

std::shared_ptr<const Json> LocalStore::read(const std::string &key) const
{
    const auto pending = parsing_.find(key);
    if (pending != parsing_.end()) {
        const std::shared_ptr<Parse> job = pending->second;
        parsing_.erase(pending);
        std::unique_lock lock(parseMutex_);
        parsed_.wait(lock, [&] { return job->done; });
        if (job->result)
            values_[key] = job->result;
    }
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second;
}

void LocalStore::write(const std::string &key, Json value)
{
    auto shared = std::make_shared<const Json>(std::move(value));
    parsing_.erase(key);
    values_[key] = shared;
    enqueue(key, std::move(shared));
}

void LocalStore::remove(const std::string &key)
{
    parsing_.erase(key);
    values_.erase(key);
    enqueue(key, nullptr);
}

bool LocalStore::writeDurably(const std::string &key, Json value)
{
    auto shared = std::make_shared<const Json>(std::move(value));
    parsing_.erase(key);
    values_[key] = shared;
    return waitFor(enqueue(key, std::move(shared)));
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

std::uint64_t LocalStore::enqueue(const std::string &key, std::shared_ptr<const Json> value)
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
        {
            std::lock_guard lock(mutex_);
            committedSeq_ = batch.back().seq;
            if (!ok)
                lastFailedSeq_ = batch.back().seq;
        }
        done_.notify_all();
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
        sqlite3_stmt *stmt = it->value ? upsert.stmt : erase.stmt;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, it->key.data(), int(it->key.size()), SQLITE_TRANSIENT);
        if (it->value) {
            const std::string text = it->value->dump(-1, ' ', false, Json::error_handler_t::replace);
            sqlite3_bind_text(stmt, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (ok)
        ok = exec(db_, "COMMIT", &error);
    if (!ok) {
        if (error.isEmpty())
            error = QString::fromUtf8(sqlite3_errmsg(db_));
        exec(db_, "ROLLBACK", nullptr);
        qCWarning(lcDev).noquote() << "local store: saving failed:" << error;
    }
    return ok;
}

} // namespace kawero
