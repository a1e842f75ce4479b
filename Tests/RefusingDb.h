#pragma once
// Tests run as root, whom file permissions do not stop, so a store's refused
// writes are made by a trigger.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace zembrio::testing {

// A second connection to a store file that makes the store refuse writes to
// chosen keys, as a full disk or a read-only file would.
class RefusingDb {
public:
    explicit RefusingDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &_db), SQLITE_OK);
        sqlite3_busy_timeout(_db, 2000);
        for (const char* sql : {
                 "CREATE TABLE refused(key TEXT PRIMARY KEY)",
                 "CREATE TRIGGER refuse_insert BEFORE INSERT ON preferences "
                 "WHEN NEW.key IN (SELECT key FROM refused) BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                 "CREATE TRIGGER refuse_update BEFORE UPDATE ON preferences "
                 "WHEN NEW.key IN (SELECT key FROM refused) BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
             }) {
            EXPECT_EQ(sqlite3_exec(_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(_db);
        }
    }
    ~RefusingDb() { sqlite3_close(_db); }

    void Refuse(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(_db, "INSERT INTO refused(key) VALUES(?1)", -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    void AllowAll() { EXPECT_EQ(sqlite3_exec(_db, "DELETE FROM refused", nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3* _db = nullptr;
};

}  // namespace zembrio::testing
