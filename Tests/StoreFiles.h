#pragma once
// Store files made and damaged from outside the app: a plain SQLite
// connection for building them, the file's bytes for comparing before and
// after, and pages broken as a failing disk breaks them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace zembrio::testing {

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `sql` on the file in a connection of its own, closed afterwards.
inline void ExecOn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Every page but the first (the schema) for which `damaged` holds gets
// 0xFF in its first four bytes: a b-tree page then has no valid kind and an
// overflow page points past the end of the file, so SQLite reports the file
// as malformed when a read reaches that page, and only then. The file must
// be closed, with nothing left in its journal. Gives how many pages broke.
inline int DamagePages(const std::string& path, const std::function<bool(std::string_view page)>& damaged) {
    std::string bytes = FileBytes(path);
    if (bytes.size() < 100) return 0;
    std::size_t pageSize = static_cast<std::uint8_t>(bytes[16]) << 8 | static_cast<std::uint8_t>(bytes[17]);
    if (pageSize == 1) pageSize = 65536;
    int count = 0;
    for (std::size_t at = pageSize; at + pageSize <= bytes.size(); at += pageSize) {
        if (!damaged(std::string_view(bytes).substr(at, pageSize))) continue;
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = '\xFF';
        ++count;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return count;
}

// Kinds of pages, told by their first bytes.
inline bool IsTableLeaf(std::string_view page) { return !page.empty() && page[0] == 0x0D; }
inline bool Holds(std::string_view page, std::string_view text) { return page.find(text) != std::string_view::npos; }

}  // namespace zembrio::testing
