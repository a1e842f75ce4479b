#include <sqlite3.h>

#include "Engine/PreferenceStore.h"

namespace zembrio {

namespace {

// One SQLite file holding preferences(key TEXT PRIMARY KEY, value): integers
// as INTEGER, strings as TEXT. The statements are prepared once and every one
// binds its values. The journal is WAL with synchronous=FULL, so a write that
// returns true has reached the disk.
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

private:
    SqliteStore() = default;

    void Fail() { _lastError = sqlite3_errmsg(_db); }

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
            Fail();
            sqlite3_clear_bindings(s);
            return;
        }
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            onRow(s);
        } else if (rc != SQLITE_DONE) {
            Fail();
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    template <typename BindValue>
    bool Write(const std::string& key, BindValue bindValue) {
        // Once a write of a batch has failed the batch can only be rolled back;
        // running more writes could land them on their own if SQLite has
        // already ended the transaction.
        if (_inBatch && (_batchFailed || sqlite3_get_autocommit(_db) != 0)) {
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

    void Close() {
        if (_db == nullptr) return;
        EndTransaction();
        for (sqlite3_stmt** s : {&_select, &_upsert, &_begin, &_commit, &_rollback}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close_v2(_db);
        _db = nullptr;
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    bool _inBatch = false;
    bool _batchFailed = false;
    std::string _lastError;
};

std::unique_ptr<PreferenceStore> SqliteStore::Open(const std::string& path, std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    auto fail = [&](const char* message) -> std::unique_ptr<PreferenceStore> {
        error = "cannot open preference store \"" + path + "\": " + message;
        return nullptr;  // the destructor closes what was opened
    };

    const int rc = sqlite3_open_v2(path.c_str(), &store->_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(store->_db != nullptr ? sqlite3_errmsg(store->_db) : sqlite3_errstr(rc));
    }
    sqlite3* db = store->_db;

    // Read the schema before anything writes, so a file that is not a
    // database is reported and left exactly as it was.
    {
        sqlite3_stmt* probe = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(probe);
            return fail(sqlite3_errmsg(db));
        }
        const int step = sqlite3_step(probe);
        sqlite3_finalize(probe);
        if (step != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    }

    // Another process may hold the file for a moment (a checkpoint, say).
    if (sqlite3_busy_timeout(db, 2000) != SQLITE_OK) return fail(sqlite3_errmsg(db));

    // A file the system lets us only read opens read-only: reads work and
    // writes fail, so the journal and the table are left as they are.
    if (sqlite3_db_readonly(db, "main") != 1) {
        {
            sqlite3_stmt* wal = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &wal, nullptr) != SQLITE_OK) {
                sqlite3_finalize(wal);
                return fail(sqlite3_errmsg(db));
            }
            const int step = sqlite3_step(wal);
            sqlite3_finalize(wal);
            if (step != SQLITE_ROW) return fail(sqlite3_errmsg(db));
        }
        for (const char* sql :
             {"PRAGMA synchronous=FULL",
              "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value)"}) {
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                return fail(sqlite3_errmsg(db));
            }
        }
    }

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
