// The app shell through the shipped scene: the first start through splash
// and onboarding, the onboarding's pages and scroll, and the width rules of
// the menu caption and the onboarding row.

#include <gtest/gtest.h>

#include <string>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/Onboarding.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Widgets.h"
#include "Tests/AppFixture.h"

namespace zembrio::testing {
namespace {

class ShellTest : public AppTest {
protected:
    std::string PageTexts(int page) { return "Onboarding/Pages/Row/Page#" + std::to_string(page) + "/Texts"; }
    int PageCount() { return static_cast<int>(Component<Onboarding>("Onboarding").AllScreens.size()); }
    // The one page whose texts are shown, or -1 when none or several are.
    int ShownPage() {
        int shown = -1;
        for (int i = 0; i < PageCount(); ++i) {
            if (!Shown(PageTexts(i))) continue;
            if (shown >= 0) return -1;
            shown = i;
        }
        return shown;
    }
    float ScrollValue() { return Component<Scrollbar>("Onboarding/Scrollbar").Value(); }
    void FinishOnboarding() {
        for (int i = 0; i < PageCount(); ++i) Tap("Onboarding/NextButton");
    }
};

TEST_F(ShellTest, FirstStartRunsSplashOnboardingMenuAndEveryLaterStartOpensMenu) {
    Frames(1);
    EXPECT_TRUE(Shown("Splash"));
    EXPECT_FALSE(Shown("Menu"));
    EXPECT_EQ(Host().Store().GetInt("Onboarding"), 0);

    Tap("Splash/SkipButton");
    EXPECT_TRUE(Shown("Onboarding"));
    EXPECT_FALSE(Shown("Splash"));
    // Being shown is what marks the onboarding as seen, not finishing it.
    EXPECT_EQ(Host().Store().GetInt("Onboarding"), 1);
    EXPECT_EQ(Text(PageTexts(0) + "/Title"), "Record your pet");

    FinishOnboarding();
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_FALSE(Shown("Onboarding"));

    for (int start = 0; start < 2; ++start) {
        Restart();
        Frames(1);
        EXPECT_TRUE(Shown("Menu"));
        EXPECT_FALSE(Shown("Splash"));
    }
}

TEST_F(ShellTest, LeavingTheAppOnTheFirstOnboardingPageStillStartsAtMenuNextTime) {
    Frames(1);
    Tap("Splash/SkipButton");
    Restart();
    Frames(1);
    EXPECT_TRUE(Shown("Menu"));
    EXPECT_FALSE(Shown("Onboarding"));
}

TEST_F(ShellTest, NextStepsThroughEveryPageAndTheOneAfterTheLastOpensMenu) {
    for (int pages : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(pages) + " pages");
        StartApp();
        Component<Onboarding>("Onboarding").AllScreens.resize(static_cast<std::size_t>(pages));
        Frames(1);
        Tap("Splash/SkipButton");
        EXPECT_EQ(ShownPage(), 0);
        EXPECT_EQ(ScrollValue(), 0.0f);

        for (int page = 1; page < pages; ++page) {
            Tap("Onboarding/NextButton");
            // The texts change at once; the scroll follows at one range per second.
            EXPECT_EQ(ShownPage(), page);
            EXPECT_TRUE(Shown("Onboarding"));
            const float target = static_cast<float>(page) / static_cast<float>(pages - 1);
            EXPECT_LT(ScrollValue(), target);
            Wait(1.0f);
            EXPECT_GE(ScrollValue(), target);
            EXPECT_LE(ScrollValue(), target + Driver::kFrameTime + 1e-5f);
        }
        Tap("Onboarding/NextButton");
        EXPECT_TRUE(Shown("Menu"));
        EXPECT_FALSE(Shown("Onboarding"));

        // A new visit starts again at the first page with the scroll at 0.
        GameManager::Instance->OnClickSkipSplash();
        Frames(1);
        EXPECT_EQ(ShownPage(), 0);
        EXPECT_EQ(ScrollValue(), 0.0f);
    }
}

TEST_F(ShellTest, QuickTapsOnNextMoveTheTargetAtOnceAndTheScrollFollows) {
    Frames(1);
    Tap("Splash/SkipButton");
    Tap("Onboarding/NextButton");
    Tap("Onboarding/NextButton");
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_LT(ScrollValue(), 0.1f);
    Wait(0.5f);
    EXPECT_GT(ScrollValue(), 0.5f);  // passes the middle page without stopping
    Wait(0.6f);
    EXPECT_EQ(ScrollValue(), 1.0f);
}

TEST_F(ShellTest, CaptionAndOnboardingInsetFollowTheScreenWidth) {
    struct Case {
        int width;
        bool caption;
        int inset;
    };
    for (const Case& c : {Case{1080, true, 0}, Case{1499, true, 0}, Case{1500, true, 200}, Case{1501, false, 200},
                          Case{2400, false, 200}}) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        StartApp();
        Backend().width = c.width;
        Frames(1);
        Tap("Splash/SkipButton");
        EXPECT_EQ(Component<RowLayout>("Onboarding/Pages/Row").PaddingLeft(), c.inset);
        FinishOnboarding();
        ASSERT_TRUE(Shown("Menu"));
        EXPECT_EQ(Shown("Menu/MenuText"), c.caption);
    }
}

TEST_F(ShellTest, ShowingTheMenuAgainAppliesTheCaptionRuleWithTheWidthOfThatMoment) {
    StartOnMenu();
    EXPECT_TRUE(Shown("Menu/MenuText"));
    Backend().width = 1501;
    EXPECT_TRUE(Shown("Menu/MenuText"));  // nothing changes until the menu is shown again
    Tap("Menu/SettingsButton");
    Tap("Settings/BackButton");
    EXPECT_FALSE(Shown("Menu/MenuText"));
    Backend().width = 1500;
    Tap("Menu/SettingsButton");
    Tap("Settings/BackButton");
    EXPECT_TRUE(Shown("Menu/MenuText"));
}

}  // namespace
}  // namespace zembrio::testing
