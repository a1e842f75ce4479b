#include "Engine/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include "Engine/Driver.h"
#include "Engine/ScriptHost.h"
#include "Engine/TextFile.h"

namespace zembrio {

namespace {

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string Word(const std::string& s, std::string& rest) {
    const auto end = s.find_first_of(" \t");
    if (end == std::string::npos) {
        rest.clear();
        return s;
    }
    rest = Trim(s.substr(end));
    return s.substr(0, end);
}

// The longest a script may wait at once, and the most frames it may run
// at once (the same hour at 60 frames a second): a bigger value is a typo
// that would only stall the run.
constexpr int kMaxWaitSeconds = 3600;
constexpr long long kMaxFrames = 216000;
// The widest screen a script may ask for, in pixels.
constexpr long long kMaxWidth = 16384;

// A finite decimal number from 0 to kMaxWaitSeconds, the whole text.
bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out) && out >= 0 && out <= kMaxWaitSeconds;
}

// A whole number from `low` to `high`, the whole text.
bool ParseInt(const std::string& s, long long low, long long high, int& out) {
    long long n = 0;
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || ptr != s.data() + s.size() || n < low || n > high) return false;
    out = static_cast<int>(n);
    return true;
}

// One line; "" when it held, else why not.
std::string RunLine(Driver& driver, ScriptHost& host, const std::string& line) {
    std::string rest;
    const std::string command = Word(line, rest);
    auto needsOne = [&](const char* what) -> std::string {
        if (rest.empty() || rest.find_first_of(" \t") != std::string::npos)
            return std::string(command) + " takes one " + what;
        return "";
    };
    if (command == "tap" || command == "press" || command == "release") {
        if (auto e = needsOne("object path"); !e.empty()) return e;
        if (command == "tap") return driver.Tap(rest);
        if (command == "press") return driver.Press(rest);
        return driver.Release(rest);
    }
    if (command == "wait") {
        double seconds = 0;
        if (!ParseSeconds(rest, seconds))
            return "bad number '" + rest + "' (wait takes seconds from 0 to " + std::to_string(kMaxWaitSeconds) + ")";
        driver.Wait(static_cast<float>(seconds));
        return "";
    }
    if (command == "frames") {
        int n = 0;
        if (!ParseInt(rest, 0, kMaxFrames, n))
            return "bad number '" + rest + "' (frames takes a whole number from 0 to " + std::to_string(kMaxFrames) + ")";
        driver.Frames(n);
        return "";
    }
    if (command == "mic") {
        if (rest.empty()) return "mic takes a WAV file, silence or none";
        return host.SetMic(rest);
    }
    if (command == "platform") {
        if (rest == "android") return host.SetPlatform(RuntimePlatform::Android);
        if (rest == "iphone") return host.SetPlatform(RuntimePlatform::IPhone);
        if (rest == "other") return host.SetPlatform(RuntimePlatform::Other);
        return "platform takes android, iphone or other";
    }
    if (command == "focus") {
        if (rest != "on" && rest != "off") return "focus takes on or off";
        host.GetApp().Focus(rest == "on");
        driver.Frames(1);
        return "";
    }
    if (command == "width") {
        int n = 0;
        if (!ParseInt(rest, 1, kMaxWidth, n))
            return "bad number '" + rest + "' (width takes pixels from 1 to " + std::to_string(kMaxWidth) + ")";
        return host.SetWidth(n);
    }
    if (command == "restart") {
        if (!rest.empty()) return "restart takes nothing";
        host.Restart();
        driver.Frames(1);  // the first frame, in which the app shows its first screen
        return "";
    }
    if (command == "screenshot") {
        if (auto e = needsOne("PNG file"); !e.empty()) return e;
        return host.Screenshot(rest);
    }
    if (command == "expect") {
        std::string what;
        const std::string kind = Word(rest, what);
        if (kind == "shown" || kind == "hidden") {
            std::string error;
            SceneObject* o = driver.Find(what, &error);
            if (!o) return error;
            const bool shown = o->ActiveInHierarchy();
            if (kind == "shown" && !shown) return "expected '" + o->Path() + "' shown, but it is hidden";
            if (kind == "hidden" && shown) return "expected '" + o->Path() + "' hidden, but it is shown";
            return "";
        }
        if (kind == "text") {
            std::string expected;
            const std::string path = Word(what, expected);
            if (path.empty()) return "expect text takes an object path and a text";
            std::string error;
            const std::string actual = driver.Text(path, &error);
            if (!error.empty()) return error;
            if (actual != expected) return "expected text \"" + expected + "\", but it shows \"" + actual + "\"";
            return "";
        }
        if (kind == "link") {
            auto link = host.LastLink();
            if (!link) return "expected a link beginning \"" + what + "\", but none was opened";
            if (link->rfind(what, 0) != 0) return "expected a link beginning \"" + what + "\", but the last was \"" + *link + "\"";
            return "";
        }
        return "unknown expectation '" + kind + "' (shown, hidden, text or link)";
    }
    return "unknown command '" + command + "'";
}

}  // namespace

int RunScriptText(ScriptHost& host, const std::string& text, const std::string& name, std::ostream& error) {
    Driver driver(host);
    // The app has started once it has drawn its first frame.
    driver.Frames(1);
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = raw;
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            // '#' starts a comment, except inside a path part such as Star#2.
            bool comment = hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t';
            if (comment) line = line.substr(0, hash);
        }
        line = Trim(line);
        if (line.empty()) continue;
        std::string why;
        try {
            why = RunLine(driver, host, line);
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (!why.empty()) {
            error << name << ":" << number << ": " << Trim(raw) << "\n  " << why << "\n";
            return 1;
        }
    }
    return 0;
}

int RunScript(ScriptHost& host, const std::string& path, std::ostream& error) {
    std::string text, why;
    if (!ReadTextFile(path, text, why)) {
        error << "the script: " << why << "\n";
        return 1;
    }
    return RunScriptText(host, text, path, error);
}

}  // namespace zembrio
