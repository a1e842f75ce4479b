#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Engine/PreferenceStore.h"

namespace zembrio {

namespace {

// How long a write waits for another process (a second copy of the app on
// the same file) to finish its transaction before it gives up.
constexpr int kBusyTimeoutMs = 5000;

// Why the store cannot be made or kept at `path` for a reason of its place:
// the path is a folder or a device, or its folder is missing or cannot be
// written (the store keeps its journal there). "" when there is none;
// SQLite's own messages for these are "unable to open database file" and
// "disk I/O error".
std::string UnusablePlace(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) return "it is a folder, not a file";
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return "it is not a regular file";
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!std::filesystem::is_directory(folder, ec)) {
        const std::string named = "\"" + folder.string() + "\"";
        return std::filesystem::exists(folder, ec) ? named + " is not a folder" : "the folder " + named + " does not exist";
    }
    if (access(folder.c_str(), W_OK | X_OK) == 0) return "";
    if (errno != EACCES && errno != EROFS && errno != EPERM) return "";
    return "the folder \"" + folder.string() +
           "\" cannot be written, and the store keeps its journal there beside the file";
}

// One SQLite file holding preferences(key TEXT PRIMARY KEY, value): integers
// as INTEGER, strings as TEXT. The statements are prepared once and every one
// binds its values. The journal is WAL with synchronous=FULL, so a write that
// returns true has reached the disk. After a failed read, or a write that
// found the file damaged, every write is refused, and closing skips the
// checkpoint, so a damaged file stays as it is.
class SqliteStore final : public PreferenceStore {
public:
    static std::unique_ptr<PreferenceStore> Open(const std::string& path, std::string& error);

    ~SqliteStore() override { Close(); }
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int64_t GetInt(const std::string& key) override {
        std::int64_t result = 0;
        Read(key, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) result = sqlite3_column_int64(s, 0);
        });
        return result;
    }

    std::string GetString(const std::string& key) override {
        std::string result;
        Read(key, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const int size = sqlite3_column_bytes(s, 0);
            if (text != nullptr && size > 0) result.assign(text, static_cast<std::size_t>(size));
        });
        return result;
    }

    bool HasKey(const std::string& key) override {
        bool found = false;
        Read(key, [&](sqlite3_stmt*) { found = true; });
        return found;
    }

    bool SetInt(const std::string& key, std::int64_t value) override {
        return Write(key, [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 2, value); });
    }

    bool SetString(const std::string& key, const std::string& value) override {
        // The value outlives the statement's use of it (bindings are cleared
        // before Write returns), so SQLite need not copy it.
        return Write(key, [&](sqlite3_stmt* s) {
            return sqlite3_bind_text64(s, 2, value.data(), value.size(), SQLITE_STATIC,
                                       SQLITE_UTF8);
        });
    }

    bool BeginBatch() override {
        if (!WritesAllowed()) return false;
        if (_inBatch) {
            _lastError = "a batch is already open";
            return false;
        }
        if (!Run(_begin)) return false;
        _inBatch = true;
        _batchFailed = false;
        return true;
    }

    bool CommitBatch() override {
        if (!_inBatch) {
            _lastError = "no batch is open";
            return false;
        }
        _inBatch = false;
        if (_batchFailed) {
            EndTransaction();
            return false;
        }
        if (!Run(_commit)) {
            EndTransaction();
            return false;
        }
        return true;
    }

    void RollbackBatch() override {
        if (!_inBatch) return;
        _inBatch = false;
        EndTransaction();
    }

    std::string LastError() const override { return _lastError; }
    std::string ReadError() const override { return _readError; }

private:
    explicit SqliteStore(std::string path) : _path(std::move(path)) {}

    // A write, too, can meet a damaged page (the list of free pages, say):
    // from then on the file is treated as after a failed read.
    void Fail() {
        _lastError = sqlite3_errmsg(_db);
        const int code = sqlite3_errcode(_db) & 0xFF;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) KeepReadError();
    }

    void FailRead() {
        Fail();
        KeepReadError();
    }

    void KeepReadError() {
        if (_readError.empty()) _readError = "cannot read preference store \"" + _path + "\": " + _lastError;
    }

    bool WritesAllowed() {
        if (_readError.empty()) return true;
        _lastError = _readError;
        return false;
    }

    // Steps a statement that gives no rows.
    bool Run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) Fail();
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    // Rolls back the open transaction, if SQLite has not already done so
    // itself (it does after some failures, such as a full disk).
    void EndTransaction() {
        if (_db != nullptr && _rollback != nullptr && sqlite3_get_autocommit(_db) == 0) {
            Run(_rollback);
        }
    }

    template <typename OnRow>
    void Read(const std::string& key, OnRow onRow) {
        sqlite3_stmt* s = _select;
        if (sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) !=
            SQLITE_OK) {
            FailRead();
            sqlite3_clear_bindings(s);
            return;
        }
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            onRow(s);
        } else if (rc != SQLITE_DONE) {
            FailRead();
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    template <typename BindValue>
    bool Write(const std::string& key, BindValue bindValue) {
        // Once a write of a batch has failed the batch can only be rolled back;
        // running more writes could land them on their own if SQLite has
        // already ended the transaction.
        if (!WritesAllowed() || (_inBatch && (_batchFailed || sqlite3_get_autocommit(_db) != 0))) {
            _batchFailed = true;
            return false;
        }
        sqlite3_stmt* s = _upsert;
        bool ok = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
                      SQLITE_OK &&
                  bindValue(s) == SQLITE_OK;
        if (ok) {
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
        if (!ok) Fail();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (!ok && _inBatch) _batchFailed = true;
        return ok;
    }

    bool JournalIsEmpty() const {
        const char* file = sqlite3_db_filename(_db, "main");
        if (file == nullptr) return false;
        std::error_code ec;
        return std::filesystem::file_size(sqlite3_filename_wal(file), ec) == 0 && !ec;
    }

    void Close() {
        if (_db == nullptr) return;
        EndTransaction();
        if (!_readError.empty()) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Reading a file in the write-ahead mode creates its journal and the
        // journal's index beside it. While the journal is empty the ordinary
        // close writes nothing to the file and removes both, so a file that
        // was refused or found damaged is left with nothing new beside it.
        int noCheckpoint = 0;
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, -1, &noCheckpoint);
        if (noCheckpoint != 0 && JournalIsEmpty()) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        for (sqlite3_stmt** s : {&_select, &_upsert, &_begin, &_commit, &_rollback}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close_v2(_db);
        _db = nullptr;
    }

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    bool _inBatch = false;
    bool _batchFailed = false;
    std::string _lastError;
    std::string _readError;
};

// Steps `sql` and hands each row to `onRow`; false when SQLite fails.
bool Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) onRow(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text != nullptr ? text : "";
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Reads the schema alone: `empty` when the file holds nothing yet, else
// `problem` says what keeps it from being the store ("" when it is one).
// False when SQLite cannot read it.
bool CheckShape(sqlite3* db, bool& empty, std::string& problem) {
    int objects = 0;
    std::string kind;
    if (!Query(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* s) {
            ++objects;
            // SQLite's names are the same in any case.
            if (Lower(ColumnText(s, 1)) == "preferences" && kind != "table") kind = ColumnText(s, 0);
        })) {
        return false;
    }
    empty = objects == 0;
    if (empty) return true;
    if (kind.empty()) {
        problem = "it is another program's database: it has tables but none named \"preferences\"";
        return true;
    }
    if (kind != "table") {
        problem = "its \"preferences\" is " + std::string(kind == "index" ? "an " : "a ") + kind +
                  ", not the table (key TEXT PRIMARY KEY, value)";
        return true;
    }
    std::string columns;
    bool shaped = true;
    int count = 0;
    if (!Query(db, "SELECT name, type, pk FROM pragma_table_info('preferences')", [&](sqlite3_stmt* s) {
            const std::string name = Lower(ColumnText(s, 0));
            const std::string type = Lower(ColumnText(s, 1));
            const int pk = sqlite3_column_int(s, 2);
            columns += (count++ > 0 ? ", " : "") + ColumnText(s, 0) + (type.empty() ? "" : " " + ColumnText(s, 1)) +
                       (pk != 0 ? " PRIMARY KEY" : "");
            if (count == 1) shaped = shaped && name == "key" && type == "text" && pk == 1;
            if (count == 2) shaped = shaped && name == "value" && type.empty() && pk == 0;
        })) {
        return false;
    }
    if (!shaped || count != 2) {
        problem = "its \"preferences\" table has the columns (" + columns +
                  "), not (key TEXT PRIMARY KEY, value)";
    }
    return true;
}

// The switch takes the file for itself for a moment, and SQLite gives up at
// once, without the busy timeout, when a second copy of the app opening the
// same new file holds it; so the switch is tried again until the timeout.
bool SwitchToWal(sqlite3* db) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (!Query(db, "PRAGMA journal_mode=WAL", [](sqlite3_stmt*) {})) {
        const int rc = sqlite3_errcode(db);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::unique_ptr<PreferenceStore> SqliteStore::Open(const std::string& path, std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path));
    auto fail = [&](const std::string& message) -> std::unique_ptr<PreferenceStore> {
        error = "cannot open preference store \"" + path + "\": " + message;
        return nullptr;  // the destructor closes what was opened
    };

    // SQLite needs the folder for the journal of every write, and a new
    // file needs it too; said plainly before SQLite says less.
    if (const std::string place = UnusablePlace(path); !place.empty()) return fail(place);

    const int rc = sqlite3_open_v2(path.c_str(), &store->_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(store->_db != nullptr ? sqlite3_errmsg(store->_db) : sqlite3_errstr(rc));
    }
    sqlite3* db = store->_db;
    // Until the file is known to be a store, closing it must not write to
    // it, not even the checkpoint of another program's journal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Another process may hold the file for a moment: the other copy's save,
    // or a checkpoint.
    if (sqlite3_busy_timeout(db, kBusyTimeoutMs) != SQLITE_OK) return fail(sqlite3_errmsg(db));

    // Only the schema is read before anything writes, so a file that is not
    // a database, or is another program's, is reported and left as it was.
    bool empty = false;
    std::string problem;
    if (!CheckShape(db, empty, problem)) return fail(sqlite3_errmsg(db));
    if (!problem.empty()) return fail(problem);

    // A file the system lets us only read opens read-only: reads work and
    // writes fail, so the journal and the table are left as they are.
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (empty) return fail("the file is read-only, so no store can be made in it");
    } else {
        if (!SwitchToWal(db)) return fail(sqlite3_errmsg(db));
        for (const char* sql :
             {"PRAGMA synchronous=FULL",
              "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value)"}) {
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                return fail(sqlite3_errmsg(db));
            }
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    const struct {
        sqlite3_stmt** target;
        const char* sql;
    } statements[] = {
        {&store->_select, "SELECT value FROM preferences WHERE key = ?1"},
        {&store->_upsert,
         "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&store->_begin, "BEGIN IMMEDIATE"},
        {&store->_commit, "COMMIT"},
        {&store->_rollback, "ROLLBACK"},
    };
    for (const auto& statement : statements) {
        if (sqlite3_prepare_v3(db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.target,
                               nullptr) != SQLITE_OK) {
            return fail(sqlite3_errmsg(db));
        }
    }
    error.clear();
    return store;
}

}  // namespace

std::unique_ptr<PreferenceStore> OpenSqliteStore(const std::string& path, std::string& error) {
    return SqliteStore::Open(path, error);
}

}  // namespace zembrio
