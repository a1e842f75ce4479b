#include "Engine/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace zembrio {

namespace {

// The line on which the text first opens a list or object past
// kMaxJsonDepth, or 0. Brackets inside strings do not count.
int TooDeepLine(const std::string& text) {
    int depth = 0;
    int line = 1;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    const std::string cannot = "cannot read '" + path + "': ";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        error = cannot + ec.message();
        return false;
    }
    // Checked first: a folder opens but reads as nothing, and a device
    // such as /dev/zero never ends.
    if (fs::is_directory(status)) {
        error = cannot + "it is a folder, not a file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = cannot + "not a regular file";
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = cannot + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    if (std::ferror(file.get())) {
        error = cannot + std::strerror(errno);
        return false;
    }
    return true;
}

bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error) {
    if (const int line = TooDeepLine(text)) {
        error = "line " + std::to_string(line) + ": lists and objects nested deeper than " +
                std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Every reader error, a number too large for a double included.
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace zembrio
