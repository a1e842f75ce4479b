// The desktop backend on SDL: drawing (offscreen video driver), pointer and
// keyboard input through SDL events, sound out and microphone in through
// SDL's disk audio driver, and the real `zembrio` binary run as a user would.
//
// Contents
//   helpers       - environment, running the binary, reading PNG and raw files
//   pieces        - rich text, shapes, the letterbox, platform names
//   window        - a DesktopHost in this process on a small scene of widgets
//   sound         - playback into the disk driver's file, capture from its input
//   the binary    - no display, every screen of the shipped scene, a played
//                   emoji, the default store, desktop-only script errors

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "Engine/Audio.h"
#include "Engine/Driver.h"
#include "Engine/Sdl/DesktopHost.h"
#include "Engine/Sdl/RichText.h"
#include "Engine/Sdl/SceneRenderer.h"
#include "Engine/Sdl/SdlMicrophone.h"
#include "Engine/Sdl/SdlSystem.h"
#include "Engine/Sdl/Shapes.h"
#include "Engine/Widgets.h"
#include "Tests/AppFixture.h"
#include "Tests/StoreFiles.h"

extern char** environ;

namespace zembrio {
namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------------ helpers

const std::string kSceneDir = std::string(ZEMBRIO_TEST_DIR) + "/Data/Desktop";
// The first start of the shipped app, from the splash through the three onboarding pages.
const std::string kFirstStartToMenu =
    "tap Splash/SkipButton\ntap Onboarding/NextButton\ntap Onboarding/NextButton\ntap Onboarding/NextButton\n";

using TempFolder = testing::TempDir;

// Environment changes for this process, undone when it goes.
class ScopedEnv {
public:
    ~ScopedEnv() {
        for (auto& [name, value] : _saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value) {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name) {
        Save(name);
        unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name) {
        if (_saved.count(name)) return;
        const char* v = std::getenv(name.c_str());
        _saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> _saved;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<float> ReadFloats(const std::string& path) {
    const std::string bytes = ReadFile(path);
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

struct RunResult {
    int code = -1;
    std::string err;
};

// Starts `program` with `args`; `env` sets (a value) or removes (nullopt)
// variables of this process's environment. Its standard error goes to
// stderr.txt in `temp`.
pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& env, const TempFolder& temp,
                   const std::vector<std::string>& wrapper = {}) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!env.count(entry.substr(0, entry.find('=')))) entries.push_back(entry);
    }
    for (auto& [name, value] : env)
        if (value) entries.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings = wrapper;
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string errFile = temp.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The same for the built binary.
pid_t SpawnZembrio(const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& env, const TempFolder& temp,
                   const std::vector<std::string>& wrapper = {}) {
    return SpawnProgram(ZEMBRIO_BINARY, args, env, temp, wrapper);
}

RunResult WaitFor(pid_t pid, const TempFolder& temp) {
    RunResult run;
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.err = ReadFile(temp.File("stderr.txt"));
    return run;
}

RunResult RunZembrio(const std::vector<std::string>& args,
                     const std::map<std::string, std::optional<std::string>>& env, const TempFolder& temp) {
    return WaitFor(SpawnZembrio(args, env, temp), temp);
}

// What a desktop run needs: no sound card, no display, a private data folder.
std::map<std::string, std::optional<std::string>> OffscreenEnv(const TempFolder& temp) {
    return {{"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", temp.File("out.raw")},
            {"SDL_DISKAUDIOFILEIN", temp.File("in.raw")},
            {"XDG_DATA_HOME", temp.File("data")}};
}

// Lines a renderer writes once for each text or picture it could not draw.
void ExpectNothingFailedToDraw(const std::string& err) {
    EXPECT_EQ(err.find("text failed to render"), std::string::npos) << err;
    EXPECT_EQ(err.find("sprite not found"), std::string::npos) << err;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // ARGB
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture LoadPng(const std::string& path) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    p.pixels.resize(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&p.pixels[static_cast<std::size_t>(y) * s->w], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return p;
}

// The share of pixels that have the most common colour.
double DominantShare(const Picture& p) {
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (auto px : p.pixels) ++counts[px];
    std::size_t most = 0;
    for (auto& [c, n] : counts) most = std::max(most, n);
    return p.pixels.empty() ? 1.0 : static_cast<double>(most) / static_cast<double>(p.pixels.size());
}

std::uint32_t Argb(Color c) {
    return (0xFFu << 24) | (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// -------------------------------------------------------------------- pieces

TEST(DesktopRichText, TagsBecomeRunsAndOtherTextStaysAsWritten) {
    const Color ink{40, 40, 60, 255};
    const Color red{255, 0, 0, 255};
    struct Expected {
        std::string text;
        bool bold;
        Color color;
        float size;
    };
    struct Case {
        const char* text;
        std::vector<Expected> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", false, ink, 40}}},
        {"a <b>b</b> c", {{"a ", false, ink, 40}, {"b", true, ink, 40}, {" c", false, ink, 40}}},
        {"<color=#ff0000>red</color>!", {{"red", false, red, 40}, {"!", false, ink, 40}}},
        {"<color=#ff000080>half</color>", {{"half", false, Color{255, 0, 0, 128}, 40}}},
        {"<size=60>big</size><size=50%>small</size>", {{"big", false, ink, 60}, {"small", false, ink, 20}}},
        {"<b><size=80>x</size>y</b>", {{"x", true, ink, 80}, {"y", true, ink, 40}}},
        // A closing tag ends its own kind only, even when crossed.
        {"<b>a<color=#ff0000>b</b>c</color>", {{"a", true, ink, 40}, {"b", true, red, 40}, {"c", false, red, 40}}},
        // Not tags: shown as they are.
        {"1 < 2 > 0", {{"1 < 2 > 0", false, ink, 40}}},
        {"<i>x</i>", {{"<i>x</i>", false, ink, 40}}},
        {"<color=red>x", {{"<color=red>x", false, ink, 40}}},
        {"<size=-3>x", {{"<size=-3>x", false, ink, 40}}},
        {"</b>x", {{"</b>x", false, ink, 40}}},
        {"open <b", {{"open <b", false, ink, 40}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto runs = ParseRichText(c.text, TextStyle{false, ink, 40});
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].style.bold, c.runs[i].bold);
            EXPECT_EQ(runs[i].style.color, c.runs[i].color);
            EXPECT_FLOAT_EQ(runs[i].style.size, c.runs[i].size);
        }
    }
}

TEST(DesktopRichText, Utf8DecodesAndReplacesBrokenBytes) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> codePoints;
    };
    const Case cases[] = {
        {"aЖ日🐶", {U'a', U'Ж', U'日', U'🐶'}},
        {"\xC3", {0xFFFD}},                  // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},      // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xFFz", {0xFFFD, U'z'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        for (std::size_t at = 0; at < c.bytes.size();) got.push_back(NextCodePoint(c.bytes, at));
        EXPECT_EQ(got, c.codePoints) << c.bytes;
        // Well-formed text encodes back to the same bytes.
        if (std::find(c.codePoints.begin(), c.codePoints.end(), 0xFFFD) == c.codePoints.end()) {
            std::string again;
            for (char32_t cp : c.codePoints) AppendUtf8(again, cp);
            EXPECT_EQ(again, c.bytes);
        }
    }
}

TEST(DesktopShapes, MasksCoverTheirShapeOnly) {
    struct Case {
        const char* name;
        int w, h;
        float radius;
        std::vector<std::pair<int, int>> inside, outside;
    };
    const Case cases[] = {
        {"rect", 40, 20, 0, {{0, 0}, {39, 19}}, {}},
        {"roundrect", 100, 60, 20, {{50, 30}, {50, 1}, {1, 30}}, {{1, 1}, {98, 58}}},
        {"pill", 200, 50, 0, {{100, 2}, {3, 25}}, {{1, 1}, {198, 48}}},
        {"circle", 100, 100, 0, {{50, 50}, {50, 2}}, {{3, 3}, {97, 97}}},
        {"ring", 100, 100, 0, {{50, 4}, {96, 50}}, {{50, 50}, {3, 3}}},
        {"star", 100, 100, 0, {{50, 55}, {50, 8}}, {{20, 20}, {50, 97}}},
        {"check", 100, 100, 0, {{42, 74}, {70, 42}}, {{50, 10}, {20, 80}}},
        {"play", 100, 100, 0, {{45, 50}}, {{90, 20}, {10, 50}}},
        {"pause", 100, 100, 0, {{34, 50}, {66, 50}}, {{50, 50}}},
        {"stop", 100, 100, 0, {{50, 50}}, {{5, 5}}},
        {"mic", 100, 100, 0, {{50, 30}, {50, 80}}, {{10, 10}, {50, 60}}},
        {"heart", 100, 100, 0, {{29, 36}, {50, 60}, {71, 36}}, {{50, 96}, {50, 10}}},
        {"arrow", 100, 100, 0, {{68, 38}, {20, 50}}, {{32, 38}}},
        {"back", 100, 100, 0, {{32, 38}, {80, 50}}, {{68, 38}}},
        {"close", 100, 100, 0, {{50, 50}, {25, 25}}, {{50, 10}}},
        {"plus", 100, 100, 0, {{50, 50}, {50, 22}}, {{20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(shapes::IsKnown(c.name));
        std::vector<std::uint8_t> mask;
        ASSERT_TRUE(shapes::Rasterize(c.name, c.w, c.h, c.radius, mask));
        ASSERT_EQ(mask.size(), static_cast<std::size_t>(c.w * c.h));
        for (auto [x, y] : c.inside) EXPECT_EQ(mask[y * c.w + x], 255) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(mask[y * c.w + x], 0) << x << "," << y;
    }
    std::vector<std::uint8_t> untouched{7};
    EXPECT_FALSE(shapes::Rasterize("hexagon", 10, 10, 0, untouched));
    EXPECT_FALSE(shapes::Rasterize("circle", 0, 10, 0, untouched));
    EXPECT_EQ(untouched, std::vector<std::uint8_t>{7});
}

TEST(DesktopViewport, CanvasFitsTheWindowWithBarsWhereProportionsDiffer) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0, 0},           // the canvas's own proportions
        {1000, 1000, 1000.0f / 1920, (1000 - 1080 * (1000.0f / 1920)) / 2, 0},  // bars left and right
        {1080, 3840, 1.0f, 0, 960},       // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Viewport v = Viewport::Fit(c.w, c.h, {1080, 1920});
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_NEAR(v.offsetX, c.offsetX, 1e-3);
        EXPECT_NEAR(v.offsetY, c.offsetY, 1e-3);
        for (Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{333, 1500}}) {
            const Vec2 back = v.ToCanvas(v.ToPixels(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
    }
}

TEST(DesktopSystem, PlatformNamesMapToThePhonesOrOther) {
    const std::pair<const char*, RuntimePlatform> cases[] = {
        {"Android", RuntimePlatform::Android}, {"iOS", RuntimePlatform::IPhone}, {"Linux", RuntimePlatform::Other},
        {"Windows", RuntimePlatform::Other},   {"Mac OS X", RuntimePlatform::Other}, {"android", RuntimePlatform::Other},
    };
    for (auto [name, platform] : cases) EXPECT_EQ(PlatformFromName(name), platform) << name;
}

TEST(DesktopSystem, TheLanguageIsTheUsersFirstPreferredOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "ru"}, {"ja_JP.UTF-8", "ja"}, {"es_ES.UTF-8", "es"}, {"en_GB", "en"}, {"C", ""},
    };
    for (auto [lang, language] : cases) {
        ScopedEnv env;
        env.Unset("LANGUAGE");
        env.Unset("LC_ALL");
        env.Unset("LC_MESSAGES");
        env.Set("LANG", lang);
        EXPECT_EQ(SdlSystem().SystemLanguage(), language) << lang;
    }
}

// ------------------------------------------------------------------- window

// A DesktopHost in this process, on the offscreen driver, showing the small
// scene of Tests/Data/Desktop (every widget kind, texts in four scripts,
// pictures of each sprite form).
class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        _env.Set("SDL_VIDEODRIVER", "offscreen");
        _env.Set("SDL_AUDIODRIVER", "dummy");
        _env.Set("XDG_DATA_HOME", _temp.File("data"));
    }
    void TearDown() override { _host.reset(); }

    // On the small scene, or with `assets` on another (AppConfig{}.assetDir: the shipped one);
    // `scene` replaces the assets' scene file.
    DesktopHost& Open(int width, int height, const std::string& assets = kSceneDir, const std::string& scene = "") {
        DesktopOptions options;
        options.storePath = _temp.File("store.db");
        options.app.assetDir = assets;
        options.app.scenePath = scene;
        options.windowWidth = width;
        options.windowHeight = height;
        _host = std::make_unique<DesktopHost>(options);
        const int code = _host->Init();
        if (code != 0) throw std::runtime_error("the desktop host did not start: " + std::to_string(code));
        _driver = std::make_unique<Driver>(*_host);
        _width = width;
        _height = height;
        return *_host;
    }

    SceneObject& Get(const std::string& path) { return _driver->Get(path); }
    void Frames(int n) { _driver->Frames(n); }

    // Where a canvas point is in the window: the canvas scaled to fit and centred.
    Vec2 WindowPoint(Vec2 canvas) const {
        const float s = std::min(static_cast<float>(_width) / 1080.0f, static_cast<float>(_height) / 1920.0f);
        return {(static_cast<float>(_width) - 1080 * s) / 2 + canvas.x * s,
                (static_cast<float>(_height) - 1920 * s) / 2 + canvas.y * s};
    }
    Vec2 WindowCentre(const std::string& path) { return WindowPoint(Get(path).WorldRect().Center()); }

    static void PushMouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        SDL_PushEvent(&e);
    }
    void Click(Vec2 at) {
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
        PushMouse(SDL_MOUSEBUTTONUP, at);
        Frames(1);
    }
    Picture Shot() {
        const std::string path = _temp.File("shot.png");
        EXPECT_EQ(_host->Screenshot(path), "");
        return LoadPng(path);
    }

    TempFolder _temp;
    ScopedEnv _env;
    std::unique_ptr<DesktopHost> _host;
    std::unique_ptr<Driver> _driver;
    int _width = 0, _height = 0;
};

TEST_F(DesktopWindow, DrawsEveryWidgetKindWithItsTextsAndPictures) {
    ::testing::internal::CaptureStderr();
    Open(540, 960);
    Frames(2);
    const Picture shot = Shot();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ExpectNothingFailedToDraw(err);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    EXPECT_LT(DominantShare(shot), 0.9);

    // Pictures land where their rectangles are: canvas halves at this size.
    struct Spot {
        const char* what;
        int x, y;
        Color expected;
    };
    const Spot spots[] = {
        {"the red corner", 25, 25, {0xFF, 0, 0, 0xFF}},
        {"the play button", 100, 268, {0xFF, 0x8A, 0x3D, 0xFF}},
        {"the background", 500, 940, SceneRenderer::kBackground},
        {"the slider's fill at 40%", 120, 420, {0xFF, 0x8A, 0x3D, 0xFF}},
        {"the slider's track beyond it", 400, 420, {0xEA, 0xDF, 0xD3, 0xFF}},
        {"the progress fill", 70, 450, {0xF2, 0x5C, 0x54, 0xFF}},
        {"past the progress fill", 300, 450, SceneRenderer::kBackground},
        {"the PNG disc", 505, 720, {0x4D, 0xB6, 0xAC, 0xFF}},
    };
    for (const Spot& s : spots) EXPECT_EQ(shot.At(s.x, s.y), Argb(s.expected)) << s.what;

    // Texts and emoji draw ink inside their boxes: the title's box holds
    // dark text pixels and the cat emoji holds its yellow-orange fur.
    auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(shot.At(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(60, 10, 480, 70, [](std::uint32_t p) { return Red(p) < 100 && Green(p) < 100; }), 200);
    EXPECT_GT(count(425, 695, 475, 745, [](std::uint32_t p) { return Red(p) > 200 && Green(p) > 120 && Blue(p) < 100; }), 100);
    // The long label wraps inside its box (x 60-260, y 120-220 here): ink on
    // several lines, none beside the box.
    const auto ink = [](std::uint32_t p) { return Red(p) < 120 && Green(p) < 120; };
    int inkRows = 0;
    for (int y = 120; y < 220; ++y) inkRows += count(60, y, 260, y + 1, ink) > 0 ? 1 : 0;
    EXPECT_GT(inkRows, 50);
    EXPECT_EQ(count(262, 120, 298, 220, ink), 0);
    // "❤️" (the heart with the emoji selector) is the red picture; the plain
    // "♥" after it is text in the label's ink.
    EXPECT_GT(count(20, 870, 150, 930, [](std::uint32_t p) { return Red(p) > 200 && Green(p) < 90 && Blue(p) < 90; }), 300);
    EXPECT_GT(count(150, 870, 240, 930, [](std::uint32_t p) { return Red(p) < 100 && Green(p) < 100; }), 50);
}

TEST_F(DesktopWindow, BarsBesideThePhoneScreenAreLetterboxAndThePhoneScreenIsBackground) {
    struct Case {
        int width, height;
        Vec2 bar;  // a window pixel outside the phone screen; none when it fills the window
    };
    const Case cases[] = {
        {540, 960, {-1, -1}},   // fills the window exactly
        {1000, 960, {10, 480}},  // bars left and right
        {540, 1200, {270, 5}},   // bars above and below
    };
    // An empty canvas: only the window's own background shows.
    const std::string scene = _temp.File("bare.json");
    WriteFile(scene, R"({"canvas": [1080, 1920], "objects": [{"name": "Canvas"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Open(c.width, c.height, kSceneDir, scene);
        Frames(1);
        const Picture shot = Shot();
        ASSERT_EQ(shot.width, c.width);
        // The phone screen's corners hold its background.
        for (Vec2 corner : {WindowPoint({1, 1}), WindowPoint({1079, 1919})}) {
            EXPECT_EQ(shot.At(static_cast<int>(corner.x), static_cast<int>(corner.y)), Argb(SceneRenderer::kBackground));
        }
        if (c.bar.x >= 0) {
            EXPECT_EQ(shot.At(static_cast<int>(c.bar.x), static_cast<int>(c.bar.y)), Argb(SceneRenderer::kLetterbox));
        }
        _host.reset();
    }
}

TEST_F(DesktopWindow, FramesThatShowTheSameTextsRasteriseNoText) {
    Open(540, 960);
    Frames(2);
    const std::size_t built = _host->Text().BuiltCount();
    EXPECT_GT(built, 0u);
    for (int i = 0; i < 3; ++i) Shot();  // each draws the whole scene
    EXPECT_EQ(_host->Text().BuiltCount(), built);
    Get("Canvas/Title").GetComponent<TextLabel>()->SetText("Another title");
    Shot();
    Shot();
    EXPECT_EQ(_host->Text().BuiltCount(), built + 1);
}

// Frames step at their own pace, but a picture is drawn and presented only
// when it differs from the one on screen, or the window lost its pixels.
TEST_F(DesktopWindow, OnlyFramesThatChangeThePictureArePresented) {
    Open(540, 960);
    // Each frame a little after the last presented one, so that any may present.
    auto presentedOver = [&](int frames, const std::function<void(int)>& change) {
        const std::size_t before = _host->PresentedCount();
        for (int i = 0; i < frames; ++i) {
            change(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Frames(1);
        }
        return _host->PresentedCount() - before;
    };
    const auto still = [](int) {};
    presentedOver(1, still);
    EXPECT_EQ(presentedOver(4, still), 0u) << "a still screen was presented again";

    auto& title = *Get("Canvas/Title").GetComponent<TextLabel>();
    auto& slider = *Get("Canvas/Slider").GetComponent<Slider>();
    SceneObject& corner = Get("Canvas/Corner");
    auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    struct Case {
        const char* what;
        std::function<void(int)> change;
    };
    const Case cases[] = {
        {"a text that changes", [&](int i) { title.SetText("Title " + std::to_string(i)); }},
        {"a moving slider", [&](int i) { slider.SetValue(0.1f * static_cast<float>(i + 1)); }},
        {"a picture switched off and on", [&](int i) { corner.SetActive(i % 2 == 1); }},
        {"the window exposed", [&](int) { windowEvent(SDL_WINDOWEVENT_EXPOSED); }},
        {"the window refocused", [&](int) { windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(presentedOver(4, c.change), 4u) << c.what;
        EXPECT_EQ(presentedOver(2, still), 0u) << "after " << c.what;
    }

    // A pressed button darkens once and then holds still until released.
    const Vec2 at = WindowCentre("Canvas/Button");
    EXPECT_EQ(presentedOver(3, [&](int i) { if (i == 0) PushMouse(SDL_MOUSEBUTTONDOWN, at); }), 1u);
    EXPECT_EQ(presentedOver(3, [&](int i) { if (i == 0) PushMouse(SDL_MOUSEBUTTONUP, at); }), 1u);

    // A focused field's caret blinks twice a second: one picture for each
    // change, however long the frames took.
    Click(WindowCentre("Canvas/Field"));
    const auto start = std::chrono::steady_clock::now();
    const std::size_t blinks = presentedOver(40, still);  // 0.8 s or more
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(blinks, 1u);
    EXPECT_LE(blinks, static_cast<std::size_t>(took.count() / 500 + 1));
}

// The shipped onboarding and menu in a window of each shape: the app sees
// the width of the phone screen as drawn, so a wide, short window lays out
// as a narrow one, and a tall one whose phone screen is 1500 pixels or more
// wide gets the wide layout, with every onboarding page whole and centred.
TEST_F(DesktopWindow, TheScreenWidthIsThePhoneScreensAndEveryOnboardingPageShowsWhole) {
    struct Case {
        int width, height;
        int screenWidth;
        bool caption;
    };
    const Case cases[] = {{1600, 960, 540, true}, {1600, 2844, 1600, false}};
    // The three pages' badge colours, centred 500 canvas pixels from the top.
    const Color badges[] = {{0xFF, 0xC9, 0x3C, 0xFF}, {0x4D, 0xB6, 0xAC, 0xFF}, {0xFF, 0x8A, 0x3D, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Open(c.width, c.height, AppConfig{}.assetDir);
        Frames(2);
        EXPECT_EQ(_host->GetApp().GetRuntime().GetBackend().ScreenWidth(), c.screenWidth);
        ASSERT_EQ(_driver->Tap("Splash/SkipButton"), "");
        const float scale = static_cast<float>(c.screenWidth) / 1080.0f;
        const float left = (static_cast<float>(c.width) - 1080 * scale) / 2;
        const float top = (static_cast<float>(c.height) - 1920 * scale) / 2;
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            if (page > 0) {
                ASSERT_EQ(_driver->Tap("Onboarding/NextButton"), "");
            }
            _driver->Wait(1.2f);  // the scroll reaches the page
            const Picture shot = Shot();
            // The page's badge is whole and in the middle; the scroll may end
            // one frame's step (36 canvas pixels) past its target.
            const int y = static_cast<int>(top + 500 * scale);
            int from = shot.width, to = -1;
            for (int x = 0; x < shot.width; ++x) {
                if (shot.At(x, y) != Argb(badges[page])) continue;
                from = std::min(from, x);
                to = std::max(to, x);
            }
            ASSERT_GE(to, 0) << "the badge is not on screen";
            EXPECT_NEAR((from + to) / 2.0f, left + 540 * scale, 40 * scale);
            EXPECT_NEAR(static_cast<float>(to - from), 560 * scale, 8 * scale);
            // No other page's badge shows beside it.
            for (int other = 0; other < 3; ++other) {
                if (other == page) continue;
                int seen = 0;
                for (int x = 0; x < shot.width; ++x) seen += shot.At(x, y) == Argb(badges[other]) ? 1 : 0;
                EXPECT_EQ(seen, 0) << "page " << other;
            }
        }
        ASSERT_EQ(_driver->Tap("Onboarding/NextButton"), "");
        ASSERT_TRUE(_driver->Shown("Menu"));
        EXPECT_EQ(_driver->Shown("Menu/MenuText"), c.caption);
        _host.reset();
        fs::remove(_temp.File("store.db"));
    }
}

TEST_F(DesktopWindow, ButtonsDarkenWhilePressedAndGreyWhenTheyCannotBeUsed) {
    Open(540, 960);
    Frames(1);
    const Vec2 at = WindowCentre("Canvas/Button");
    const int px = 100, py = 268;  // on the button's image, clear of its label
    const std::uint32_t normal = Shot().At(px, py);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    Frames(1);
    const std::uint32_t pressed = Shot().At(px, py);
    PushMouse(SDL_MOUSEBUTTONUP, at);
    Frames(1);
    EXPECT_EQ(normal, Argb({0xFF, 0x8A, 0x3D, 0xFF}));
    EXPECT_LT(Red(pressed) + Green(pressed) + Blue(pressed), Red(normal) + Green(normal) + Blue(normal));
    EXPECT_EQ(Shot().At(px, py), normal);

    // The disabled button's image is not its scene colour, and is greyer.
    const std::uint32_t disabled = Shot().At(100, 353);
    const Color scene{0x4D, 0xB6, 0xAC, 0xFF};
    EXPECT_NE(disabled, Argb(scene));
    EXPECT_LT(std::abs(Red(disabled) - Blue(disabled)), std::abs(scene.r - scene.b));
}

TEST_F(DesktopWindow, ClicksReachTheObjectUnderThemAtEveryWindowShape) {
    const std::pair<int, int> sizes[] = {{540, 960}, {1000, 1000}, {400, 1200}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Open(w, h);
        Frames(1);
        auto& toggle = *Get("Canvas/Toggle").GetComponent<Toggle>();
        ASSERT_FALSE(toggle.IsOn());
        // The bar beside (or above) the canvas holds nothing to click.
        Click(w > h ? Vec2{5, WindowCentre("Canvas/Toggle").y} : Vec2{WindowCentre("Canvas/Toggle").x, 2});
        EXPECT_FALSE(toggle.IsOn());
        Click(WindowCentre("Canvas/Toggle"));
        EXPECT_TRUE(toggle.IsOn());
        EXPECT_TRUE(Get("Canvas/Toggle/Check").ActiveInHierarchy());
        EXPECT_EQ(_host->PixelWidth(), w);
        // The app reads the width of the phone screen as drawn, not the window's.
        const float scale = std::min(static_cast<float>(w) / 1080.0f, static_cast<float>(h) / 1920.0f);
        EXPECT_EQ(_host->GetApp().GetRuntime().GetBackend().ScreenWidth(), std::lround(1080 * scale));
        _host.reset();
    }
}

TEST_F(DesktopWindow, TouchesAreThePointerToo) {
    Open(1000, 1000);
    Frames(1);
    const Vec2 at = WindowCentre("Canvas/Toggle");
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = at.x / 1000.0f;
        e.tfinger.y = at.y / 1000.0f;
        SDL_PushEvent(&e);
    }
    Frames(1);
    EXPECT_TRUE(Get("Canvas/Toggle").GetComponent<Toggle>()->IsOn());
}

TEST_F(DesktopWindow, AFocusedFieldTakesTypedTextAndBackspace) {
    Open(540, 960);
    Frames(1);
    auto& field = *Get("Canvas/Field").GetComponent<TextInputField>();
    auto type = [&](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        SDL_PushEvent(&e);
        Frames(1);
    };
    auto backspace = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_BACKSPACE;
        SDL_PushEvent(&e);
        Frames(1);
    };
    type("ignored");  // nothing is focused
    EXPECT_EQ(field.Text(), "");
    EXPECT_FALSE(SDL_IsTextInputActive());

    Click(WindowCentre("Canvas/Field"));
    EXPECT_TRUE(SDL_IsTextInputActive());
    type("Привет ");
    type("日本🐶");
    EXPECT_EQ(field.Text(), "Привет 日本🐶");
    backspace();
    backspace();
    EXPECT_EQ(field.Text(), "Привет 日");

    ::testing::internal::CaptureStderr();
    Shot();
    ExpectNothingFailedToDraw(::testing::internal::GetCapturedStderr());

    // A click elsewhere takes the focus away, and typing with it.
    Click(WindowCentre("Canvas/Button"));
    EXPECT_FALSE(SDL_IsTextInputActive());
    type("x");
    EXPECT_EQ(field.Text(), "Привет 日");
}

TEST_F(DesktopWindow, TheListScrollsByWheelAndDragButOnlyUnderThePointer) {
    Open(540, 960);
    Frames(1);
    auto& list = *Get("Canvas/List").GetComponent<ScrollView>();
    auto wheel = [&](Vec2 at, float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.mouseX = static_cast<Sint32>(at.x);
        e.wheel.mouseY = static_cast<Sint32>(at.y);
        SDL_PushEvent(&e);
        Frames(1);
    };
    wheel(WindowCentre("Canvas/Title"), -1);
    EXPECT_EQ(list.Position(), 0.0f);
    wheel(WindowCentre("Canvas/List"), -1);  // towards the end
    const float afterWheel = list.Position();
    EXPECT_GT(afterWheel, 0.0f);
    wheel(WindowCentre("Canvas/List"), 1);
    EXPECT_EQ(list.Position(), 0.0f);

    // A drag upwards moves the content up: towards the end.
    const Vec2 start = WindowCentre("Canvas/List");
    PushMouse(SDL_MOUSEBUTTONDOWN, start);
    for (int i = 1; i <= 4; ++i) PushMouse(SDL_MOUSEMOTION, {start.x, start.y - 20.0f * static_cast<float>(i)});
    PushMouse(SDL_MOUSEBUTTONUP, {start.x, start.y - 80});
    Frames(1);
    EXPECT_GT(list.Position(), 0.0f);

    // What scrolled out of the list is clipped: a row above the list's top
    // edge does not draw over the title area, which stays background there.
    const Picture shot = Shot();
    EXPECT_EQ(shot.At(150, 470), Argb(SceneRenderer::kBackground));
}

TEST_F(DesktopWindow, ScriptsResizeTheWindowAndRefuseWhatTheDesktopCannotDo) {
    Open(540, 960);
    EXPECT_EQ(_host->SetWidth(400), "");
    EXPECT_EQ(_host->PixelWidth(), 400);
    EXPECT_EQ(Shot().width, 400);
    for (const char* mic : {"voice.wav", "silence", "none"}) {
        const std::string why = _host->SetMic(mic);
        EXPECT_NE(why.find("--headless"), std::string::npos) << mic << ": " << why;
    }
    EXPECT_NE(_host->SetPlatform(RuntimePlatform::Android).find("--headless"), std::string::npos);
    EXPECT_NE(_host->SetWidth(0), "");
}

TEST_F(DesktopWindow, LinksOpenThroughTheSystemHandlerWithoutAShell) {
    // A fake handler first on PATH records what it was given, word by word.
    const std::string record = _temp.File("opened.txt");
    const std::string bin = _temp.File("bin");
    fs::create_directories(bin);
    WriteFile(bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "'; done\n");
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    _env.Set("PATH", bin + ":" + std::getenv("PATH"));
    Open(540, 960);
    const std::string link = "https://example.com/a?b=1&c=$(touch " + _temp.File("hacked") + ");d";
    _host->System().OpenURL(link);
    for (int i = 0; i < 100 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile(record), link + "\n");
    EXPECT_FALSE(fs::exists(_temp.File("hacked")));
    EXPECT_EQ(_host->LastLink(), link);
}

TEST_F(DesktopWindow, RestartKeepsTheStoreAndStartsAFreshScene) {
    Open(540, 960);
    Frames(1);
    _host->GetApp().GetRuntime().Prefs().SetInt("desktop.test", 42);
    Get("Canvas/Toggle").GetComponent<Toggle>()->SetIsOn(true);
    _host->Restart();
    Frames(1);
    EXPECT_EQ(_host->GetApp().GetRuntime().Prefs().GetInt("desktop.test"), 42);
    EXPECT_FALSE(Get("Canvas/Toggle").GetComponent<Toggle>()->IsOn());
}

// -------------------------------------------------------------------- sound

TEST_F(DesktopWindow, APlayedClipReachesTheSoundOutput) {
    const std::string out = _temp.File("out.raw");
    _env.Set("SDL_AUDIODRIVER", "disk");
    _env.Set("SDL_DISKAUDIOFILE", out);
    Open(540, 960);
    Frames(2);
    EXPECT_FALSE(_host->HasSoundOutput()) << "the device opens with the first sound";
    Get("Canvas/Speaker").GetComponent<SoundOutput>()->Play();
    Frames(18);  // 0.3 s in real time, while the device takes samples
    ASSERT_TRUE(_host->HasSoundOutput());
    _host.reset();  // closes the device and its file

    // Float samples, two channels: silence, then the 440 Hz tone at its own
    // level (0.366 of full scale).
    const auto values = ReadFloats(out);
    ASSERT_GT(values.size(), 4096u);
    float peak = 0;
    for (float v : values) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 12000.0f / 32768.0f, 0.01f);
}

TEST_F(DesktopWindow, WithoutASoundOutputClipsStillTakeTheirTimeAndEnd) {
    _env.Set("SDL_AUDIODRIVER", "no-such-driver");
    ::testing::internal::CaptureStderr();
    Open(540, 960);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(_host->HasSoundOutput());
    EXPECT_NE(err.find("runs silent"), std::string::npos) << err;
    EXPECT_TRUE(_host->Mic().Devices().empty());
    EXPECT_FALSE(_host->Mic().HasPermission());
    auto& speaker = *Get("Canvas/Speaker").GetComponent<SoundOutput>();
    speaker.Play();
    Frames(15);  // a quarter of a second of the 0.5 s beep
    EXPECT_TRUE(speaker.IsPlaying());
    EXPECT_NEAR(speaker.Time(), 0.25f, 0.02f);
    Frames(30);
    EXPECT_FALSE(speaker.IsPlaying());
}

TEST(DesktopMicrophone, ACaptureFillsItsClipWithTheDeviceSamplesOnceAndStops) {
    TempFolder temp;
    ScopedEnv env;
    // The disk driver's capture device reads this file once, then gives silence.
    const int frames = 30000;
    std::vector<float> input(frames);
    for (int i = 0; i < frames; ++i) input[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.5f + 0.25f * static_cast<float>(i % 7) / 7.0f;
    const std::string in = temp.File("in.raw");
    WriteFile(in, std::string(reinterpret_cast<const char*>(input.data()), input.size() * sizeof(float)));
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILEIN", in);
    env.Set("SDL_DISKAUDIOFILE", temp.File("out.raw"));
    env.Set("SDL_DISKAUDIODELAY", "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    {
        SdlMicrophone mic;
        const auto devices = mic.Devices();
        ASSERT_FALSE(devices.empty());
        EXPECT_TRUE(mic.HasPermission());
        EXPECT_EQ(mic.GetPosition(""), 0);

        auto clip = mic.Start("", false, 1, 44100);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Samples(), 44100);
        EXPECT_EQ(clip->Channels(), 1);
        // Read as the app does while the capture runs: what the position
        // says is written is written.
        int seen = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mic.IsRecording("") && std::chrono::steady_clock::now() < deadline) {
            const int position = mic.GetPosition(devices.front());
            for (int i = seen; i < std::min(position, frames); ++i) ASSERT_EQ(clip->Data()[i], input[i]) << i;
            seen = std::max(seen, position);
            std::this_thread::yield();
        }
        ASSERT_FALSE(mic.IsRecording("")) << "the capture did not fill its clip";
        for (int i = 0; i < frames; ++i) ASSERT_EQ(clip->Data()[i], input[i]) << i;
        for (int i = frames; i < clip->Samples(); ++i) ASSERT_EQ(clip->Data()[i], 0.0f) << i;
        EXPECT_EQ(mic.GetPosition(""), 0);  // ended: no position
        mic.Poll();
        EXPECT_EQ(mic.DeviceId(""), 0u);

        // Ended by hand before it is full.
        env.Set("SDL_DISKAUDIODELAY", "100");
        ASSERT_TRUE(mic.Start(devices.front(), false, 30, 44100));
        EXPECT_TRUE(mic.IsRecording(""));
        mic.End("");
        EXPECT_FALSE(mic.IsRecording(""));
        EXPECT_EQ(mic.GetPosition(""), 0);
        EXPECT_FALSE(mic.Start("no such device", false, 1, 44100));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(DesktopWindow, AMicrophoneThatIsUnpluggedEndsItsCaptureAndTheAppGoesOn) {
    _env.Set("SDL_AUDIODRIVER", "disk");
    _env.Set("SDL_DISKAUDIOFILE", _temp.File("out.raw"));
    // The disk driver opens its capture device only when this file exists.
    WriteFile(_temp.File("in.raw"), std::string(4096, '\0'));
    _env.Set("SDL_DISKAUDIOFILEIN", _temp.File("in.raw"));
    Open(540, 960);
    Get("Canvas/Speaker").GetComponent<SoundOutput>()->Play();
    Frames(1);
    ASSERT_TRUE(_host->HasSoundOutput());
    SdlMicrophone& mic = _host->Mic();
    ASSERT_TRUE(mic.Start("", false, 30, 44100));
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.iscapture = 1;
    e.adevice.which = mic.DeviceId("");
    ASSERT_NE(e.adevice.which, 0u);
    ::testing::internal::CaptureStderr();
    SDL_PushEvent(&e);
    Frames(2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mic.IsRecording(""));
    EXPECT_EQ(mic.GetPosition(""), 0);
    EXPECT_NE(err.find("removed"), std::string::npos) << err;
    EXPECT_TRUE(_host->HasSoundOutput());
}

// --------------------------------------------------------------- the binary

TEST(DesktopBinary, WithoutADisplayItSaysHowToRunAndFails) {
    TempFolder temp;
    const RunResult run = RunZembrio({"--store", temp.File("s.db")},
                               {{"DISPLAY", std::nullopt},
                                {"WAYLAND_DISPLAY", std::nullopt},
                                {"SDL_VIDEODRIVER", std::nullopt},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"XDG_DATA_HOME", temp.File("data")}},
                               temp);
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
}

// A loud tone for the disk driver's capture device, read at each capture.
// The app hears a voice in the last second of a recording, so recordings
// here last a second and a half.
void WriteVoiceInput(const std::string& path) {
    std::vector<float> voice(2 * 44100);
    for (std::size_t i = 0; i < voice.size(); ++i) voice[i] = 0.6f * std::sin(2 * 3.14159265f * 300 * i / 44100.0f);
    WriteFile(path, std::string(reinterpret_cast<const char*>(voice.data()), voice.size() * sizeof(float)));
}

// Every screen of the shipped scene, reached as a user would from a fresh
// store (recording through the disk driver's microphone): the script shows
// each one and takes its picture.
TEST(DesktopBinary, EveryScreenOfTheSceneDrawsTextsAndPictures) {
    struct Screen {
        const char* name;
        std::vector<std::string> steps;  // from the screen before
        const char* picture = nullptr;   // the PNG's name, when not the screen's
        std::string File() const { return std::string(picture ? picture : name) + ".png"; }
    };
    const std::vector<Screen> screens = {
        {"Splash", {"frames 2"}},
        {"Onboarding", {"tap Splash/SkipButton"}},
        {"Menu", {"tap Onboarding/NextButton", "tap Onboarding/NextButton", "tap Onboarding/NextButton"}},
        {"Translator", {"tap Menu/SpeakButton"}},
        {"Recognize", {"tap Translator/MicrophoneButton", "wait 1.5", "tap Translator/MicrophoneButton"}},
        {"SpeakTranslationResult", {"wait 14"}},
        // Saving leads back to the menu; the history then lists the recording.
        {"SoundHistory", {"tap SpeakTranslationResult/SaveButton", "wait 2", "tap Menu/HistoryButton", "wait 2"}},
        {"CryTranslationResult",
         {"tap SoundHistory/BackButton", "tap Menu/CryButton", "tap Translator/MicrophoneButton", "wait 1.5",
          "tap Translator/MicrophoneButton", "wait 14"}},
        {"Emoji", {"restart", "frames 2", "tap Menu/EmojiButton"}},
        {"Settings", {"tap MenuButton", "tap Menu/SettingsButton"}},
        {"Languages", {"tap Settings/LanguagesButton"}},
        {"Languages", {"tap Languages/ja"}, "Languages-ja"},
        {"Menu", {"tap Languages/BackButton", "tap Settings/BackButton"}, "Menu-ja"},
    };
    TempFolder temp;
    WriteVoiceInput(temp.File("in.raw"));
    std::ostringstream script;
    for (const Screen& s : screens) {
        for (const auto& step : s.steps) script << step << "\n";
        script << "frames 2\n";
        script << "expect shown " << s.name << "\n";
        script << "screenshot " << temp.File(s.File()) << "\n";
    }
    WriteFile(temp.File("screens.zs"), script.str());
    const RunResult run = RunZembrio({"--store", temp.File("s.db"), "--script", temp.File("screens.zs")}, OffscreenEnv(temp), temp);
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectNothingFailedToDraw(run.err);
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.File());
        const Picture shot = LoadPng(temp.File(s.File()));
        ASSERT_EQ(shot.width, 540);
        ASSERT_EQ(shot.height, 960);
        EXPECT_LT(DominantShare(shot), 0.97) << "the screen is nearly one colour";
    }
}

TEST(DesktopBinary, TappingAnEmojiPlaysItsSoundOnTheOutput) {
    TempFolder temp;
    const std::string script =
        "frames 2\n" +
        kFirstStartToMenu +
        "tap Menu/EmojiButton\n"
        "frames 3\n"  // silence first
        "tap Emoji/EmojiItem#0\n"
        "wait 0.4\n";
    WriteFile(temp.File("emoji.zs"), script);
    const RunResult run = RunZembrio({"--store", temp.File("s.db"), "--script", temp.File("emoji.zs")}, OffscreenEnv(temp), temp);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto values = ReadFloats(temp.File("out.raw"));
    ASSERT_FALSE(values.empty());
    float peak = 0;
    for (float v : values) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.01f) << "no sound in " << values.size() << " samples";
    EXPECT_LE(peak, 1.0f) << "not float samples";
}

TEST(DesktopBinary, TheStoreLivesInTheUsersDataFolderAcrossRuns) {
    TempFolder temp;
    WriteFile(temp.File("first.zs"),
              "frames 2\n" + kFirstStartToMenu + "expect shown Menu\n");
    WriteFile(temp.File("second.zs"), "frames 2\nexpect shown Menu\nexpect hidden Splash\n");
    const auto env = OffscreenEnv(temp);
    const RunResult first = RunZembrio({"--script", temp.File("first.zs")}, env, temp);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(fs::exists(temp.File("data") + "/Zembrio/Zembrio/zembrio.db"));
    const RunResult second = RunZembrio({"--script", temp.File("second.zs")}, env, temp);
    EXPECT_EQ(second.code, 0) << second.err;
}

TEST(DesktopBinary, AFileThatIsNoStoreStopsTheStartAndIsLeftAsItIs) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"someone's notes", [](const std::string& path) { WriteFile(path, "these are someone's notes, not a store\n"); },
         "not a database"},
        {"another program's database",
         [](const std::string& path) { testing::ExecOn(path, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('milk')"); },
         "another program's database"},
        // Read in the first frame, when the app asks whether to show the onboarding.
        {"a damaged store",
         [](const std::string& path) {
             testing::ExecOn(path, "PRAGMA journal_mode=WAL; CREATE TABLE preferences(key TEXT PRIMARY KEY, value);"
                                   "INSERT INTO preferences VALUES('Onboarding', 1)");
             testing::DamagePages(path, [](std::string_view page) { return testing::IsTableLeaf(page) && testing::Holds(page, "Onboarding"); });
         },
         "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string path = temp.File("data.db");
        c.make(path);
        const std::string before = ReadFile(path);
        WriteFile(temp.File("s.zs"), "frames 1\n");
        const RunResult run = RunZembrio({"--store", path, "--script", temp.File("s.zs")}, OffscreenEnv(temp), temp);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_TRUE(ReadFile(path) == before) << "the file changed";
    }
}

TEST(DesktopBinary, ScriptLinesTheDesktopCannotPlayFailWithWhy) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"mic Tests/Data/voice2s.wav", "--headless"},
        {"platform android", "--headless"},
        {"screenshot /nonexistent-folder/x.png", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempFolder temp;
        WriteFile(temp.File("s.zs"), std::string("frames 1\n") + c.line + "\n");
        const RunResult run = RunZembrio({"--store", temp.File("s.db"), "--script", temp.File("s.zs")}, OffscreenEnv(temp), temp);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(":2:"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    }
}

// The phrase the speech translator shows for one recording on the headless
// runner, started with `options`; the expectation fails on purpose to show it.
std::string FirstPhrase(const std::vector<std::string>& options) {
    TempFolder temp;
    WriteFile(temp.File("s.zs"), "tap Splash/SkipButton\nrestart\ntap Menu/SpeakButton\nmic " +
                                     std::string(ZEMBRIO_TEST_DIR) + "/Data/voice2s.wav\n"
                                     "tap Translator/MicrophoneButton\nwait 2\ntap Translator/MicrophoneButton\n"
                                     "wait 12.1\nexpect text SpeakTranslationResult/TranslateText -\n");
    std::vector<std::string> args = {"--headless", "--script", temp.File("s.zs")};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult run = RunZembrio(args, {}, temp);
    const std::string shows = "but it shows \"";
    const auto at = run.err.find(shows);
    if (run.code != 1 || at == std::string::npos) ADD_FAILURE() << run.err;
    return at == std::string::npos ? "" : run.err.substr(at + shows.size(), run.err.find('"', at + shows.size()) - at - shows.size());
}

TEST(DesktopBinary, OneSeedGivesTheSameDrawsAndTheSeedReachesThem) {
    EXPECT_EQ(FirstPhrase({"--seed", "7"}), FirstPhrase({"--seed", "7"}));
    EXPECT_EQ(FirstPhrase({}), FirstPhrase({"--seed", std::to_string(AppConfig::kDefaultSeed)}));
    std::set<std::string> phrases;
    for (int seed = 1; seed <= 5; ++seed) phrases.insert(FirstPhrase({"--seed", std::to_string(seed)}));
    EXPECT_GE(phrases.size(), 2u) << "five seeds drew one phrase";
}

TEST(DesktopBinary, ASeedIsAWholeNumberThatFits64Bits) {
    for (const char* bad : {"abc", "-1", "+1", "1.5", "18446744073709551616", "", " 1", "0x10"}) {
        SCOPED_TRACE(bad);
        TempFolder temp;
        WriteFile(temp.File("s.zs"), "frames 1\n");
        const RunResult run = RunZembrio({"--headless", "--script", temp.File("s.zs"), "--seed", bad}, {}, temp);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("--seed takes a whole number from 0 to 18446744073709551615, not '" + std::string(bad) + "'"),
                  std::string::npos) << run.err;
    }
}

TEST(DesktopBinary, WithoutSoundTheAppRunsSilentAndSaysSoOnce) {
    TempFolder temp;
    WriteFile(temp.File("s.zs"),
              "frames 2\n" + kFirstStartToMenu +
              "tap Menu/SpeakButton\ntap MenuButton\ntap Menu/EmojiButton\ntap Emoji/EmojiItem#0\nwait 1\n");
    auto env = OffscreenEnv(temp);
    env["SDL_AUDIODRIVER"] = "no-such-driver";
    const RunResult run = RunZembrio({"--store", temp.File("s.db"), "--script", temp.File("s.zs")}, env, temp);
    EXPECT_EQ(run.code, 0) << run.err;
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (auto at = run.err.find(what); at != std::string::npos; at = run.err.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("runs silent"), 1u) << run.err;
    EXPECT_EQ(count("Microphone not found"), 1u) << run.err;
}

// The window loop without a script: it runs until the window is asked to
// close (SDL turns SIGTERM into that request) and then ends cleanly.
TEST(DesktopBinary, TheWindowRunsUntilAskedToCloseAndThenEndsCleanly) {
    TempFolder temp;
    const pid_t pid = SpawnZembrio({"--store", temp.File("s.db")}, OffscreenEnv(temp), temp);
    ASSERT_GT(pid, 0);
    // The store opens once the window is up; then a few frames go by.
    for (int i = 0; i < 500 && !fs::exists(temp.File("s.db")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the window loop ended by itself";
    kill(pid, SIGTERM);
    const RunResult run = WaitFor(pid, temp);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::exists(temp.File("s.db")));
}

// `cmake --install` lays the program out as a desktop program, and the
// installed program reads the installed data, not the source tree's.
TEST(DesktopBinary, TheInstalledProgramFindsItsDataBesideItself) {
    TempFolder temp;
    const std::string prefix = temp.File("prefix");
    // From the build's own cmake: the one on PATH may be another.
    const RunResult install =
        WaitFor(SpawnProgram(ZEMBRIO_CMAKE_COMMAND, {"--install", ZEMBRIO_BUILD_DIR, "--prefix", prefix}, {}, temp), temp);
    ASSERT_EQ(install.code, 0) << install.err;
    const std::string program = prefix + "/bin/zembrio";
    const std::string data = prefix + "/share/zembrio";
    const std::string entry = prefix + "/share/applications/zembrio.desktop";
    for (const std::string& file : {program, data + "/Scenes/Main.json", data + "/Localization/shell.en.json",
                                    data + "/Sprites/EmojiCard.png", entry})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(LoadPng(prefix + "/share/icons/hicolor/256x256/apps/zembrio.png").width, 256);
    EXPECT_NE(ReadFile(entry).find("Categories=AudioVideo;"), std::string::npos);
    if (fs::exists("/usr/bin/desktop-file-validate")) {
        const RunResult valid = WaitFor(SpawnProgram("/usr/bin/desktop-file-validate", {entry}, {}, temp), temp);
        EXPECT_EQ(valid.code, 0) << valid.err;
    } else {
        ADD_FAILURE() << "desktop-file-validate is not installed (package desktop-file-utils)";
    }

    // The splash's title, changed in the installed copy only.
    const std::string splash = data + "/Scenes/Screens/Splash.json";
    std::string scene = ReadFile(splash);
    const auto title = scene.find("\"text\": \"Zembrio\"");
    ASSERT_NE(title, std::string::npos);
    scene.replace(title, std::strlen("\"text\": \"Zembrio\""), "\"text\": \"Installed\"");
    WriteFile(splash, scene);
    struct Case {
        std::vector<std::string> options;
        const char* title;
    };
    const Case cases[] = {
        {{}, "Installed"},
        {{"--assets", std::string(ZEMBRIO_ASSET_DIR)}, "Zembrio"},  // --assets wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        WriteFile(temp.File("s.zs"), std::string("expect text Splash/SkipButton/Title ") + c.title + "\n");
        std::vector<std::string> args = {"--headless", "--store", temp.File(std::string(c.title) + ".db"), "--script",
                                         temp.File("s.zs")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = WaitFor(SpawnProgram(program, args, {}, temp), temp);
        EXPECT_EQ(run.code, 0) << run.err;
    }
}

// Under a real X server (Xvfb) the window takes the accelerated renderer
// path; it must show what the offscreen window shows.
TEST(DesktopBinary, OnARealDisplayTheWindowShowsWhatOffscreenShows) {
    std::string xvfb;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (fs::exists(std::string(dir) + "/xvfb-run")) xvfb = std::string(dir) + "/xvfb-run";
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    TempFolder temp;
    const std::string steps = "frames 2\ntap Splash/SkipButton\nframes 3\nscreenshot ";
    WriteFile(temp.File("x11.zs"), steps + temp.File("x11.png") + "\n");
    WriteFile(temp.File("offscreen.zs"), steps + temp.File("offscreen.png") + "\n");
    auto env = OffscreenEnv(temp);
    env["SDL_AUDIODRIVER"] = "dummy";
    const RunResult offscreen = RunZembrio({"--store", temp.File("a.db"), "--script", temp.File("offscreen.zs")}, env, temp);
    ASSERT_EQ(offscreen.code, 0) << offscreen.err;
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["DISPLAY"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    // Under the sanitizers: the GL driver's allocations are reported from a
    // library unloaded before the leak check, which no suppression can name.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
    const RunResult x11 = WaitFor(SpawnZembrio({"--store", temp.File("b.db"), "--script", temp.File("x11.zs")}, env, temp,
                                               {xvfb, "-a", "-s", "-screen 0 1280x1200x24"}),
                                  temp);
    ASSERT_EQ(x11.code, 0) << x11.err;
    ExpectNothingFailedToDraw(x11.err);
    const Picture a = LoadPng(temp.File("offscreen.png")), b = LoadPng(temp.File("x11.png"));
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    // Renderers filter edges a little differently; the picture is the same.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const std::uint32_t p = a.pixels[i], q = b.pixels[i];
        if (std::abs(Red(p) - Red(q)) > 48 || std::abs(Green(p) - Green(q)) > 48 || std::abs(Blue(p) - Blue(q)) > 48)
            ++differing;
    }
    EXPECT_LT(static_cast<double>(differing) / static_cast<double>(a.pixels.size()), 0.02);
}

}  // namespace
}  // namespace zembrio
