// Text set with the real fonts and the real line breaker: where lines wrap
// in each language, which face draws "…", and every text of every screen
// of the shipped scene, in all four languages, inside its own box and clear
// of the other controls and texts shown with it.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Engine/Localization.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Sdl/SceneRenderer.h"
#include "Engine/Sdl/TextRenderer.h"
#include "Engine/Widgets.h"
#include "Tests/RefusingDb.h"
#include "Tests/RoadFixture.h"

namespace zembrio::testing {
namespace {

// A text renderer for layout only: fonts and line breaker, no window.
class Fonts {
public:
    Fonts() {
        std::string error;
        _open = _text.Open(nullptr, error);
        _error = error;
    }
    bool IsOpen() const { return _open; }
    const std::string& Error() const { return _error; }
    TextRenderer& Text() { return _text; }

private:
    TextRenderer _text;
    bool _open = false;
    std::string _error;
};

TextLayout Lay(TextRenderer& text, const std::string& s, const std::string& language, float width,
               float size = 48) {
    TextRequest request;
    request.text = s;
    request.style.size = size;
    request.wrapWidth = width;
    request.language = language;
    return text.Layout(request);
}

std::string Lines(const TextLayout& layout) {
    std::string out;
    for (const auto& line : layout.lines) out += "[" + line.text + "]";
    return out;
}

// ------------------------------------------------------------ line breaks

TEST(TextLayout, LinesBreakByEachLanguagesRules) {
    Fonts fonts;
    ASSERT_TRUE(fonts.IsOpen()) << fonts.Error();
    struct Case {
        const char* name;
        const char* language;
        const char* text;
        float width;
        // Each line must not begin with any of these; each word must stay whole.
        std::vector<std::string> neverFirst;
        std::vector<std::string> wholeWords;
    };
    const std::vector<Case> cases = {
        {"full stop stays with its sentence", "ja", "ちょっとのぞいてみようかな。ペットの声をくらべています。", 330,
         {"。", "、", "う", "す"}, {"みよう", "います"}},
        {"small kana and the long mark stay with theirs", "ja", "ショッピングセンターでちょっとコーヒーを", 300,
         {"ョ", "ッ", "ー", "ゃ", "ょ"}, {}},
        {"closing brackets stay with what they close", "ja", "「こんにちは」と言いました、とても元気に", 290,
         {"」", "、"}, {}},
        // Phrase breaks inside a word ("の|ぞいて", "会い|たかった", "くらべ|ています")
        // wait for a break before the next word where one fits.
        {"a verb stays whole", "ja", "ペットの本当の気持ちをのぞいてみよう", 600, {"ぞ"}, {"のぞいて"}},
        {"a verb after a closing mark stays whole", "ja", "おかえり！すごく会いたかったよ！", 490, {"た"}, {"会いたかった"}},
        {"a verb and its ending stay whole", "ja", "たくさんのペットの声とくらべています", 680, {"て"}, {"くらべています"}},
        {"latin words are not broken", "en", "Comparing with thousands of pet voices", 300, {}, {"thousands", "Comparing"}},
        {"cyrillic words are not broken", "ru", "Сравниваем с тысячами голосов питомцев", 320, {}, {"Сравниваем", "питомцев"}},
        {"inverted marks open their sentence", "es", "¿Quién habla? ¡Tu mascota!", 250, {"?", "!"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = Lay(fonts.Text(), c.text, c.language, c.width);
        ASSERT_GE(layout.lines.size(), 2u) << Lines(layout);
        for (const auto& line : layout.lines) {
            EXPECT_LE(line.width, c.width) << Lines(layout);
            for (const std::string& first : c.neverFirst)
                EXPECT_NE(line.text.rfind(first, 0), 0u) << "a line begins with " << first << ": " << Lines(layout);
        }
        for (const std::string& word : c.wholeWords) {
            bool whole = false;
            for (const auto& line : layout.lines) whole = whole || line.text.find(word) != std::string::npos;
            EXPECT_TRUE(whole) << word << " is broken: " << Lines(layout);
        }
    }
}

TEST(TextLayout, AWordWiderThanTheBoxBreaksBetweenCharactersAsALastResort) {
    Fonts fonts;
    ASSERT_TRUE(fonts.IsOpen()) << fonts.Error();
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        const std::string word = std::string(language) == "ja" ? "ショッピングセンター" : "Supercalifragilistic";
        const TextLayout layout = Lay(fonts.Text(), word, language, 160);
        ASSERT_GE(layout.lines.size(), 2u);
        std::string joined;
        for (const auto& line : layout.lines) {
            EXPECT_LE(line.width, 160);
            EXPECT_GT(line.width, 0);
            joined += line.text;
        }
        EXPECT_EQ(joined, word);
    }
    // An emoji sequence is one character: never split between its code points.
    const TextLayout emoji = Lay(fonts.Text(), "👩‍👩‍👧‍👦👩‍👩‍👧‍👦", "en", 40);
    ASSERT_EQ(emoji.lines.size(), 2u) << Lines(emoji);
    EXPECT_EQ(emoji.lines[0].text, "👩‍👩‍👧‍👦");
}

TEST(TextLayout, NewlinesAndSpacesAtAWrapAreKeptOrDroppedAsWritten) {
    Fonts fonts;
    ASSERT_TRUE(fonts.IsOpen()) << fonts.Error();
    const TextLayout layout = Lay(fonts.Text(), "one two\n\nthree", "en", 120);
    ASSERT_EQ(layout.lines.size(), 4u) << Lines(layout);
    EXPECT_EQ(layout.lines[0].text, "one ");
    EXPECT_EQ(layout.lines[1].text, "two");
    EXPECT_EQ(layout.lines[2].text, "");
    EXPECT_GT(layout.lines[2].height, 0) << "an empty line keeps its height";
    EXPECT_EQ(layout.lines[3].text, "three");
}

// The lowest row with ink among columns [x0, x1) of a rendered block.
int LowestInk(const SDL_Surface* s, int x0, int x1) {
    for (int y = s->h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x)
            if ((row[x] >> 24) > 128) return y;
    }
    return -1;
}

// "…" in Latin and Cyrillic text is drawn by the alphabet face, on the
// baseline; in Japanese text by the Japanese face, centred like its marks.
TEST(TextLayout, TheEllipsisSitsOnTheBaselineOfTheTextAroundIt) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        TextRenderer text;
        std::string error;
        ASSERT_TRUE(text.Open(renderer, error)) << error;
        struct Case {
            const char* language;
            const char* word;  // ends on the baseline
            bool onBaseline;
        };
        for (const Case& c : {Case{"en", "Listening", true}, Case{"ru", "Слова", true}, Case{"ja", "聞いています", false}}) {
            SCOPED_TRACE(c.language);
            TextRequest request;
            request.text = std::string(c.word) + "…";
            request.style = {false, Color{0, 0, 0, 255}, 64};
            request.language = c.language;
            request.align = TextAlign::Left;
            const TextBlock& block = text.Get(request);
            ASSERT_NE(block.texture, nullptr);
            TextRequest wordOnly = request;
            wordOnly.text = c.word;
            const int wordWidth = text.Get(wordOnly).width;
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            const SDL_Rect dst{0, 0, block.width, block.height};
            SDL_RenderCopy(renderer, block.texture, nullptr, &dst);
            SDL_RenderPresent(renderer);
            // The word's own letters end on the baseline; its first letters have no descender.
            const int letters = LowestInk(target, 0, wordWidth / 3);
            const int dots = LowestInk(target, wordWidth + 2, block.width);
            ASSERT_GE(letters, 0);
            ASSERT_GE(dots, 0);
            if (c.onBaseline) EXPECT_NEAR(dots, letters, 3);
            else EXPECT_LT(dots, letters - 8) << "the Japanese ellipsis is centred";
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// ------------------------------------------------------ every screen's texts

// What the screen shows: boxes of texts, laid out, and of controls, in
// canvas pixels. Siblings of one name of which one is shown (the phrases,
// the reasons) are alternatives: each is checked as if it were the one.
class ScreenTexts {
public:
    ScreenTexts(TextRenderer& text, float scale) : _text(text), _scale(scale) {}

    // "" when every text fits its box and touches no other; else each fault, a line each.
    std::string Check(const SceneObject& root) {
        _texts.clear();
        _controls.clear();
        Collect(root, Rect{0, 0, 1080, 1920});
        std::ostringstream faults;
        for (const Item& t : _texts) {
            if (!t.fault.empty()) faults << t.path << ": " << t.fault << "\n";
            for (const Item& c : _controls)
                if (!Related(t, c) && Overlap(t.ink, c.ink) && !Inside(t.box, c.box))
                    faults << t.path << " (" << t.text << ") overlaps the control " << c.path << "\n";
            for (const Item& o : _texts)
                if (&o < &t && !Related(t, o) && Overlap(t.ink, o.ink))
                    faults << t.path << " (" << t.text << ") overlaps the text " << o.path << "\n";
        }
        return faults.str();
    }

private:
    // Shown in place of its siblings of the same name under one parent.
    struct Choice {
        const SceneObject* parent;
        std::string name;
        const SceneObject* member;
    };
    struct Item {
        const SceneObject* object;
        std::string path, text, fault;
        Rect box, ink;  // ink: where the lines land, within what clips them
        std::vector<Choice> choices;  // the alternatives it is one of
    };

    static std::string PathOf(const SceneObject& o) {
        std::string path = o.Name();
        for (const SceneObject* p = o.Parent(); p && p->Parent(); p = p->Parent()) path = p->Name() + "/" + path;
        return path;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
               b.y < a.y + a.h;
    }
    // A text lying wholly on a control is its caption or the control's
    // background, not a clash.
    static bool Inside(const Rect& a, const Rect& b) {
        return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.w <= b.x + b.w + 0.5f && a.y + a.h <= b.y + b.h + 0.5f;
    }
    static Rect Clip(const Rect& a, const Rect& c) {
        const float x0 = std::max(a.x, c.x), y0 = std::max(a.y, c.y);
        const float x1 = std::min(a.x + a.w, c.x + c.w), y1 = std::min(a.y + a.h, c.y + c.h);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    // One is inside the other's object, or they are different alternatives of one group.
    static bool Related(const Item& a, const Item& b) {
        for (const SceneObject* p = a.object; p; p = p->Parent())
            if (p == b.object) return true;
        for (const SceneObject* p = b.object; p; p = p->Parent())
            if (p == a.object) return true;
        for (const Choice& x : a.choices)
            for (const Choice& y : b.choices)
                if (x.parent == y.parent && x.name == y.name && x.member != y.member) return true;
        return false;
    }
    static bool IsControl(const SceneObject& o) {
        return o.GetComponent<Button>() || o.GetComponent<Toggle>() || o.GetComponent<Slider>() ||
               o.GetComponent<TextInputField>();
    }
    // Siblings of one name, some shown and some not, are shown in place of
    // each other.
    static bool IsAlternative(const SceneObject& o) {
        const SceneObject* parent = o.Parent();
        if (!parent) return false;
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            const SceneObject* s = parent->Child(i);
            if (s != &o && s->Name() == o.Name() && s->ActiveSelf() != o.ActiveSelf()) return true;
        }
        return false;
    }

    void Collect(const SceneObject& o, Rect clip, std::vector<Choice> choices = {}) {
        const bool alternative = IsAlternative(o);
        if (!o.ActiveSelf() && !alternative) return;
        if (alternative) choices.push_back({o.Parent(), o.Name(), &o});
        const Rect box = o.WorldRect();
        if (o.Parent() && !Overlap(box, clip)) return;  // scrolled out of sight
        // A backdrop over the whole screen that takes every touch (a panel's)
        // hides what is drawn before it.
        if (const auto* image = o.GetComponent<Image>();
            o.ActiveInHierarchy() && image && image->raycastTarget && Inside(Rect{0, 0, 1080, 1920}, box)) {
            _texts.clear();
            _controls.clear();
        }
        if (IsControl(o)) _controls.push_back({&o, PathOf(o), "", "", box, Clip(box, clip), choices});
        if (const auto* label = o.GetComponent<TextLabel>(); label && !label->text.empty() && label->color.a > 0)
            _texts.push_back(Lay(o, *label, box, clip, choices));
        const Rect inner = o.ClipsChildren() ? Clip(clip, box) : clip;
        for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(*o.Child(i), inner, choices);
    }

    Item Lay(const SceneObject& o, const TextLabel& label, const Rect& box, const Rect& clip,
             const std::vector<Choice>& choices) {
        Item item{&o, PathOf(o), label.text, "", box, {}, choices};
        const SDL_FRect pixels{box.x * _scale, box.y * _scale, box.w * _scale, box.h * _scale};
        const TextRequest request = SceneRenderer::LabelRequest(label, pixels.w, _scale);
        const TextLayout layout = _text.Layout(request);
        std::ostringstream fault;
        for (const auto& line : layout.lines)
            if (static_cast<float>(line.width) > request.wrapWidth)
                fault << "the line \"" << line.text << "\" is " << line.width << " px wide in a " << request.wrapWidth
                      << " px box; ";
        if (static_cast<float>(layout.height) > pixels.h + 1)
            fault << layout.lines.size() << " lines (" << layout.height << " px) in a box " << pixels.h << " px tall; ";
        item.fault = fault.str();
        if (!item.fault.empty()) item.fault = "\"" + label.text + "\": " + item.fault;
        const SDL_FRect at = SceneRenderer::LabelPlace(label.align, pixels, layout.width, layout.height);
        item.ink = Clip(Rect{at.x / _scale, at.y / _scale, at.w / _scale, at.h / _scale}, clip);
        return item;
    }

    TextRenderer& _text;
    float _scale;
    std::vector<Item> _texts, _controls;
};

// Every screen, as a user reaches it, in one language: the first start,
// both translator modes with their results (heard and not), the reason
// panel, the history with a recording, the emoji board and its timer panel,
// the settings with the feedback panel, the languages, the menu after a
// refused save. The store is a file, so that a save can be refused.
class EveryScreen : public RoadTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        StartApp(_dir.File("store.db"));
        ASSERT_TRUE(_fonts.IsOpen()) << _fonts.Error();
        Host().Store().SetString(Localization::kSelectedLocaleKey, GetParam());
        Restart();
        Frames(1);
    }

    // Checks what is shown now at the scales of a phone-sized and of a large window.
    void Look(const std::string& what) {
        SCOPED_TRACE(what);
        for (const float scale : {0.5f, 1.0f, 1.5f}) {
            ScreenTexts texts(_fonts.Text(), scale);
            EXPECT_EQ(texts.Check(GetScene().Root()), "") << GetParam() << " at scale " << scale << ", " << what;
        }
    }

    TempDir _dir;
    Fonts _fonts;
};

TEST_P(EveryScreen, ShowsEachTextWithinItsBoxAndClearOfTheOthers) {
    Look("splash");
    Tap("Splash/SkipButton");
    for (int page = 0; page < 3; ++page) {
        Wait(1);
        Look("onboarding page " + std::to_string(page));
        Tap("Onboarding/NextButton");
    }
    Wait(1);
    ASSERT_TRUE(Shown("Menu"));
    Look("menu");

    for (const char* entry : {"Menu/SpeakButton", "Menu/CryButton"}) {
        const std::string mode = entry;
        Tap(entry);
        Look(mode + ": translator");
        Backend().mic.SetSamples(Voice(3), 44100);
        Tap(kMic);
        Wait(1.5f);
        Look(mode + ": translator recording");
        Tap(kMic);
        for (int step = 0; step < 4; ++step) {
            Wait(2.9f);
            Look(mode + ": recognising, step " + std::to_string(step));
        }
        Wait(1);
        const std::string result = mode == "Menu/SpeakButton" ? "SpeakTranslationResult" : "CryTranslationResult";
        ASSERT_TRUE(Shown(result)) << mode;
        Wait(3);
        Look(mode + ": result");
        if (result == "CryTranslationResult") {
            Tap("CryTranslationResult/ChangeReasonButton");
            Look("the reason panel");
            Tap("ChangeReasonPanel/Card/ReasonToggle#1");
            Tap("ChangeReasonPanel/Card/SaveReasonButton");
            Look("cry: a chosen reason");
        }
        Tap(result + "/SaveButton");
        Wait(2);
        ASSERT_TRUE(Shown("Menu"));
        // Again, unheard.
        Backend().mic.SetSilence();
        Tap(entry);
        Tap(kMic);
        Wait(1.5f);
        Tap(kMic);
        Wait(kLongestRecognizing);
        ASSERT_TRUE(Shown(result)) << mode;
        Look(mode + ": nothing heard");
        Tap(result + "/RepeatButton");
        Tap("MenuButton");
        ASSERT_TRUE(Shown("Menu"));
    }

    Tap("Menu/HistoryButton");
    Wait(1);
    Look("history");
    Tap("SoundHistory/BackButton");

    Tap("Menu/EmojiButton");
    Look("emoji board");
    Tap("Emoji/TimerButton");
    Look("emoji timer panel");
    Tap("TimerPanel/TimerOption#1");
    Tap("TimerPanel/SaveTimerValueButton");
    Look("emoji board with a timer");
    Tap("MenuButton");

    Tap("Menu/SettingsButton");
    Look("settings");
    Tap("Settings/FeedbackButton");
    Look("feedback panel");
    Tap("FeedbackPanel/Star#1");
    Tap("FeedbackPanel/ContinueButton");
    Look("feedback thanks");
    Wait(2);
    Tap("Settings/LanguagesButton");
    Look("languages");
    Tap("Languages/BackButton");
    Tap("Settings/BackButton");

    RefusingDb refusing(_dir.File("store.db"));
    refusing.Refuse(AudioClipHelper::AllClipNamesKey);
    RecordToResult("Menu/SpeakButton", Voice(3));
    Tap("SpeakTranslationResult/SaveButton");
    Frames(1);
    ASSERT_TRUE(Shown("Menu/SaveFailedNotice"));
    Look("menu with the save-failed notice");
}

// Every saved name a translation can give (each phrase, each first
// reason) shown as a history row, a few rows at a time so that each one is
// in sight.
TEST_P(EveryScreen, ShowsEverySavedTranslationWithinItsHistoryRow) {
    const Localization& localization = Host().GetApp().GetRuntime().GetLocalization();
    std::vector<std::string> names;
    std::vector<const SceneObject*> open{&Get("SpeakTranslationResult"), &Get("CryTranslationResult")};
    while (!open.empty()) {
        const SceneObject* o = open.back();
        open.pop_back();
        // A phrase's field takes its text when its result is shown: its text
        // is read from the tables, with each bar a space, as the save writes it.
        if (const auto* field = o->GetComponent<TextInputField>(); field && o->Parent()->Name() == "Phrase") {
            std::string text = localization.Translate(field->key);
            std::replace(text.begin(), text.end(), '|', ' ');
            names.push_back(AudioClipHelper::ClipName("Speak", text));
        }
        if (const auto* label = o->GetComponent<TextLabel>(); label && o->Name() == "FirstReason")
            names.push_back(AudioClipHelper::ClipName("Cry", label->text));
        for (std::size_t i = 0; i < o->ChildCount(); ++i) open.push_back(o->Child(i));
    }
    ASSERT_GT(names.size(), 12u);
    constexpr std::size_t kRowsInSight = 4;
    for (std::size_t first = 0; first < names.size(); first += kRowsInSight) {
        std::string list;
        for (std::size_t i = first; i < std::min(names.size(), first + kRowsInSight); ++i) list += names[i] + "|";
        Host().Store().SetInt("Onboarding", 1);
        Host().Store().SetString(AudioClipHelper::AllClipNamesKey, list);
        Restart();
        Frames(1);
        Tap("Menu/HistoryButton");
        Look("history rows from " + std::to_string(first));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreen, ::testing::Values("ru", "en", "es", "ja"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace zembrio::testing
