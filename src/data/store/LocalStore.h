#pragma once

#include "data/Json.h"
#include "data/records/RowTable.h"

#include <QPromise>
#include <QString>

#include <QCoro/QCoroTask>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace kawero {

// The persistent key-value store (SQLite, WAL). Each value is kept as its serialised bytes: small
// documents as JSON text, worksheet rows in the stored form of a RowTable, whose bytes the store
// and the tables read from it share. Rows that share bytes with older tables are kept as their
// table, and saved in the same stored form. Opened once before the first screen, with every
// value's bytes loaded; a reader parses what it asks for, when it asks. Writes change memory at
// once and are saved by one writer thread, in the order they were made.
class LocalStore {
public:
    // How a database file is moved aside; QFile::rename, or a failing one in tests.
    using Rename = bool (*)(const QString &from, const QString &to);

    // Opens the store in dir (created when missing) and loads every value. A database that
    // cannot be read is moved aside (kept for inspection), logged, and a fresh one is used; one
    // that cannot be moved either is left as it is and a fresh store is made under another name.
    // Opening never fails; with no writable folder at all the store works in memory only.
    static std::unique_ptr<LocalStore> open(const QString &dir, Rename rename = nullptr);
    ~LocalStore();

    LocalStore(const LocalStore &) = delete;
    LocalStore &operator=(const LocalStore &) = delete;

    using Bytes = SharedBytes;

    // What a key holds: its bytes, or rows kept as their table. Equal when it is the same value.
    struct Value {
        Bytes bytes;
        std::shared_ptr<const RowTable> rows;
        explicit operator bool() const { return bytes || rows; }
        bool operator==(const Value &) const = default;
    };

    // The value under key; empty when the key was never written (or was removed).
    Value value(const std::string &key) const;
    // The bytes under key, or nullptr when the key was never written (or was removed). Rows kept
    // as their table are put together in their stored form: a copy.
    Bytes bytes(const std::string &key) const;
    // The JSON value under key; none when the key was never written or its bytes are no JSON.
    std::optional<Json> read(const std::string &key) const;
    // The rows under key, sharing the stored bytes; none when the key was never written or does
    // not hold rows.
    std::optional<RowTable> readRows(const std::string &key) const;

    void write(const std::string &key, const Json &value);
    // Keeps the table's own bytes, or the table when it shares rows of others: no row is copied.
    void writeRows(const std::string &key, const RowTable &rows);
    void writeBytes(const std::string &key, std::string bytes);
    void remove(const std::string &key);

    // Durable forms, for what loses a person's work when it is lost: as write() and remove(), in
    // memory the moment they are called; the task resumes its awaiter, on the awaiter's thread,
    // once the change (and every change made before it) is committed to disk. False when the
    // commit failed (the change still holds in memory for this run). The calling thread never
    // waits for the disk, even behind a large write.
    QCoro::Task<bool> writeDurably(std::string key, Json value);
    QCoro::Task<bool> removeDurably(std::string key);
    // Blocks the calling thread until every earlier write and removal is committed: for the end of
    // a run (a tool, a benchmark, the tour before it quits), never for the user interface. False
    // when any of them failed.
    bool flush();

    QString databasePath() const { return path_; }
    bool isPersistent() const { return db_ != nullptr; }

    static constexpr const char *kFileName = "kawero.db";
    // Used when kawero.db can be neither read nor moved aside.
    static constexpr const char *kFallbackFileName = "kawero-fallback.db";
    // The version of the stored forms this build writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 1;

private:
    struct Op {
        std::uint64_t seq;
        std::string key;
        Value value; // empty: remove the key
    };

    LocalStore() = default;
    // Change the value in memory and queue the change for the writer; give the op's number.
    std::uint64_t put(const std::string &key, Value value);
    std::uint64_t drop(const std::string &key);
    std::uint64_t enqueue(const std::string &key, Value value);
    bool waitFor(std::uint64_t seq);
    // Resumes once op seq is committed; touches nothing of the store afterwards.
    QCoro::Task<bool> committed(std::uint64_t seq);
    void writerLoop();
    bool commit(const std::deque<Op> &batch);

    QString path_;
    sqlite3 *db_ = nullptr;
    std::unordered_map<std::string, Value> values_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Op> queue_;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t committedSeq_ = 0; // every op up to here has been handled
    std::uint64_t lastFailedSeq_ = 0; // newest op whose commit failed
    struct Awaited {
        std::uint64_t seq;
        std::shared_ptr<QPromise<bool>> committed; // fulfilled by the writer
    };
    std::vector<Awaited> awaited_;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace kawero
