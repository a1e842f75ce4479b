/*
 * Runs the app in an SDL window, either live or driven by a script. RunDesktop builds a
 * DesktopHost, whose Init brings up SDL, window, renderer, store and app in that order, and whose
 * Run then loops or hands itself to the script runner, which calls back into Step. Both ways share
 * one cycle: SDL events go through ProcessEvent to the app, the app runs a frame, and ShowFrame
 * draws if the picture's signature differs from `_shown`. Event handling and drawing use the app
 * without checking it, so Init must have returned 0 first.
 */
#include "Engine/Sdl/Desktop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <SDL2/SDL_image.h>

#include "Engine/Registry.h"
#include "Engine/ScriptRunner.h"
#include "Engine/Sdl/DesktopHost.h"
#include "Engine/Audio.h"
#include "Engine/Widgets.h"

namespace zembrio {

namespace {

// These two names choose the folder SDL_GetPrefPath returns, and kStoreFile the file in it.
// Changing one of them makes the app start with a new store instead of the user's existing one.
constexpr const char* kPrefOrganisation = "Zembrio";
constexpr const char* kPrefApplication = "Zembrio";
constexpr const char* kStoreFile = "zembrio.db";
constexpr std::chrono::microseconds kFramePeriod{16667};  // 60 frames a second
// Step draws only when this much time has passed since the last picture. It is a little under one
// 16.7 ms frame, so that a script paced at 60 frames a second does not miss a picture through
// small timing differences.
constexpr int kMinScriptDrawMs = 15;

void NoDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "zembrio: no display to open a window on (%s).\n"
                 "  Play a script without a window:  zembrio --headless --script FILE\n"
                 "  Or give the window a virtual display:  xvfb-run zembrio [options]\n",
                 why.c_str());
}

// The offscreen and dummy drivers show nothing; SDL falls back to them when
// there is no display, so they count as a display only when asked for.
bool IsVirtualDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Looks for the name anywhere in the variable because SDL accepts a comma-separated list there:
// with "x11,dummy", dummy counts as asked for.
bool Requested(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && driver && std::strstr(asked, driver) != nullptr;
}

}  // namespace

// ------------------------------------------------------------- the backend

Microphone& SdlBackend::Mic() { return _host.Mic(); }
SystemServices& SdlBackend::System() { return _host.System(); }
int SdlBackend::ScreenWidth() { return _host.ScreenPixelWidth(); }

// Blocks the calling thread. Fractions of a millisecond are cut off, so 0.0015 s sleeps 1 ms; zero
// and negative times return at once, which also keeps a negative value out of the unsigned
// conversion.
void SdlBackend::Sleep(double seconds) {
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

// The output is opened before it is checked, so in the frame where a sound first plays the device
// can already take over. If opening fails, the same frame falls through to Advance, and the voices
// move on by frame time.
void SdlBackend::BeginFrame(float deltaTime, Mixer& mixer) {
    _host.Mic().Poll();
    if (mixer.AnyPlaying()) _host.OpenSoundOutputWhenNeeded();
    if (!_host.HasSoundOutput()) mixer.Advance(deltaTime);
}

// ---------------------------------------------------------------- the host

DesktopHost::DesktopHost(DesktopOptions options) : _options(std::move(options)) {}

DesktopHost::~DesktopHost() { Shutdown(); }

// The order matters: the app was given the store and the mixer, so it goes before them, and the
// scene and fonts go before the renderer they draw with. SDL itself goes last. The null checks and
// flags let this run after an Init that stopped at any point.
void DesktopHost::Shutdown() {
    _app.reset();
    _store.reset();
    _microphone.EndAll();
    _output.Close();
    _scene.reset();
    _text.Close();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_imageStarted) IMG_Quit();
    _imageStarted = false;
    if (_sdlStarted) SDL_Quit();
    _sdlStarted = false;
}

// Each early return leaves what was already started in place; the destructor takes it down through
// Shutdown. The members set here record how far it got.
int DesktopHost::Init() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        NoDisplay(std::string("SDL_Init: ") + SDL_GetError());
        return 2;
    }
    _sdlStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsVirtualDriver(driver) && !Requested(driver)) {
        NoDisplay(std::string("only SDL's ") + driver + " video driver is available");
        return 2;
    }
    // Asks for linear filtering. SDL reads the hint when a texture is created, so it has to be set
    // before fonts and pictures make theirs.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    int width = _options.windowWidth, height = _options.windowHeight;
    SDL_Rect usable{};
    // The limit is nine tenths of the usable height. With 900 usable pixels it is 810, so a window
    // of 540 by 960 becomes 455 by 810.
    if (!IsVirtualDriver(driver) && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        height > usable.h * 9 / 10) {
        // A window taller than the screen shrinks, keeping the phone's shape.
        width = width * (usable.h * 9 / 10) / height;
        // Changed after the width, whose scaling divides by the old height.
        height = usable.h * 9 / 10;
    }
    _window = SDL_CreateWindow("Zembrio", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        NoDisplay(std::string("SDL_CreateWindow: ") + SDL_GetError());
        return 2;
    }
    // Drivers that show nothing get the software renderer, which reads back
    // exactly what it drew.
    if (!IsVirtualDriver(driver)) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Reached by the virtual drivers, and also by a real display on which no accelerated renderer
    // could be created.
    if (!_renderer) {
        // Straight into the window's own pixels, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer) {
        std::fprintf(stderr, "zembrio: cannot draw in the window (SDL_CreateRenderer: %s)\n", SDL_GetError());
        return 2;
    }
    SDL_StopTextInput();  // SDL starts with it on; off until a text field takes the focus
    _imageStarted = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!_imageStarted) std::fprintf(stderr, "zembrio: IMG_Init(PNG) failed: %s; PNG pictures stay empty\n", IMG_GetError());

    std::string error;
    if (!_text.Open(_renderer, error)) std::fprintf(stderr, "zembrio: %s; texts will not show\n", error.c_str());
    _scene = std::make_unique<SceneRenderer>(_renderer, _text, _options.app.assetDir);

    // Sound is optional: without it the app runs silent, and no capture
    // device is listed. The output device opens with the first sound.
    _soundStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!_soundStarted)
        std::fprintf(stderr, "zembrio: no sound (SDL audio: %s); the app runs silent and lists no microphone\n",
                     SDL_GetError());

    if (!_options.storePath.empty()) {
        _storePath = _options.storePath;
    } else {
        char* folder = SDL_GetPrefPath(kPrefOrganisation, kPrefApplication);
        if (!folder) {
            std::fprintf(stderr, "zembrio: no folder for the app's data (SDL_GetPrefPath: %s); give one with --store FILE\n",
                         SDL_GetError());
            return 2;
        }
        // SDL_GetPrefPath ends its result with a path separator, so the file name is simply
        // appended.
        _storePath = std::string(folder) + kStoreFile;
        SDL_free(folder);
    }
    // OpenStore reports failure by throwing. Here that becomes exit code 2, whereas Restart lets
    // the exception through to its caller.
    try {
        OpenStore();
        _app = std::make_unique<App>(_backend, *_store, _mixer, _options.app);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zembrio: %s\n", e.what());
        return 2;
    }
    return 0;
}

void DesktopHost::OpenStore() {
    _store.reset();  // closes the file before it is opened again
    std::string error;
    _store = OpenSqliteStore(_storePath, error);
    if (!_store) throw std::runtime_error(error);
}

// Called on each frame in which a sound plays. `_outputTried` is set before the attempt and never
// cleared, so a device that fails to open, or is removed later, is not tried again every frame.
void DesktopHost::OpenSoundOutputWhenNeeded() {
    if (!_soundStarted || _outputTried) return;
    _outputTried = true;
    std::string error;
    if (!_output.Open(_mixer, error)) std::fprintf(stderr, "zembrio: no sound output (%s); the app runs silent\n", error.c_str());
}

int DesktopHost::PixelWidth() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSizeInPixels(_window, &w, &h);
    return w;
}

// The canvas width times its scale: 1080 canvas units at a scale of 0.5 give 540 pixels. It rounds
// to the nearest pixel, because cutting off a float like 539.99 would make SetWidth report a
// mismatch.
int DesktopHost::ScreenPixelWidth() const {
    const Viewport view = CurrentViewport();
    return static_cast<int>(std::lround(view.canvas.x * view.scale));
}

// Works in the renderer's pixels, not window units. Before the app exists there is no scene to
// ask, so a canvas of 1080 by 1920 is assumed.
Viewport DesktopHost::CurrentViewport() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    const Vec2 canvas = _app ? _app->GetScene().CanvasSize() : Vec2{1080, 1920};
    return Viewport::Fit(w, h, canvas);
}

// Goes from window units to pixels and then to the canvas. If a window 540 units wide has 1080
// pixels, x = 100 becomes pixel 200 before ToCanvas. A window size of zero uses a factor of 1
// rather than dividing by zero.
Vec2 DesktopHost::WindowToCanvas(float x, float y) const {
    // Mouse events come in window units, which differ from pixels on
    // high-density screens.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GetWindowSizeInPixels(_window, &pw, &ph);
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    return CurrentViewport().ToCanvas({x * sx, y * sy});
}

// `_quit` is never cleared, so once a close was asked for every later call returns false too.
bool DesktopHost::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) ProcessEvent(event);
    return !_quit;
}

// Clearing `_shown` is how an event asks for a redraw: nothing is drawn here, but the next
// ShowFrame finds no signature to match and draws even an unchanged picture.
void DesktopHost::ProcessEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: _quit = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _app->Focus(true);
                    _shown.reset();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: _app->Focus(false); break;
                // The window's pixels were lost or have a new size.
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: _shown.reset(); break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: _shown.reset(); break;
        // Touches arrive as finger events; SDL's mouse copies of them are skipped.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            {
                const Vec2 p = WindowToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                if (event.type == SDL_MOUSEBUTTONDOWN) _app->PointerDown(p);
                else _app->PointerUp(p);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            _app->PointerMove(WindowToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            float amount = event.wheel.preciseY;
            // With flipped ("natural") scrolling SDL reports the opposite sign; negating it gives
            // the app one direction for both settings.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            // The pointer's place comes with the event (SDL 2.26).
            _app->Wheel(WindowToCanvas(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)),
                        amount);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // One finger is the pointer; others are ignored until it lifts.
            if (event.type == SDL_FINGERDOWN) {
                if (_fingerDown) break;
                _fingerDown = true;
                _finger = event.tfinger.fingerId;
            } else if (!_fingerDown || event.tfinger.fingerId != _finger) {
                break;
            }
            // Finger positions are fractions of the window, from 0 to 1, so they are scaled to
            // window units first: 0.5 across a window 540 wide is 270.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(_window, &ww, &wh);
            const Vec2 p = WindowToCanvas(event.tfinger.x * static_cast<float>(ww), event.tfinger.y * static_cast<float>(wh));
            if (event.type == SDL_FINGERDOWN) {
                _app->PointerDown(p);
            } else if (event.type == SDL_FINGERMOTION) {
                _app->PointerMove(p);
            } else {
                _app->PointerUp(p);
                // Cleared only when the tracked finger lifts. A second finger still resting on the
                // screen does not take over; it has to touch down again.
                _fingerDown = false;
            }
            break;
        }
        case SDL_TEXTINPUT: _app->TextInput(event.text.text); break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                _app->Backspace();
            } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                // SDL sends no text event for Enter, so the line break is passed on here, and only
                // to a focused field that takes several lines.
                if (auto* field = TextInputField::Focused(); field && field->multiLine) _app->TextInput("\n");
            }
            break;
        case SDL_AUDIODEVICEREMOVED:
            if (event.adevice.iscapture) {
                _microphone.DeviceRemoved(event.adevice.which);
            } else if (_output.IsOpen() && event.adevice.which == _output.Device()) {
                // Once closed, HasSoundOutput is false, so BeginFrame advances the mixer by frame
                // time and sounds still playing come to their end.
                _output.Close();
                std::fprintf(stderr, "zembrio: the sound output was removed; the app runs silent\n");
            }
            break;
        default: break;
    }
}

// Runs after the app's frame, since that frame may have moved the focus. SDL is called only on a
// change; `_textInput` starts false, matching the SDL_StopTextInput in Init.
void DesktopHost::FollowTextFocus() {
    const bool wanted = TextInputField::Focused() != nullptr;
    if (wanted == _textInput) return;
    _textInput = wanted;
    if (wanted) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void DesktopHost::Draw() { _scene->Draw(_app->GetScene(), CurrentViewport()); }

void DesktopHost::Present() {
    SDL_RenderPresent(_renderer);
    _scene->EndFrame();
    ++_presented;
}

// An empty `_shown` equals no signature, so it forces a draw. The signature is stored only after
// presenting, so it describes what is really on screen.
bool DesktopHost::ShowFrame() {
    const std::uint64_t signature = _scene->Signature(_app->GetScene(), CurrentViewport());
    if (_shown == signature) return false;
    Draw();
    Present();
    _shown = signature;
    return true;
}

// The time left is cut to whole milliseconds, so a wait of 16.667 ms asks SDL for 16 and may end
// just under 1 ms early. An event does not end the wait unless it closes the window. The last
// PumpEvents reads waiting events even when the deadline had already passed.
void DesktopHost::WaitForEvents(std::chrono::steady_clock::time_point until) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || _quit) break;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))) ProcessEvent(event);
    }
    PumpEvents();
}

bool DesktopHost::DevicesBusy() {
    return _microphone.AnyRecording() || _mixer.AnyPlaying();
}

// One scripted frame. Step has no result to return, so a closed window ends the script by
// throwing.
void DesktopHost::Step(float deltaTime) {
    if (!PumpEvents()) throw std::runtime_error("the window was closed");
    _app->Frame(deltaTime);
    FollowTextFocus();
    // A screen shows at most about 60 pictures a second; frames stepped
    // faster than that are not all drawn.
    const auto drawn = std::chrono::steady_clock::now();
    // The time is checked first, so steps inside the 15 ms skip even the signature. `_lastPresent`
    // moves only when a picture was presented, and a change skipped now still differs from
    // `_shown` at a later step.
    if (drawn - _lastPresent >= std::chrono::milliseconds(kMinScriptDrawMs) && ShowFrame()) _lastPresent = drawn;
    // Ending the pace here makes the next busy stretch start from its own first step, without
    // counting the idle time between.
    if (!DevicesBusy()) {
        _pacing = false;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!_pacing) {
        _pacing = true;
        _paceStart = now;
        _pacedTime = 0;
    }
    // The due time is the start plus all frame time since, not the last wake-up plus one frame, so
    // late wake-ups do not add up: after three steps of 1/60 s it is 50 ms after the start. A step
    // that is already late does not sleep, which lets the script catch up.
    _pacedTime += deltaTime;
    const auto due = _paceStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(_pacedTime));
    if (due > now) std::this_thread::sleep_until(due);
}

// The app must go first, because OpenStore destroys the store it was given. The window, renderer,
// mixer and sound output stay as they are.
void DesktopHost::Restart() {
    _app.reset();
    OpenStore();
    _app = std::make_unique<App>(_backend, *_store, _mixer, _options.app);
}

// As in the other script commands here, the returned text says why the command failed and an empty
// one means success. This one refuses every value.
std::string DesktopHost::SetMic(const std::string& what) {
    if (what == "none" || what == "silence")
        return "the desktop records from its real input devices; use --headless for 'mic " + what + "'";
    return "the desktop records from its real input devices; to play '" + what +
           "' into the microphone use --headless --mic, or SDL's disk audio driver "
           "(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=<raw 32-bit float samples>)";
}

std::string DesktopHost::SetPlatform(RuntimePlatform) {
    return "the desktop's platform is fixed (other); use --headless to play android or iphone";
}

std::string DesktopHost::SetWidth(int pixels) {
    if (pixels <= 0) return "the width must be a positive number of pixels";
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GetWindowSizeInPixels(_window, &pw, &ph);
    // The screen width is the phone screen's: the window becomes that wide,
    // and taller where its height would narrow the phone screen.
    const Vec2 canvas = _app ? _app->GetScene().CanvasSize() : Vec2{1080, 1920};
    // Rounded up so that the height does not fall a fraction short and narrow the phone screen:
    // 541 pixels on a canvas of 1080 by 1920 need 961.8, so 962.
    const int tall = static_cast<int>(std::ceil(static_cast<float>(pixels) * canvas.y / canvas.x));
    // The window's size is set in window units.
    auto units = [&](int value, int unit, int pixel) { return pixel > 0 && unit > 0 ? value * unit / pixel : value; };
    // The height only grows. At two pixels a unit, a window of 540 by 960 units asked for 720
    // pixels becomes 360 units wide; the 640 units needed in height are less than 960, so 960
    // stays.
    SDL_SetWindowSize(_window, units(pixels, w, pw), std::max(h, units(tall, h, ph)));
    // Handles the resize events before measuring. The size is then checked, since the system may
    // not grant the one asked for.
    PumpEvents();
    if (ScreenPixelWidth() != pixels)
        return "the window could not show the phone screen " + std::to_string(pixels) + " pixels wide (it is " +
               std::to_string(ScreenPixelWidth()) + ")";
    return "";
}

// Saves the renderer's whole output, with the bars around the canvas.
std::string DesktopHost::Screenshot(const std::string& path) {
    // Drawn again and read before presenting: after a present the back
    // buffer's content is undefined.
    const std::uint64_t signature = _scene->Signature(_app->GetScene(), CurrentViewport());
    Draw();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return std::string("SDL_CreateRGBSurfaceWithFormat failed: ") + SDL_GetError();
    // Failures are kept here instead of returned at once, so that the surface is freed and the
    // drawn picture presented either way.
    std::string error;
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0)
        error = std::string("SDL_RenderReadPixels failed: ") + SDL_GetError();
    else if (IMG_SavePNG(surface, path.c_str()) != 0)
        error = "cannot write '" + path + "': " + IMG_GetError();
    SDL_FreeSurface(surface);
    Present();
    _shown = signature;
    return error;
}

int DesktopHost::Run() {
    if (!_options.scriptPath.empty()) return RunScript(*this, _options.scriptPath, std::cerr);
    auto last = std::chrono::steady_clock::now();
    auto next = last;
    while (PumpEvents()) {
        const auto now = std::chrono::steady_clock::now();
        // The app never sees more than kMaxFrameTime in one frame: after a stall of 2 s it moves
        // on by 0.1 s.
        const float dt = std::min(kMaxFrameTime, std::chrono::duration<float>(now - last).count());
        last = now;
        _app->Frame(dt);
        FollowTextFocus();
        ShowFrame();
        // The next frame is due one period after this one was; after a stall
        // the pace starts again from now rather than catching up in a burst.
        next += kFramePeriod;
        if (const auto done = std::chrono::steady_clock::now(); next < done) next = done + kFramePeriod;
        WaitForEvents(next);
    }
    return 0;
}

int RunDesktop(const DesktopOptions& options) {
    // Declared outside the try block, so the host outlives the handler and its destructor shuts
    // SDL down on every way out, a failed Init included.
    DesktopHost host(options);
    if (int code = host.Init(); code != 0) return code;
    try {
        return host.Run();
    } catch (const std::exception& e) {
        // A store that cannot be read in the first frame stops the start.
        std::fprintf(stderr, "zembrio: %s\n", e.what());
        return 2;
    }
}

}  // namespace zembrio
