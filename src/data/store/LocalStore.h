#pragma once

#include "data/Json.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

struct sqlite3;

namespace kawero {

// The persistent key-value store of JSON values (SQLite, WAL). Opened once before the first
// screen and loaded whole: reads answer from memory at once; writes change memory at once and
// are saved by one writer thread, in the order they were made.
class LocalStore {
public:
    // Opens the store in dir (created when missing) and loads every value. A database that
    // cannot be read is moved aside (kept for inspection), logged, and a fresh one is used, so
    // opening never fails; with no writable folder at all the store works in memory only.
    static std::unique_ptr<LocalStore> open(const QString &dir);
    ~LocalStore();

    LocalStore(const LocalStore &) = delete;
    LocalStore &operator=(const LocalStore &) = delete;

    // The value under key, or nullptr when the key was never written (or was removed).
    std::shared_ptr<const Json> read(const std::string &key) const;
    void write(const std::string &key, Json value);
    void remove(const std::string &key);

    // As write(), then waits until the value is committed to disk. False when the commit failed
    // (the value still holds in memory for this run).
    bool writeDurably(const std::string &key, Json value);
    // Waits until every earlier write and removal is committed. False when any of them failed.
    bool flush();

    QString databasePath() const { return path_; }
    bool isPersistent() const { return db_ != nullptr; }

    static constexpr const char *kFileName = "kawero.db";

private:
    struct Op {
        std::uint64_t seq;
        std::string key;
        std::shared_ptr<const Json> value; // nullptr: remove the key
    };

    LocalStore() = default;
    std::uint64_t enqueue(const std::string &key, std::shared_ptr<const Json> value);
    bool waitFor(std::uint64_t seq);
    void writerLoop();
    bool commit(const std::deque<Op> &batch);

    QString path_;
    sqlite3 *db_ = nullptr;
    std::unordered_map<std::string, std::shared_ptr<const Json>> values_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Op> queue_;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t committedSeq_ = 0; // every op up to here has been handled
    std::uint64_t lastFailedSeq_ = 0; // newest op whose commit failed
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace kawero
