#pragma once
// The persistent key-value store of integers and strings.
//
// A missing key, or a key holding the other kind, reads as 0 or "". A write
// is seen by the next read at once; on the SQLite store it is on disk when
// the call returns. Writes report failure (read-only file, full disk) by
// returning false; the value is then unchanged.
//
// A batch groups writes into one transaction: all land or none does. On the
// SQLite store a batch holds the file's write lock from its start, so what
// it reads is not changed by another process before it commits.
//
// A read that fails for any other reason than a missing key (a damaged
// file, say) also gives 0 or "", and its error is kept in ReadError; so is
// the error of a write that finds the file damaged. From then on the store
// refuses every write, so that nothing is written over a file it cannot
// read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zembrio {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::int64_t GetInt(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual bool SetInt(const std::string& key, std::int64_t value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;

    // Writes between BeginBatch and CommitBatch land together. A failed
    // write inside a batch makes CommitBatch roll everything back and
    // return false. RollbackBatch drops the batch's writes.
    virtual bool BeginBatch() = 0;
    virtual bool CommitBatch() = 0;
    virtual void RollbackBatch() = 0;

    // The last error message of the store ("" when none), for the log.
    virtual std::string LastError() const = 0;
    // The first failed read's message (or damaged-file write's), naming the
    // file; "" while every read has worked.
    virtual std::string ReadError() const = 0;
};

// In memory; used by tests and when no file is wanted.
std::unique_ptr<PreferenceStore> MakeMemoryStore();

// A SQLite file with the table preferences(key TEXT PRIMARY KEY, value).
// A new or empty file becomes such a store. Gives nullptr and fills `error`
// with one clear message naming the file when it cannot be opened, is not a
// database, is another program's database (tables but no `preferences`, or
// a `preferences` of another shape) or lies in a folder that cannot be
// written; such a file is left byte for byte as it was.
std::unique_ptr<PreferenceStore> OpenSqliteStore(const std::string& path, std::string& error);

}  // namespace zembrio
