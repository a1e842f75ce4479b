#pragma once
// Store files made and damaged from outside the app: a plain SQLite
// connection for building them, the file's bytes for comparing before and
// after, pages broken as a failing disk breaks them, and child processes
// that use a file as another copy of the app would.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The big-endian number of `size` bytes at `at` of a file's header.
inline std::uint32_t HeaderNumber(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The page size of a database file's bytes (at least its 100-byte header).
inline std::size_t PageSize(std::string_view bytes) {
    const std::size_t size = HeaderNumber(bytes, 16, 2);
    return size == 1 ? 65536 : size;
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
    const std::size_t pageSize = PageSize(bytes);
    int count = 0;
    for (std::size_t at = pageSize; at + pageSize <= bytes.size(); at += pageSize) {
        if (!damaged(std::string_view(bytes).substr(at, pageSize))) continue;
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = '\xFF';
        ++count;
    }
    WriteFileBytes(path, bytes);
    return count;
}

// Kinds of pages, told by their first bytes.
inline bool IsTableLeaf(std::string_view page) { return !page.empty() && page[0] == 0x0D; }
inline bool Holds(std::string_view page, std::string_view text) { return page.find(text) != std::string_view::npos; }

// A child process, with the read end of a pipe whose write end it holds.
struct Child {
    pid_t pid = -1;  // -1 when the pipe or the fork failed
    int out = -1;
};

// Forks a child that runs `body` with the pipe's write end and then exits
// with the number `body` gives; `body` may also end the child itself.
inline Child ForkChild(const std::function<int(int out)>& body) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        _exit(body(ends[1]));
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return {};
    }
    return {pid, ends[0]};
}

// Everything written to `fd` until its last writer closes it; `fd` is
// closed afterwards.
inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Waits for the child to end: its exit status, or -1 when it did not exit
// by itself (a signal ended it) or cannot be waited for.
inline int ExitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace zembrio::testing
