#pragma once

#include "data/Json.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace kawero {

// The persistent key-value store of JSON values (SQLite, WAL). Opened once before the first
// screen and loaded whole: reads answer from memory at once; writes change memory at once and
// are saved by one writer thread, in the order they were made. Large values (a regency's
// households) are parsed on a helper thread while the app starts; a read that comes before its
// value is ready waits for it.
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

    // Values whose text is longer than this are parsed off the opening thread.
    static constexpr size_t kBackgroundParseBytes = 256 * 1024;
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
    struct Parse {
        std::string text;
        std::shared_ptr<const Json> result; // nullptr: unreadable
        bool done = false;
    };

    void parseLoop(std::vector<std::pair<std::string, std::shared_ptr<Parse>>> jobs);
    std::uint64_t enqueue(const std::string &key, std::shared_ptr<const Json> value);
    bool waitFor(std::uint64_t seq);
    void writerLoop();
    bool commit(const std::deque<Op> &batch);

    QString path_;
    sqlite3 *db_ = nullptr;
    mutable std::unordered_map<std::string, std::shared_ptr<const Json>> values_;
    mutable std::unordered_map<std::string, std::shared_ptr<Parse>> parsing_;
    mutable std::mutex parseMutex_;
    mutable std::condition_variable parsed_;
    std::atomic<bool> stopParsing_ = false;
    std::thread parser_;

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
