// The feedback panel of the settings screen through the shipped scene:
// stars, Continue, the rating page for high ratings and the one-second
// checkmark for low ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/Settings.h"
#include "Engine/PreferenceStore.h"
#include "Engine/System.h"
#include "Engine/Widgets.h"
#include "Tests/AppFixture.h"

namespace zembrio::testing {
namespace {

const std::string kPanel = "Settings/FeedbackPanel";
const std::string kContinue = "FeedbackPanel/ContinueButton";
const std::string kCheckmark = "FeedbackPanel/Checkmark";

class FeedbackTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartOn("Menu/SettingsButton", "Settings");
    }
    Settings& Screen() { return Component<Settings>("Settings"); }
    std::string Star(int i) { return "FeedbackPanel/Star#" + std::to_string(i); }
    // The stars as the user sees them: '*' on, '.' off.
    std::string Stars() {
        std::string s;
        for (int i = 0; i < 5; ++i) s += Component<Toggle>(Star(i)).IsOn() ? '*' : '.';
        return s;
    }
    bool ContinueInteractable() { return Component<Button>(kContinue).interactable; }
    void Open() {
        Tap("Settings/FeedbackButton");
        ASSERT_TRUE(Shown(kPanel));
    }
    // Star `index`, then Continue; the panel shows the checkmark afterwards.
    void RateLow(int index) {
        Open();
        Tap(Star(index));
        Tap(kContinue);
        ASSERT_TRUE(Shown(kCheckmark));
    }
};

TEST_F(FeedbackTest, OpeningShowsContinueThatWaitsForAStar) {
    Open();
    EXPECT_EQ(Stars(), ".....");
    EXPECT_TRUE(Shown(kContinue));
    EXPECT_FALSE(Shown(kCheckmark));
    EXPECT_NE(D().Tap(kContinue), "");  // not interactable yet
    Tap(Star(1));
    EXPECT_EQ(Stars(), "**...");
    EXPECT_TRUE(ContinueInteractable());
    Tap(Star(4));
    EXPECT_EQ(Stars(), "*****");
    Tap(Star(0));
    EXPECT_EQ(Stars(), "*....");

    // A rating from an earlier opening has no effect: Continue waits again.
    Tap("FeedbackPanel/CloseButton");
    EXPECT_FALSE(Shown(kPanel));
    Open();
    EXPECT_EQ(Stars(), ".....");
    EXPECT_FALSE(ContinueInteractable());
}

TEST_F(FeedbackTest, ContinueOpensTheRatingPageForFourOrMoreAndShowsTheCheckmarkBelow) {
    struct Case {
        RuntimePlatform platform;
        int star;          // -1: Continue without any star since the screen was made
        std::string link;  // the page opened, "" for none
    };
    const Settings& s = Screen();
    const std::string market = "market://details?id=" + s.AndroidID;
    const std::string appStore = "itms-apps://apps.apple.com/app/" + s.AppleID;
    const std::vector<Case> cases = {
        {RuntimePlatform::Android, -1, ""},     {RuntimePlatform::Android, 0, ""},
        {RuntimePlatform::Android, 2, ""},      {RuntimePlatform::Android, 3, market},
        {RuntimePlatform::Android, 4, market},  {RuntimePlatform::IPhone, 2, ""},
        {RuntimePlatform::IPhone, 3, appStore}, {RuntimePlatform::IPhone, 4, appStore},
        {RuntimePlatform::Other, 2, ""},        {RuntimePlatform::Other, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("star " + std::to_string(c.star) + " on platform " + std::to_string(static_cast<int>(c.platform)));
        SetUp();
        Backend().system.platform = c.platform;
        Backend().system.links.clear();
        Open();
        if (c.star >= 0) {
            Tap(Star(c.star));
            Tap(kContinue);
        } else {
            Screen().OnClickContinueFeedback();  // Continue is not interactable then
            Frames(1);
        }

        const bool high = c.star >= 3;
        if (high) {
            // The page is asked for and the panel closes at once, also where no page is opened.
            EXPECT_FALSE(Shown(kPanel));
            EXPECT_EQ(Stars(), ".....");
        } else {
            EXPECT_TRUE(Shown(kPanel));
            EXPECT_TRUE(Shown(kCheckmark));
            EXPECT_FALSE(Shown(kContinue));
            Wait(0.9f);
            EXPECT_TRUE(Shown(kPanel));
            Wait(0.2f);
            EXPECT_FALSE(Shown(kPanel));
            EXPECT_EQ(Stars(), ".....");
        }
        if (c.link.empty()) EXPECT_TRUE(Backend().system.links.empty());
        else EXPECT_EQ(Backend().system.links, std::vector<std::string>{c.link});
    }
}

TEST_F(FeedbackTest, AStarDuringTheCheckmarkChangesTheStarsButNotTheOutcome) {
    Backend().system.platform = RuntimePlatform::Android;
    RateLow(2);
    Wait(0.5f);
    Tap(Star(4));
    EXPECT_EQ(Stars(), "*****");
    EXPECT_FALSE(Shown(kContinue));
    Wait(0.6f);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_TRUE(Backend().system.links.empty());
}

TEST_F(FeedbackTest, ThePendingCheckmarkClosesAPanelReopenedWithinItsSecond) {
    RateLow(1);
    Wait(0.3f);
    Tap("FeedbackPanel/CloseButton");
    Open();
    EXPECT_TRUE(Shown(kContinue));
    EXPECT_FALSE(Shown(kCheckmark));
    Wait(0.5f);
    EXPECT_TRUE(Shown(kPanel));
    Wait(0.3f);
    EXPECT_FALSE(Shown(kPanel));
}

TEST_F(FeedbackTest, LeavingTheScreenDuringTheCheckmarkKeepsThePanelAsItWas) {
    RateLow(2);
    // The open panel covers every control of the screen, so the screen is
    // left the way its back button leaves it.
    EXPECT_NE(D().Tap("Settings/BackButton").find("covered by"), std::string::npos);
    GameManager::Instance->OnClickMenu();
    Wait(2.0f);
    Tap("Menu/SettingsButton");
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_TRUE(Shown(kCheckmark));
    EXPECT_FALSE(Shown(kContinue));
    Wait(2.0f);
    EXPECT_TRUE(Shown(kPanel));
    // Closing it and opening it again resets it.
    Tap("FeedbackPanel/CloseButton");
    Open();
    EXPECT_TRUE(Shown(kContinue));
    EXPECT_FALSE(Shown(kCheckmark));
}

}  // namespace
}  // namespace zembrio::testing
