// A start of the app on a scene file and a string table it was given: any
// text must start the app or stop it with one SceneError, never crash, hang
// or exhaust the stack. The scene may include the shipped screens and
// prefabs and itself, and use the shipped sounds and pictures.
//
// Input: the scene file's text, then a zero byte, then the English string
// table's text (none when there is no zero byte).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "Engine/Registry.h"
#include "Engine/ScriptHost.h"

namespace {

namespace fs = std::filesystem;

// An asset folder whose scene file and string table each input replaces;
// the shipped screens, prefabs, sounds and pictures are linked in. It goes
// when the fuzzer exits.
struct AssetFolder {
    fs::path path;
    ~AssetFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& Assets() {
    static const AssetFolder folder{[] {
        const fs::path d = fs::temp_directory_path() / ("zembrio-fuzz-scene-" + std::to_string(::getpid()));
        const fs::path shipped = ZEMBRIO_ASSET_DIR;
        fs::remove_all(d);
        fs::create_directories(d / "Scenes");
        fs::create_directories(d / "Localization");
        for (const char* sub : {"Sounds", "Sprites"}) fs::create_directory_symlink(shipped / sub, d / sub);
        for (const char* sub : {"Screens", "Prefabs"})
            fs::create_directory_symlink(shipped / "Scenes" / sub, d / "Scenes" / sub);
        return d;
    }()};
    return folder.path;
}

void Write(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = input.find('\0');
    Write(Assets() / "Scenes" / "Main.json", input.substr(0, zero));
    Write(Assets() / "Localization" / "en.json",
          zero == std::string_view::npos ? std::string_view(R"({"strings": {}})") : input.substr(zero + 1));

    zembrio::HostOptions options;
    options.app.assetDir = Assets().string();
    try {
        zembrio::HeadlessHost host(options);
    } catch (const zembrio::SceneError& e) {
        if (std::string_view(e.what()).empty()) std::abort();
    }
    return 0;
}
