#pragma once
// Reading the text files the app is given (scenes, string tables, scripts)
// with one clear message for each way it can fail.

#include <string>

#include <nlohmann/json.hpp>

namespace zembrio {

// How deep JSON text may nest its lists and objects. Copying a parsed
// document recurses once per level, so a deeper one could use up the stack.
inline constexpr int kMaxJsonDepth = 256;

// The whole of the regular file at `path`; false with `error` ("cannot read
// 'PATH': WHY") when it is missing, a folder, a device or unreadable.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// Parses `text`; false with `error` (the reader's message, or the line
// where it nests deeper than kMaxJsonDepth) when it is not usable JSON.
bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace zembrio
