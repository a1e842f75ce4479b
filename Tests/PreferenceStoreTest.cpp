/*
 * Holds the preference store to one set of rules in two kinds, one in memory and one in an SQLite
 * file. The typed tests run the same body on both: keys, value kinds, large values and batches.
 * The SQLite tests then work on the file itself, through a second connection or its raw bytes, and
 * cover reopening, foreign databases, damaged pages and refused writes. Where a file must stay
 * untouched, its bytes are taken before the store opens it and compared after the store is closed,
 * because closing can write too.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/PreferenceStore.h"
#include "Tests/AppFixture.h"
#include "Tests/StoreFiles.h"

namespace zembrio {
namespace {

namespace fs = std::filesystem;

using testing::FileBytes;
using testing::TempDir;

// Sorted because a directory is listed in no fixed order, and callers compare a list from before
// with one from after. Subfolders are not entered.
std::vector<fs::path> ListDir(const fs::path& dir) {
    std::vector<fs::path> entries{fs::directory_iterator(dir), fs::directory_iterator()};
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A second, plain connection to a store file, for looking at and tampering
// with it from outside the store.
class RawDb {
public:
    explicit RawDb(const fs::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &_db), SQLITE_OK);
        // The store may hold a lock on the same file. With the timeout a statement waits up to two
        // seconds for it instead of failing at once as busy.
        sqlite3_busy_timeout(_db, 2000);
    }
    ~RawDb() { sqlite3_close(_db); }

    void Exec(const char* sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(_db, sql, nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        // SQLite allocates the message, so SQLite has to free it, and only after the check above
        // has printed it. On success it is null, which sqlite3_free accepts.
        sqlite3_free(message);
    }

    // The first column of the first row, as text ("" when there is none).
    std::string Text(const char* sql, const std::string& bound = {}) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(_db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(_db);
        if (sqlite3_bind_parameter_count(s) > 0) {
            sqlite3_bind_text(s, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
        }
        std::string result;
        // A null column text means SQL NULL and gives "" like a missing row. An integer comes back
        // as its digits, so a test that cares about the stored type has to ask for typeof(value).
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) != nullptr) {
            // Copied here because the text belongs to the statement and is gone once it is
            // finalized.
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

// Takes the folder only to match SqliteKind, so the fixture can call Kind::Open the same way for
// both.
struct MemoryKind {
    static std::unique_ptr<PreferenceStore> Open(const fs::path&) { return MakeMemoryStore(); }
};

struct SqliteKind {
    static std::unique_ptr<PreferenceStore> Open(const fs::path& dir) {
        std::string error;
        auto store = OpenSqliteStore((dir / "prefs.db").string(), error);
        EXPECT_NE(store, nullptr) << error;
        // A successful open must leave the message empty as well as return a store.
        EXPECT_EQ(error, "");
        return store;
    }
};

template <typename Kind>
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = Kind::Open(dir.Path());
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // store without checking it again.
        ASSERT_NE(store, nullptr);
    }

    // Declared before the store, so it is destroyed after it: the store closes its file while the
    // folder object still exists.
    TempDir dir;
    std::unique_ptr<PreferenceStore> store;
};

using StoreKinds = ::testing::Types<MemoryKind, SqliteKind>;
class StoreKindNames {
public:
    // GoogleTest calls this for each type and puts the result into the test names, as in
    // PreferenceStoreTest/Sqlite. The index is not needed because the type decides.
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryKind> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(PreferenceStoreTest, StoreKinds, StoreKindNames);

// Quotes and the DROP TABLE text would break a statement put together from strings, and the empty
// string has to work as a key like any other. Some keys contain others, such as "Cry=Hungry.wav0"
// and the longer list, so a match on part of a key would return the wrong value.
const std::vector<std::string>& AwkwardKeys() {
    static const std::vector<std::string> keys = {
        "plain",
        "it's",
        "say \"hi\"",
        "Speak=Hello.wav|Cry=Hungry.wav|",
        "a=b",
        "'; DROP TABLE preferences; --",
        "Überraschung – 日本語 🐶",
        "",
        "Cry=Hungry.wav0",
    };
    return keys;
}

TYPED_TEST(PreferenceStoreTest, AwkwardKeysHoldTheirOwnValues) {
    auto& store = *this->store;
    for (const auto& key : AwkwardKeys()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store.SetString(key, "value of " + key));
        // The length less five gives values on both sides of zero: -5 for the empty key, -2 for
        // "a=b" and 0 for "plain".
        ASSERT_TRUE(store.SetInt(key + "size", static_cast<std::int64_t>(key.size()) - 5));
    }
    // Read in a second pass, after all the writes, so a key that overwrote another one shows up.
    for (const auto& key : AwkwardKeys()) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store.HasKey(key));
        EXPECT_EQ(store.GetString(key), "value of " + key);
        EXPECT_EQ(store.GetInt(key + "size"), static_cast<std::int64_t>(key.size()) - 5);
    }
}

TYPED_TEST(PreferenceStoreTest, MissingKeysAndTheOtherKindReadAsZeroOrEmpty) {
    auto& store = *this->store;
    ASSERT_TRUE(store.SetString("text", "12"));
    ASSERT_TRUE(store.SetInt("number", 7));
    ASSERT_TRUE(store.SetString("empty", ""));

    // "12" would parse as a number, but kinds are not converted: an integer read of a text gives
    // 0.
    EXPECT_EQ(store.GetInt("text"), 0);
    EXPECT_EQ(store.GetString("number"), "");
    EXPECT_EQ(store.GetString("empty"), "");
    // HasKey is what tells a stored empty string from a missing key, since GetString gives "" for
    // both.
    EXPECT_TRUE(store.HasKey("empty"));

    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.ReadError(), "") << "a missing key is no error";

    // Writing the other kind replaces the value.
    ASSERT_TRUE(store.SetInt("text", 5));
    EXPECT_EQ(store.GetInt("text"), 5);
    EXPECT_EQ(store.GetString("text"), "");
    EXPECT_EQ(store.LastError(), "");
}

TYPED_TEST(PreferenceStoreTest, IntegersKeepAllSixtyFourBits) {
    auto& store = *this->store;
    // The two limits would lose bits in a double, and 1 shifted by 40 does not fit into 32 bits.
    const std::int64_t values[] = {0,
                                   -1,
                                   1,
                                   std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::int64_t{1} << 40};
    for (std::int64_t v : values) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(store.SetInt("n", v));
        EXPECT_EQ(store.GetInt("n"), v);
    }
}

TYPED_TEST(PreferenceStoreTest, StringOfTwentyMillionAndOneCharactersRoundTrips) {
    auto& store = *this->store;
    std::string big(20'000'001, ' ');
    // Repeats the 73 characters from '0' to 'x', so index 72 gives 'x' and index 73 gives '0'
    // again. Since 73 shares no factor with block sizes that are powers of two, a lost or swapped
    // block changes the text.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('0' + i % 73);
    ASSERT_TRUE(store.SetString("big", big));
    const std::string back = store.GetString("big");
    EXPECT_EQ(back.size(), big.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both twenty-million-character
    // strings.
    EXPECT_TRUE(back == big);
}

TYPED_TEST(PreferenceStoreTest, CommittedBatchLandsEveryWrite) {
    auto& store = *this->store;
    ASSERT_TRUE(store.BeginBatch());
    ASSERT_TRUE(store.SetString("Speak=Hi.wav0", "<root> </root>"));
    ASSERT_TRUE(store.SetInt("Speak=Hi.wavsize", 1));
    ASSERT_TRUE(store.SetString("AllClipNamesKey", "Speak=Hi.wav|"));
    EXPECT_EQ(store.GetInt("Speak=Hi.wavsize"), 1);  // seen inside the batch
    ASSERT_TRUE(store.CommitBatch());

    EXPECT_EQ(store.GetString("Speak=Hi.wav0"), "<root> </root>");
    EXPECT_EQ(store.GetInt("Speak=Hi.wavsize"), 1);
    EXPECT_EQ(store.GetString("AllClipNamesKey"), "Speak=Hi.wav|");
}

TYPED_TEST(PreferenceStoreTest, RolledBackBatchLandsNothing) {
    auto& store = *this->store;
    ASSERT_TRUE(store.SetString("list", "old|"));
    ASSERT_TRUE(store.SetInt("count", 3));

    // The batch covers three ways to go back. "list" is written twice and must return to "old|",
    // not to the first write "new|". "count" changes kind and must be the integer 3 again, and
    // "fresh" must be absent, not 0.
    ASSERT_TRUE(store.BeginBatch());
    ASSERT_TRUE(store.SetString("list", "new|"));
    ASSERT_TRUE(store.SetString("list", "newer|"));
    ASSERT_TRUE(store.SetString("count", "kind changed"));
    ASSERT_TRUE(store.SetInt("fresh", 1));
    store.RollbackBatch();

    EXPECT_EQ(store.GetString("list"), "old|");
    EXPECT_EQ(store.GetInt("count"), 3);
    EXPECT_FALSE(store.HasKey("fresh"));

    // The store is usable and batches can start again afterwards.
    ASSERT_TRUE(store.BeginBatch());
    ASSERT_TRUE(store.SetInt("fresh", 2));
    ASSERT_TRUE(store.CommitBatch());
    EXPECT_EQ(store.GetInt("fresh"), 2);
}

TYPED_TEST(PreferenceStoreTest, BatchCallsOutOfOrderAreRefused) {
    auto& store = *this->store;
    EXPECT_FALSE(store.CommitBatch());
    store.RollbackBatch();  // nothing open: no effect
    ASSERT_TRUE(store.BeginBatch());
    // Batches do not nest. The refused second call leaves the first batch open, so the write and
    // the commit below still succeed.
    EXPECT_FALSE(store.BeginBatch());
    ASSERT_TRUE(store.SetInt("k", 1));
    EXPECT_TRUE(store.CommitBatch());
    EXPECT_EQ(store.GetInt("k"), 1);
}

// SQLite only: what is on disk, and files that are not stores.
class SqliteStoreTest : public ::testing::Test {
protected:
    std::string StorePath() const { return (dir.Path() / "prefs.db").string(); }

    // A failed open is recorded here but does not stop the test, so callers assert on the pointer
    // before they use it.
    std::unique_ptr<PreferenceStore> Open() {
        std::string error;
        auto store = OpenSqliteStore(StorePath(), error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    TempDir dir;
};

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
    EXPECT_FALSE(fs::exists(StorePath()));
    std::string big(9'000'000, 'x');
    // Different characters at the two ends show a value that was cut or shifted, which a run of
    // the same letter would hide.
    big.front() = '<';
    big.back() = '>';
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(fs::exists(StorePath()));
        ASSERT_TRUE(store->SetInt("Onboarding", 1));
        ASSERT_TRUE(store->SetString("a|b=c's", "x\"y"));
        ASSERT_TRUE(store->SetString("piece0", big));
        ASSERT_TRUE(store->BeginBatch());
        ASSERT_TRUE(store->SetInt("batched", 2));
        ASSERT_TRUE(store->CommitBatch());
        // Left open at close: dropped, as after a kill.
        ASSERT_TRUE(store->BeginBatch());
        ASSERT_TRUE(store->SetInt("unfinished", 3));
    }
    // The first store was closed at the end of its block, so everything read from here on comes
    // from the file.
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Onboarding"), 1);
    EXPECT_EQ(store->GetString("a|b=c's"), "x\"y");
    EXPECT_TRUE(store->GetString("piece0") == big);
    EXPECT_EQ(store->GetInt("batched"), 2);
    EXPECT_FALSE(store->HasKey("unfinished"));
}

TEST_F(SqliteStoreTest, FileHoldsTypedValuesInWalMode) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("n", 42));
    ASSERT_TRUE(store->SetString("s", "42"));

    // Opened while the store is still open, so the values are seen as another connection sees
    // them.
    RawDb raw(StorePath());
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key = ?1", "n"), "integer");
    // The text "42" must stay text. That depends on a value column without a declared type: in an
    // INTEGER column SQLite would turn it into the number 42.
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key = ?1", "s"), "text");
    EXPECT_EQ(raw.Text("SELECT value FROM preferences WHERE key = ?1", "s"), "42");
}

TEST_F(SqliteStoreTest, FilesThatAreNotStoresAreReportedAndLeftAlone) {
    struct Case {
        const char* what;
        fs::path path;
        const char* contents;  // written first when not null
        std::string reason;    // part of the message
    };
    const Case cases[] = {
        {"text file", dir.Path() / "notes.db", "this is not a database", "not a database"},
        {"long text file", dir.Path() / "long.db",
         "this is not a database\n"
         "it is long enough to fill more than the first hundred bytes that a database file "
         "starts with, so the header is read in full and still rejected\n",
         "not a database"},
        {"missing directory", dir.Path() / "no-such-dir" / "prefs.db", nullptr,
         "the folder \"" + (dir.Path() / "no-such-dir").string() + "\" does not exist"},
        {"a directory", dir.Path(), nullptr, "it is a folder, not a file"},
        {"a device", "/dev/null", nullptr, "it is not a regular file"},
        {"a file for its folder", "/dev/null/prefs.db", nullptr, "\"/dev/null\" is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.contents) std::ofstream(c.path, std::ios::binary) << c.contents;
        // Taken after the case's own file is written, so that file belongs to the expected list,
        // as do the files of earlier cases.
        const std::vector<fs::path> filesBefore = ListDir(dir.Path());

        std::string error;
        auto store = OpenSqliteStore(c.path.string(), error);
        EXPECT_EQ(store, nullptr);
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        if (c.contents) {
            EXPECT_EQ(FileBytes(c.path), c.contents);
        }
        // For the missing directory this also shows that the open did not create it.
        EXPECT_EQ(ListDir(dir.Path()), filesBefore) << "no journal or other file is left beside it";
    }
}

TEST_F(SqliteStoreTest, DatabasesOfAnotherShapeAreReportedAndLeftByteForByte) {
    struct Case {
        const char* what;
        const char* sql;
        const char* reason;  // part of the message
        bool journalLeft = false;  // closed without a checkpoint, as after a kill
    };
    const Case cases[] = {
        {"another program's tables",
         "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('milk')",
         "another program's database"},
        {"other columns", "CREATE TABLE preferences(name TEXT, value INTEGER)", "(name TEXT, value INTEGER)"},
        {"a third column", "CREATE TABLE preferences(key TEXT PRIMARY KEY, value, changed INTEGER)",
         "changed INTEGER"},
        {"no primary key", "CREATE TABLE preferences(key TEXT, value)", "(key TEXT, value)"},
        {"a typed value", "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER)", "value INTEGER"},
        {"a view", "CREATE TABLE t(a, b); CREATE VIEW preferences AS SELECT a AS key, b AS value FROM t",
         "is a view"},
        {"another program's journal",
         "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('eggs')",
         "another program's database", true},
        {"another program's database in the write-ahead journal mode",
         "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('eggs')",
         "another program's database"},
    };
    // Each case has its own folder, so the list of files holds nothing from another case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const std::string path = folder.File("other.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The last connection to close normally copies the write-ahead journal into the database
        // and deletes it. This setting leaves the "-wal" file in place.
        if (c.journalLeft) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        const std::string before = FileBytes(path);
        const std::string journalBefore = FileBytes(path + "-wal");
        // Checks the setup itself: a journal must be there exactly in the case that asks for one.
        // Otherwise the comparisons below would test something else.
        ASSERT_EQ(!journalBefore.empty(), c.journalLeft);
        const std::vector<fs::path> filesBefore = ListDir(folder.Path());

        std::string error;
        auto store = OpenSqliteStore(path, error);
        EXPECT_EQ(store, nullptr);
        // Were a store returned after all, it would be closed here, so that what closing does to
        // the files is seen below.
        store.reset();
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(FileBytes(path) == before) << "the file changed";
        EXPECT_TRUE(FileBytes(path + "-wal") == journalBefore) << "its journal changed";
        // Matters most for the write-ahead cases: reading such a database in the ordinary way
        // creates "-wal" and "-shm" files beside it.
        EXPECT_EQ(ListDir(folder.Path()), filesBefore);
    }
}

TEST_F(SqliteStoreTest, EmptyFilesAndStoresWithMoreBesideThemOpen) {
    const struct {
        const char* what;
        const char* sql;  // "" leaves the file empty
    } cases[] = {
        {"an empty file", ""},
        {"a store in the rollback journal",
         "CREATE TABLE preferences(key TEXT PRIMARY KEY, value); INSERT INTO preferences VALUES('kept', 7)"},
        {"a store with another table beside",
         "CREATE TABLE preferences(key TEXT PRIMARY KEY, value); INSERT INTO preferences VALUES('kept', 7);"
         "CREATE TABLE extra(x)"},
        {"names in capitals", "CREATE TABLE Preferences(Key text PRIMARY KEY, Value); INSERT INTO Preferences VALUES('kept', 7)"},
    };
    // A store is known by its preferences table alone: another table beside it, the rollback
    // journal and names in another case do not matter. SQLite itself ignores case in table and
    // column names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(StorePath());
        // Makes a file of zero bytes, which SQLite takes for a new database, so the statements of
        // the other cases can run on it.
        std::ofstream(StorePath(), std::ios::binary).flush();
        if (*c.sql != '\0') testing::ExecOn(StorePath(), c.sql);
        auto store = Open();
        ASSERT_NE(store, nullptr);
        // The empty file has no "kept", which reads as 0. The other cases must give the 7 that was
        // there before the store opened them.
        EXPECT_EQ(store->GetInt("kept"), *c.sql != '\0' ? 7 : 0);
        EXPECT_TRUE(store->SetString("new", "value"));
        // Closed first, so the next line reads what reached the disk.
        store.reset();
        EXPECT_EQ(Open()->GetString("new"), "value");
    }
}

// A store whose saved clip list lies on pages the disk has since damaged:
// the other keys read as before.
TEST_F(SqliteStoreTest, ADamagedPageReadsAsNothingStoredIsReportedAndNothingIsWrittenOverIt) {
    // Too long for one page of, say, 4096 bytes, so SQLite moves most of it to overflow pages.
    // Those can be damaged without touching the rows of the other keys.
    const std::string list = "Speak=" + std::string(20'000, 'Q') + ".wav|";
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("Onboarding", 1));
        ASSERT_TRUE(store->SetString("AllClipNamesKey", list));
    }
    // An overflow page starts with the four-byte number of the next one, so the text is looked for
    // from byte 4. A hundred Qs there pick out pages filled by the list. With no page found the
    // rest would prove nothing, hence the check for more than 0.
    ASSERT_GT(testing::DamagePages(StorePath(), [](std::string_view page) { return page.substr(4, 100) == std::string(100, 'Q'); }), 0);
    // A last write of an earlier run waits in the journal: a checkpoint would
    // copy it into the damaged file.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO preferences VALUES('late', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = FileBytes(StorePath());

    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Onboarding"), 1);
    // This row is only in the journal, so reading it shows that the store uses the journal
    // although it must not copy it into the file.
    EXPECT_EQ(store->GetInt("late"), 1);
    // Still empty because none of the reads so far needed a damaged page: damage is reported when
    // it is met, not when the store opens.
    EXPECT_EQ(store->ReadError(), "");

    // The caller gets "", the same as for a missing key. Only ReadError tells the two apart.
    EXPECT_EQ(store->GetString("AllClipNamesKey"), "");
    const std::string error = store->ReadError();
    EXPECT_NE(error.find(StorePath()), std::string::npos) << error;
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
    // The first failure is the one kept.
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->ReadError(), error);

    // Once damage has been met, writes to intact keys are refused as well, and LastError gives the
    // message of the failed read.
    EXPECT_FALSE(store->SetInt("Onboarding", 0));
    EXPECT_EQ(store->LastError(), error);
    EXPECT_FALSE(store->SetString("AllClipNamesKey", "Speak=New.wav|"));
    EXPECT_FALSE(store->BeginBatch());
    EXPECT_EQ(store->GetInt("Onboarding"), 1);
    // Closing is part of the test: an ordinary close would copy the waiting "late" row into the
    // file and change its bytes.
    store.reset();
    EXPECT_TRUE(FileBytes(StorePath()) == before) << "the damaged file was written to";
}

// The list of free pages is damaged: every read works, and only a write that
// needs new pages meets the damage.
TEST_F(SqliteStoreTest, ADamagedPageMetByAWriteIsReportedAndNothingMoreIsWrittenOverIt) {
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("Onboarding", 1));
        ASSERT_TRUE(store->SetString("old", std::string(200'000, 'x')));
        ASSERT_TRUE(store->SetString("old", ""));  // its pages become free
    }
    // Read after the block has closed the store, so the file is complete and can be edited as
    // plain bytes.
    std::string bytes = FileBytes(StorePath());
    ASSERT_GE(bytes.size(), 100u);
    const std::size_t pageSize = testing::PageSize(bytes);
    // The database header keeps the number of the first page of the free list in the four bytes at
    // offset 32.
    const std::uint32_t firstFree = testing::HeaderNumber(bytes, 32, 4);
    // 0 would mean that there are no free pages, and page 1 holds the header itself, so neither
    // may be overwritten here.
    ASSERT_GT(firstFree, 1u);
    // Pages count from 1: with pages of 4096 bytes, page 5 starts at 4 * 4096 = 16384. The
    // replacement is as long as the page, so the file keeps its size.
    bytes.replace((firstFree - 1) * pageSize, pageSize, pageSize, '\xA5');
    testing::WriteFileBytes(StorePath(), bytes);

    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Onboarding"), 1);
    // A value this long needs new pages. SQLite takes them from the free list first and so runs
    // into the damage.
    EXPECT_FALSE(store->SetString("new", std::string(200'000, 'y')));
    // The damage is kept as the read error although a write met it.
    const std::string error = store->ReadError();
    EXPECT_NE(error.find(StorePath()), std::string::npos) << error;
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
    // A small write that needs no new page would land: it is refused too.
    EXPECT_FALSE(store->SetInt("Onboarding", 0));
    EXPECT_EQ(store->LastError(), error);
    EXPECT_FALSE(store->BeginBatch());
    store.reset();
    EXPECT_TRUE(FileBytes(StorePath()) == bytes) << "the damaged file was written to";
}

// SQLite creates its journal beside the file. Root may write any folder, so
// there the open runs in a child process that has given up root.
TEST_F(SqliteStoreTest, AFolderThatCannotBeWrittenIsNamedAsTheReason) {
    const fs::path locked = dir.Path() / "locked";
    fs::create_directory(locked);
    const std::string existing = (locked / "old.db").string();
    {
        std::string error;
        // Made while the folder can still be written, so the later refusal of this file is due to
        // the folder and not to its contents.
        ASSERT_NE(OpenSqliteStore(existing, error), nullptr) << error;
    }
    // Anyone may write the file itself, which leaves the folder as the only obstacle for the
    // child's user.
    chmod(existing.c_str(), 0666);
    chmod(locked.c_str(), 0555);
    for (const std::string& path : {existing, (locked / "new.db").string()}) {
        SCOPED_TRACE(path);
        const std::vector<fs::path> filesBefore = ListDir(locked);
        // The exit status carries the result: 0 for the expected refusal, 1 when the store opened,
        // 3 when root could not be given up and 4 when the message could not be sent. The message
        // comes through the descriptor, since a child process shares no memory with the test.
        const testing::Child child = testing::ForkChild([&](int out) {
            // The group goes first: after setuid the process is no longer root and may not change
            // its group.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
            std::string error;
            const bool opened = OpenSqliteStore(path, error) != nullptr;
            if (write(out, error.data(), error.size()) != static_cast<ssize_t>(error.size())) return 4;
            return opened ? 1 : 0;
        });
        ASSERT_GE(child.pid, 0);
        // Read before the exit status is asked for, so a child with a long message does not wait
        // on a full pipe while the test waits for the child.
        const std::string error = testing::ReadAll(child.out);
        const int status = testing::ExitStatus(child.pid);
        ASSERT_GE(status, 0) << "the child did not exit by itself";
        if (status == 3) GTEST_SKIP() << "root could not become another user";
        EXPECT_EQ(status, 0) << "the store opened";
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("the folder \"" + locked.string() + "\" cannot be written"), std::string::npos) << error;
        EXPECT_EQ(ListDir(locked), filesBefore);
    }
    // Writable again, so that a user other than root can delete what is in it.
    chmod(locked.c_str(), 0755);
}

// Tests run as root, whom file permissions do not stop, so the refusal comes
// from a trigger that another connection puts into the file.
class RefusedWriteTest : public SqliteStoreTest {
protected:
    void SetUp() override {
        store = Open();
        ASSERT_NE(store, nullptr);
        // Written before the triggers exist. It gives the tests a row whose update is refused,
        // next to new keys whose insert is refused.
        ASSERT_TRUE(store->SetString("refused-old", "kept"));
        RawDb raw(StorePath());
        // The triggers stay in the file after this connection closes. They stop keys that start
        // with "refused" and let others such as "allowed" through. RAISE(ABORT) undoes only the
        // failing statement and leaves an open transaction open, so SQLite alone would still let
        // the rest of a batch be committed.
        raw.Exec(
            "CREATE TRIGGER refuse_insert BEFORE INSERT ON preferences "
            "WHEN NEW.key LIKE 'refused%' BEGIN SELECT RAISE(ABORT, 'write refused'); END;"
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON preferences "
            "WHEN NEW.key LIKE 'refused%' BEGIN SELECT RAISE(ABORT, 'write refused'); END;");
    }

    std::unique_ptr<PreferenceStore> store;
};

TEST_F(RefusedWriteTest, FailedWriteReturnsFalseAndChangesNothing) {
    EXPECT_EQ(store->LastError(), "");
    EXPECT_FALSE(store->SetString("refused-new", "x"));
    EXPECT_NE(store->LastError().find("write refused"), std::string::npos) << store->LastError();
    EXPECT_FALSE(store->HasKey("refused-new"));

    // The refused write would have changed the kind too, so reading "kept" as text shows that
    // value and kind both stayed.
    EXPECT_FALSE(store->SetInt("refused-old", 5));
    EXPECT_EQ(store->GetString("refused-old"), "kept");

    // Outside a batch a refused write has no lasting effect: the next one succeeds.
    EXPECT_TRUE(store->SetInt("allowed", 1));
    EXPECT_EQ(store->GetInt("allowed"), 1);
}

TEST_F(RefusedWriteTest, FailedWriteMakesTheWholeBatchFail) {
    ASSERT_TRUE(store->SetString("list", "old|"));
    ASSERT_TRUE(store->BeginBatch());
    ASSERT_TRUE(store->SetString("list", "old|new|"));
    ASSERT_TRUE(store->SetInt("piece-count", 2));
    EXPECT_FALSE(store->SetString("refused-piece", "x"));
    // The result of this call is not checked. What counts is that the write does not land, which
    // the check below confirms.
    store->SetInt("after-failure", 1);
    // One failed write makes the commit fail, and with it go the writes that had returned true.
    // LastError still names the refusal.
    EXPECT_FALSE(store->CommitBatch());
    EXPECT_NE(store->LastError().find("write refused"), std::string::npos) << store->LastError();

    const auto check = [](PreferenceStore& s) {
        EXPECT_EQ(s.GetString("list"), "old|");
        EXPECT_FALSE(s.HasKey("piece-count"));
        EXPECT_FALSE(s.HasKey("after-failure"));
        EXPECT_EQ(s.GetString("refused-old"), "kept");
    };
    // Checked on the open store first and again after reopening, so a batch undone only in the
    // connection but left in the file would be noticed.
    check(*store);
    store.reset();
    auto reopened = Open();
    ASSERT_NE(reopened, nullptr);
    check(*reopened);
}

}  // namespace
}  // namespace zembrio
