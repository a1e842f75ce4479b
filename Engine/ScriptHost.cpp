#include "Engine/ScriptHost.h"

#include <stdexcept>

namespace zembrio {

std::string ScriptHost::Screenshot(const std::string&) {
    return "screenshot needs the desktop window: run the script without --headless";
}

HeadlessHost::HeadlessHost(HostOptions options) : _options(std::move(options)) {
    OpenStore();
    _app = std::make_unique<App>(_backend, *_store, _mixer, _options.app);
}

HeadlessHost::~HeadlessHost() {
    _app.reset();
    _store.reset();
}

void HeadlessHost::OpenStore() {
    if (_options.storePath.empty()) {
        if (!_store) _store = MakeMemoryStore();
        return;
    }
    std::string error;
    _store.reset();
    _store = OpenSqliteStore(_options.storePath, error);
    if (!_store) throw std::runtime_error(error);
}

void HeadlessHost::Step(float deltaTime) { _app->Frame(deltaTime); }

void HeadlessHost::Restart() {
    _app.reset();
    // A file store is closed and opened again, as a new process would; the
    // memory store lives on as the "disk".
    OpenStore();
    _app = std::make_unique<App>(_backend, *_store, _mixer, _options.app);
}

std::string HeadlessHost::SetMic(const std::string& what) {
    if (what == "silence") {
        _backend.mic.SetSilence();
        return "";
    }
    if (what == "none") {
        _backend.mic.SetNone();
        return "";
    }
    std::string error;
    if (!_backend.mic.SetFile(what, error)) return error;
    return "";
}

std::string HeadlessHost::SetPlatform(RuntimePlatform platform) {
    _backend.system.platform = platform;
    return "";
}

std::string HeadlessHost::SetWidth(int pixels) {
    if (pixels <= 0) return "the width must be a positive number of pixels";
    _backend.width = pixels;
    return "";
}

std::optional<std::string> HeadlessHost::LastLink() {
    if (_backend.system.links.empty()) return std::nullopt;
    return _backend.system.links.back();
}

}  // namespace zembrio
