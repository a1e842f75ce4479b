#pragma once
// The persistent key-value store of integers and strings.
//
// A missing key, or a key holding the other kind, reads as 0 or "". A write
// is seen by the next read at once; on the SQLite store it is on disk when
// the call returns. Writes report failure (read-only file, full disk) by
// returning false; the value is then unchanged.
//
// A batch groups writes into one transaction: all land or none does.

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
};

// In memory; used by tests and when no file is wanted.
std::unique_ptr<PreferenceStore> MakeMemoryStore();

// A SQLite file with the table preferences(key TEXT PRIMARY KEY, value).
// Gives nullptr and fills `error` with one clear message when the file
// cannot be opened or is not a readable store; such a file is left as it is.
std::unique_ptr<PreferenceStore> OpenSqliteStore(const std::string& path, std::string& error);

}  // namespace zembrio
