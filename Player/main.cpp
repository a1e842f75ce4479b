// zembrio: the app in a desktop window, or a script of user steps played on
// the deterministic headless backend.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include "Engine/Registry.h"
#include "Engine/ScriptHost.h"
#include "Engine/ScriptRunner.h"
#include "Engine/Sdl/Desktop.h"

namespace {

// Goes to stdout with exit code 0 for --help, and to stderr below the error line when Parse
// refuses the arguments.
constexpr const char* kUsage =
    "Usage: zembrio [options]\n"
    "\n"
    "Runs Zembrio in a window. Options:\n"
    "  --store FILE    keep the app's data in FILE (a SQLite store) instead of\n"
    "                  zembrio.db in the user's data folder\n"
    "  --script FILE   play the user steps of FILE, then exit (0 when every\n"
    "                  step held); in a window the script may take screenshots\n"
    "  --headless      no window, no sound card: run the script on the\n"
    "                  simulated clock (needs --script)\n"
    "  --mic WAV       with --headless: the microphone delivers this file\n"
    "  --assets DIR    read the scene, texts, pictures and sounds from DIR\n"
    "  --seed N        seed the random draws with N (a whole number from 0 to\n"
    "                  18446744073709551615); without it the window draws a new\n"
    "                  seed at every start and --headless uses a fixed one\n"
    "  --help          show this text\n";

// An empty string means the option was not given, so --store with an empty value counts as no
// --store. The seed is an optional instead, because 0 is a valid seed.
struct Options {
    bool headless = false;
    std::string store;
    std::string script;
    std::string mic;
    std::string assets;
    std::optional<std::uint64_t> seed;
};

// A whole number written in decimal digits only, that fits 64 bits.
bool ParseSeed(const std::string& text, std::uint64_t& out) {
    const char* last = text.data() + text.size();
    // from_chars skips no white space and takes no plus sign, nor a minus sign for an unsigned
    // type. The ptr check refuses "12x", where reading stops at the x; empty text and
    // 18446744073709551616 fail through ec.
    auto [ptr, ec] = std::from_chars(text.data(), last, out);
    return ec == std::errc() && ptr == last;
}

// Reads from left to right, so a repeated option keeps its last value. On false, error holds the
// text for the user and o may be half filled.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Holds i by reference: taking the value moves i on, so the loop does not read it again as
        // an option. Whatever follows counts as the value, even text that starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--headless") o.headless = true;
        else if (arg == "--store") { if (!value(o.store)) return false; }
        else if (arg == "--script") { if (!value(o.script)) return false; }
        else if (arg == "--mic") { if (!value(o.mic)) return false; }
        else if (arg == "--assets") { if (!value(o.assets)) return false; }
        else if (arg == "--seed") {
            std::string text;
            std::uint64_t seed = 0;
            if (!value(text)) return false;
            if (!ParseSeed(text, seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not '" + text + "'";
                return false;
            }
            o.seed = seed;
        }
        else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // The checks on pairs of options wait until all arguments are read, so --script may come
    // before or after --headless.
    if (o.headless && o.script.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    if (!o.mic.empty() && !o.headless) {
        error = "--mic works with --headless only";
        return false;
    }
    return true;
}

// The scene data: --assets DIR; else the installed copy, found relative to
// the program (<prefix>/bin/../share/zembrio); else the source tree the
// program was built from, for a build run from its build folder.
std::string AssetDir(const std::string& given) {
    if (!given.empty()) return given;
    // SDL hands out a string that the caller must free, or null, in which case the built-in
    // default below is used.
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path installed = (std::filesystem::path(base) / ZEMBRIO_INSTALLED_ASSETS).lexically_normal();
        SDL_free(base);
        std::error_code error;
        // The error_code form gives false for a path that cannot be examined instead of throwing;
        // both callers run this outside a try block.
        if (std::filesystem::is_regular_file(installed / "Scenes" / "Main.json", error)) return installed.string();
    }
    return zembrio::AppConfig{}.assetDir;
}

// Returns 2 when the set-up fails or a std::exception escapes, otherwise the result of RunScript.
int RunHeadless(const Options& o) {
    zembrio::HostOptions host;
    host.storePath = o.store;
    host.app.assetDir = AssetDir(o.assets);
    host.app.seed = zembrio::StartSeed(true, o.seed);
    try {
        zembrio::HeadlessHost h(host);
        h.Backend().system.echoLog = true;
        if (!o.mic.empty()) {
            // SetMic reports a failure as text, and empty text means success. It comes before the
            // script so that the first step can already record.
            if (std::string e = h.SetMic(o.mic); !e.empty()) {
                std::fprintf(stderr, "zembrio: %s\n", e.c_str());
                return 2;
            }
        }
        return zembrio::RunScript(h, o.script, std::cerr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zembrio: %s\n", e.what());
        return 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for before Parse, which knows neither spelling, so the help is shown even when other
    // arguments are wrong.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options o;
    std::string error;
    if (!Parse(argc, argv, o, error)) {
        std::fprintf(stderr, "zembrio: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (o.headless) return RunHeadless(o);
    zembrio::DesktopOptions d;
    d.storePath = o.store;
    d.scriptPath = o.script;
    d.app.assetDir = AssetDir(o.assets);
    // The false stands for a start in a window, which draws a new seed when --seed is absent;
    // RunHeadless passes true.
    d.app.seed = zembrio::StartSeed(false, o.seed);
    return zembrio::RunDesktop(d);
}
