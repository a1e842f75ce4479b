// A store file whose pages the disk has damaged: when what the start reads
// (the language, the onboarding flag) cannot be read, the start stops with
// the file and SQLite's reason rather than showing a first start, and the
// file is left as it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Engine/PreferenceStore.h"
#include "Engine/ScriptHost.h"
#include "Tests/AppFixture.h"
#include "Tests/StoreFiles.h"

namespace zembrio::testing {
namespace {

TEST(StoreStart, AStoreThatCannotBeReadAtTheStartStopsItAndIsLeftAsItWas) {
    struct Case {
        const char* what;
        std::function<bool(std::string_view)> damaged;
        bool inFirstFrame;  // else while the app is made
    };
    // The keys' index holds the names of both; the table's page holds the
    // onboarding flag only (the language was never chosen).
    const Case cases[] = {
        {"the language", [](std::string_view page) { return Holds(page, "Onboarding"); }, false},
        {"the onboarding flag",
         [](std::string_view page) { return IsTableLeaf(page) && Holds(page, "Onboarding"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        HostOptions options;
        options.storePath = dir.File("store.db");
        {
            std::string error;
            auto store = OpenSqliteStore(options.storePath, error);
            ASSERT_TRUE(store) << error;
            ASSERT_TRUE(store->SetInt("Onboarding", 1));
        }
        ASSERT_GT(DamagePages(options.storePath, c.damaged), 0);
        const std::string before = FileBytes(options.storePath);

        std::string error;
        bool made = false;
        try {
            HeadlessHost host(options);
            made = true;
            host.Step(0.02f);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(made, c.inFirstFrame);
        EXPECT_NE(error.find(options.storePath), std::string::npos) << error;
        EXPECT_NE(error.find("malformed"), std::string::npos) << error;
        EXPECT_TRUE(FileBytes(options.storePath) == before) << "the file changed";
    }
}

}  // namespace
}  // namespace zembrio::testing
