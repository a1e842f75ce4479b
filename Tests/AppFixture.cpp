/*
 * Builds a fresh host and driver for each start of the app, temporary folders for test files, and
 * sine tones that serve as a voice.
 */
#include "Tests/AppFixture.h"

#include <atomic>
#include <cmath>
#include <random>

namespace zembrio::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The random number keeps processes apart, the counter keeps folders within one process apart.
    _path = std::filesystem::temp_directory_path() /
            ("zembrio-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void AppTest::StartApp(const std::string& storePath) {
    // The driver works on the host, so it goes first. Both go before the new host is built, which
    // may open the same store file.
    _driver.reset();
    _host.reset();
    HostOptions options;
    options.storePath = storePath;
    _host = std::make_unique<HeadlessHost>(options);
    _driver = std::make_unique<Driver>(*_host);
}

std::vector<float> AppTest::Voice(float seconds, int rate) {
    std::vector<float> v(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * std::sin(2 * 3.14159265f * 440.0f * i / rate);
    return v;
}

}  // namespace zembrio::testing
