// The language screen through the shipped scene: switching the interface
// language, codes that name no language, and which language a start opens
// in (the one chosen before, else the system's when the app has it, else
// English).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Languages.h"
#include "Engine/PreferenceStore.h"
#include "Tests/AppFixture.h"

namespace zembrio::testing {
namespace {

struct Language {
    std::string code, title, share;  // the language screen's title, the settings' share control
};
const std::vector<Language> kLanguages = {
    {"ru", "Язык", "Поделиться приложением"},
    {"en", "Language", "Share the app"},
    {"es", "Idioma", "Compartir la app"},
    {"ja", "言語", "アプリをシェア"},
};

class LanguagesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartOnMenu();
    }
    // A failed ASSERT returns only from the function it stands in, so here it ends this helper and
    // the calling test runs on.
    void StartOnMenu() {
        AppTest::StartOnMenu();
        ASSERT_TRUE(Shown("Menu"));
    }
    void OpenLanguages() {
        Tap("Menu/SettingsButton");
        Tap("Settings/LanguagesButton");
        ASSERT_TRUE(Shown("Languages"));
    }
    // What the settings screen's share control reads, seen from the menu.
    std::string ShareText() {
        // Needs the menu on screen and goes back there, so it can be called again after every
        // start.
        Tap("Menu/SettingsButton");
        std::string text = Text("Settings/ShareButton");
        Tap("Settings/BackButton");
        return text;
    }
};

TEST_F(LanguagesTest, EachButtonSwitchesEveryShownTextAndLeavesTheScreenShown) {
    OpenLanguages();
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.code);
        Tap("Languages/" + l.code);
        EXPECT_TRUE(Shown("Languages"));
        EXPECT_EQ(Text("Languages/Title"), l.title);
        Tap("Languages/BackButton");
        ASSERT_TRUE(Shown("Settings"));
        EXPECT_EQ(Text("Settings/ShareButton"), l.share);
        // Back to the language screen, where the next round taps its button.
        Tap("Settings/LanguagesButton");
    }
}

TEST_F(LanguagesTest, TheCurrentLanguageOrACodeWithoutALanguageChangesNothing) {
    OpenLanguages();
    Tap("Languages/es");
    // "es" is the current language. "ES" differs from it only in case and "español" is a name, not
    // a code, so a code has to match exactly.
    for (const std::string code : {"es", "de", "", "ES", "español"}) {
        SCOPED_TRACE("'" + code + "'");
        Component<Languages>("Languages").SetNewLocale(code);
        Frames(1);
        EXPECT_EQ(Text("Languages/Title"), "Idioma");
        EXPECT_TRUE(Shown("Languages"));
    }
    Tap("Languages/BackButton");
    EXPECT_EQ(Text("Settings/ShareButton"), "Compartir la app");
}

TEST_F(LanguagesTest, TheChosenLanguageIsKeptAcrossRestartsOverTheSystemLanguage) {
    TempDir dir;
    // Replaces the app that SetUp started with one whose store is a file, so the choice can
    // outlive a restart.
    StartApp(dir.File("store.db"));
    StartOnMenu();
    OpenLanguages();
    Tap("Languages/ja");
    Tap("Languages/BackButton");
    Tap("Settings/BackButton");

    // Differs from the choice: a start that followed the system would read "Поделиться
    // приложением".
    Backend().system.language = "ru";
    // The second restart shows that the first one did not overwrite the saved choice.
    for (int start = 0; start < 2; ++start) {
        Restart();
        Frames(1);
        EXPECT_EQ(ShareText(), "アプリをシェア");
    }
}

TEST_F(LanguagesTest, TheFirstStartOpensInTheSystemLanguageWhenTheAppHasItElseEnglish) {
    struct Case {
        std::string system, share;
    };
    // A region after either separator is ignored: "ja_JP" opens in ja and "es-MX" in es. "pt-BR"
    // falls back to English because pt is not in the app.
    const std::vector<Case> cases = {
        {"ru", "Поделиться приложением"}, {"es", "Compartir la app"}, {"ja", "アプリをシェア"},
        {"ja_JP", "アプリをシェア"},       {"es-MX", "Compartir la app"}, {"en", "Share the app"},
        {"de", "Share the app"},          {"pt-BR", "Share the app"},    {"", "Share the app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("system language '" + c.system + "'");
        StartApp();
        // Set after StartApp and before StartOnMenu, so the language is in place before the menu
        // is shown.
        Backend().system.language = c.system;
        StartOnMenu();
        EXPECT_EQ(ShareText(), c.share);
    }
}

}  // namespace
}  // namespace zembrio::testing
