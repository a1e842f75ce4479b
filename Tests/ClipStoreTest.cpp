/*
 * Saves and loads recordings through AudioClipHelper and checks both the exact text in the store
 * and the samples that come back. A clip becomes WAV bytes, each byte becomes an item element
 * under a root, and the text is cut into pieces stored under the name plus 0, 1 and so on, with
 * their count under the name plus "size". Each save also appends the name to one list. The helpers
 * build the same text on their own, so tests can compare it with a save or plant it, whole or
 * damaged, for a load. The calls to AudioClipHelper take no store, so a StoreRuntime is set up on
 * the store before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Wav.h"
#include "Tests/RefusingDb.h"
#include "Tests/AppFixture.h"
#include "Tests/StoreRuntime.h"

namespace zembrio {
namespace {

using testing::RefusingDb;

using testing::StoreRuntime;
using testing::TempDir;

// One value is one sample here, since there is a single channel. The clip's own name matters
// little: SaveClip gets the name to store under as a separate argument.
SoundClipPtr MonoClip(const std::vector<float>& values, const std::string& name = "Speak") {
    auto clip = SoundClip::Create(name, static_cast<int>(values.size()), 1, 44100);
    clip->SetData(values);
    return clip;
}

// The values a clip holds after a trip through 16-bit samples.
std::vector<float> Stored(const SoundClip& clip) {
    std::vector<float> out(clip.Data(), clip.Data() + clip.ValueCount());
    // Sixteen bits cannot hold each float exactly: 0.5 becomes the sample 16384 and comes back as
    // 16384 / 32767, a little above 0.5. Tests therefore compare a loaded clip with this result
    // and not with the values they saved.
    for (float& v : out) v = wav::FromPcm(wav::ToPcmRounded(v));
    return out;
}

std::vector<float> Values(const SoundClip& clip) {
    return std::vector<float>(clip.Data(), clip.Data() + clip.ValueCount());
}

// The clip byte text of `bytes` in the stored form, with each item written
// by `item` and the items joined by `separator`.
std::string Document(const std::vector<std::uint8_t>& bytes, const std::string& open,
                     const std::string& separator, const std::string& close,
                     const std::function<std::string(std::size_t, std::uint8_t)>& item) {
    std::string text = open;
    // The separator goes before each item, the first included, and none follows the last. That is
    // why the closing text passed in by Canonical begins with a space of its own.
    for (std::size_t i = 0; i < bytes.size(); ++i) text += separator + item(i, bytes[i]);
    return text + close;
}

// The form SaveClip must produce, character for character: one space before each item and one
// before the closing root tag, numbers in plain decimal, no declaration and no line breaks.
std::string Canonical(const std::vector<std::uint8_t>& bytes) {
    return Document(bytes, "<root>", " ", " </root>", [](std::size_t, std::uint8_t b) {
        return "<item>" + std::to_string(b) + "</item>";
    });
}

int Digits(std::uint8_t b) { return b >= 100 ? 3 : b >= 10 ? 2 : 1; }

// Computes the size of Canonical's text without building it. The opening root tag has 6 characters
// and the closing one with its space 8, which gives the first 14. An item costs 14 besides its
// digits: a space, 6 for the opening tag and 7 for the closing one. A byte of 0 thus takes 15
// characters and 255 takes 17.
std::size_t TextLength(const std::vector<std::uint8_t>& bytes) {
    std::size_t length = 14;
    for (std::uint8_t b : bytes) length += 14 + static_cast<std::size_t>(Digits(b));
    return length;
}

// A one-channel clip whose clip byte text has exactly `length` characters:
// silent samples give one digit a byte, and the first samples then add the
// digits still missing, up to four a sample.
SoundClipPtr ClipWithTextLength(std::size_t length) {
    // A silent sample is two zero bytes, 30 characters. The 44 header bytes take at least 15 each,
    // and the 100 held back covers their further digits, at most 2 a byte or 88 in all, so the
    // silent text is never too long. For 20,000,001 this gives 666,640 samples. The length must be
    // well above 774, the sum of what is subtracted, or the unsigned arithmetic wraps.
    const int values = static_cast<int>((length - 14 - 15 * 44 - 100) / 30);
    auto clip = SoundClip::Create("Cry", values, 1, 44100);
    // Between 12 and 129 characters are missing: the 100 held back plus a division remainder of up
    // to 29, less the header's further digits. The sample count is settled by now, so changing
    // sample values leaves the header's text as it is.
    std::size_t missing = length - TextLength(wav::Encode(*clip));
    // Samples whose two bytes have 1 to 4 more digits than 0, 0.
    const int adds[] = {0, 10, 100, 100 * 256 + 10, 100 * 256 + 100};
    // The index is the number of digits gained. For 3 the sample is 25610, whose bytes 10 and 100
    // add one and two digits; for 4 it is 25700, two bytes of 100. All of them stay below 32767,
    // the largest sample.
    float* data = clip->MutableData();
    // Spends up to four digits a sample, so 10 missing digits go as 4, 4 and 2. At most 33 samples
    // change and the rest stay silent.
    for (int i = 0; missing > 0; ++i) {
        const std::size_t add = std::min<std::size_t>(missing, 4);
        data[i] = static_cast<float>(adds[add]) / 32767.0f;
        missing -= add;
    }
    // Shows a mistake in the arithmetic here, before it could pass for a wrong cut in the test
    // that uses the clip.
    EXPECT_EQ(TextLength(wav::Encode(*clip)), length);
    return clip;
}

class ClipStore : public ::testing::Test {
protected:
    // The store must stay declared before the runtime that is built on it: members are created in
    // this order and destroyed in reverse. GoogleTest makes a new fixture for each test, so each
    // starts with an empty store.
    std::unique_ptr<PreferenceStore> _store = MakeMemoryStore();
    StoreRuntime _runtime{*_store};

    PreferenceStore& Store() { return *_store; }
    std::string List() { return _store->GetString(AudioClipHelper::AllClipNamesKey); }
    // Plants a recording of one piece without SaveClip, so the text can take forms that SaveClip
    // does not write. The name list stays untouched, since loading does not depend on it.
    void PutText(const std::string& name, const std::string& text) {
        _store->SetString(name + "0", text);
        _store->SetInt(name + "size", 1);
    }
};

TEST_F(ClipStore, ListAppendsEveryNameAndTheNewestRecordingWins) {
    EXPECT_FALSE(Store().HasKey("AllClipNamesKey"));
    ASSERT_TRUE(AudioClipHelper::SaveClip(MonoClip({0.1f}), "Speak=Hello.wav"));
    EXPECT_EQ(List(), "Speak=Hello.wav|");
    ASSERT_TRUE(AudioClipHelper::SaveClip(MonoClip({0.2f}), "Cry=Hungry.wav"));
    EXPECT_EQ(List(), "Speak=Hello.wav|Cry=Hungry.wav|");
    // A second save under a used name replaces the samples but still adds a list entry, so the
    // list may hold a name twice while only the newest recording can be loaded.
    ASSERT_TRUE(AudioClipHelper::SaveClip(MonoClip({0.3f, 0.4f}), "Speak=Hello.wav"));
    EXPECT_EQ(List(), "Speak=Hello.wav|Cry=Hungry.wav|Speak=Hello.wav|");

    auto loaded = AudioClipHelper::LoadClip("Speak=Hello.wav");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Values(*loaded), Stored(*MonoClip({0.3f, 0.4f})));
}

// The stored form of a small clip, character for character, and its trip back.
TEST_F(ClipStore, FiveValuesAreStoredInTheExactFormAndLoadBack) {
    ASSERT_TRUE(AudioClipHelper::SaveClip(MonoClip({1.0f, -1.0f, 0.5f, -0.5f, 0.0f}), "Cry=Hungry.wav"));

    // Spelled out byte by byte instead of taken from wav::Encode, so that a change in the encoder
    // fails here. The other tests use wav::Encode for their expected bytes and would follow such a
    // change unnoticed.
    const std::vector<std::uint8_t> bytes = {
        'R', 'I', 'F', 'F', 46, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0,
        'd', 'a', 't', 'a', 10, 0, 0, 0,
        0xFF, 0x7F, 0x01, 0x80, 0x00, 0x40, 0x00, 0xC0, 0x00, 0x00};
    const std::string text = Store().GetString("Cry=Hungry.wav0");
    EXPECT_EQ(text, Canonical(bytes));
    // Literal text checks the Canonical helper too: had it and SaveClip the same mistake, the
    // comparison above would still pass.
    EXPECT_TRUE(text.starts_with("<root> <item>82</item> <item>73</item> <item>70</item> <item>70</item> <item>"));
    EXPECT_TRUE(text.ends_with(" <item>0</item> <item>0</item> </root>"));
    EXPECT_NE(text.find(" <item>255</item> <item>127</item> "), std::string::npos);
    EXPECT_EQ(Store().GetInt("Cry=Hungry.wavsize"), 1);

    auto loaded = AudioClipHelper::LoadClip("Cry=Hungry.wav");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name(), "Cry=Hungry.wav");
    EXPECT_EQ(loaded->Samples(), 5);
    EXPECT_EQ(loaded->Channels(), 1);
    EXPECT_EQ(loaded->Frequency(), 44100);
    // Full scale is 32767, so 1, -1 and 0 come back exactly, while 0.5 and -0.5 are rounded away
    // from zero to 16384 and -16384.
    EXPECT_EQ(Values(*loaded),
              (std::vector<float>{1.0f, -1.0f, 16384 / 32767.0f, -16384 / 32767.0f, 0.0f}));
}

// Tries the lengths just below, at and just above the limit. One character too many must give a
// second piece that holds only that character.
TEST_F(ClipStore, TextIsCutIntoPiecesOfTwentyMillionCharacters) {
    const struct {
        std::size_t length;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {19'999'999, {19'999'999}},
        {20'000'000, {20'000'000}},
        {20'000'001, {20'000'000, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name = "Cry=Long" + std::to_string(c.length) + ".wav";
        auto clip = ClipWithTextLength(c.length);
        ASSERT_TRUE(AudioClipHelper::SaveClip(clip, name));
        EXPECT_EQ(Store().GetInt(name + "size"), static_cast<std::int64_t>(c.pieces.size()));
        std::string joined;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const std::string piece = Store().GetString(name + std::to_string(i));
            EXPECT_EQ(piece.size(), c.pieces[i]) << "piece " << i;
            joined += piece;
        }
        // No key may follow the last counted piece. At exactly 20,000,000 characters this catches
        // a cut that would store an empty second piece.
        EXPECT_FALSE(Store().HasKey(name + std::to_string(c.pieces.size())));
        EXPECT_TRUE(joined.starts_with("<root> <item>82</item> <item>73</item>"));
        EXPECT_TRUE(joined.ends_with("</item> </root>"));

        auto loaded = AudioClipHelper::LoadClip(name);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Samples(), clip->Samples());
        EXPECT_TRUE(Values(*loaded) == Stored(*clip));
    }
}

// A shorter save does not remove the further pieces of a longer one, so the count alone decides
// what belongs to the recording. A loader that went on while keys exist would add the leftover
// character after the closing root tag.
TEST_F(ClipStore, ShortSaveAfterLongOneUnderTheSameNameReadsOnlyItsOwnPiece) {
    ASSERT_TRUE(AudioClipHelper::SaveClip(ClipWithTextLength(20'000'001), "Cry=Hungry.wav"));
    ASSERT_EQ(Store().GetInt("Cry=Hungry.wavsize"), 2);
    auto shortClip = MonoClip({0.25f, -0.25f});
    ASSERT_TRUE(AudioClipHelper::SaveClip(shortClip, "Cry=Hungry.wav"));

    EXPECT_EQ(Store().GetInt("Cry=Hungry.wavsize"), 1);
    EXPECT_EQ(Store().GetString("Cry=Hungry.wav1"), ">");  // left from the long save
    auto loaded = AudioClipHelper::LoadClip("Cry=Hungry.wav");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Values(*loaded), Stored(*shortClip));
}

// A text in pieces is read piece by piece; a cut may fall anywhere, inside
// an item or a tag, and pieces may be very short or empty.
TEST_F(ClipStore, TextCutAnywhereIntoPiecesLoadsTheSameClip) {
    auto clip = MonoClip({1.0f, -1.0f, 0.5f, -0.5f, 0.0f, 0.25f});
    const std::vector<std::uint8_t> bytes = wav::Encode(*clip);
    const struct {
        const char* what;
        std::string text;
    } forms[] = {
        {"the stored form", Canonical(bytes)},
        {"another XML form", Document(bytes, "<?xml version=\"1.0\"?>\n<root>", "\n\t", "\n</root>\n",
                                       [](std::size_t, std::uint8_t b) { return "<item>" + std::to_string(b) + "</item>"; })},
    };
    const std::string name = "Speak=Cut.wav";
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        const std::string& text = form.text;
        // Tries each position inside the text, from after the first character to before the last,
        // so each tag, number and space is cut somewhere.
        for (std::size_t at = 1; at < text.size(); ++at) {
            // The shapes are a plain cut, a piece of a single character, and an empty piece in the
            // middle. At the last position substr(at + 1) starts exactly at the end, which is
            // allowed and gives one more empty piece.
            const std::vector<std::string> shapes[] = {
                {text.substr(0, at), text.substr(at)},
                {text.substr(0, at), text.substr(at, 1), text.substr(at + 1)},
                {text.substr(0, at), "", text.substr(at)},
            };
            for (const auto& pieces : shapes) {
                SCOPED_TRACE("cut at " + std::to_string(at) + " into " + std::to_string(pieces.size()));
                // The name is used again for each shape, so a third piece may be left over when
                // only two are written; the count set next keeps it out of the load.
                for (std::size_t i = 0; i < pieces.size(); ++i) Store().SetString(name + std::to_string(i), pieces[i]);
                Store().SetInt(name + "size", static_cast<std::int64_t>(pieces.size()));
                auto loaded = AudioClipHelper::LoadClip(name);
                ASSERT_TRUE(loaded);
                ASSERT_EQ(Values(*loaded), Stored(*clip));
            }
        }
    }
}

// Any XML that holds the items loads as the stored form does.
TEST_F(ClipStore, OtherXmlFormsOfTheTextLoadTheSameClip) {
    auto clip = MonoClip({1.0f, -1.0f, 0.5f, -0.5f, 0.0f});
    const std::vector<std::uint8_t> bytes = wav::Encode(*clip);
    auto plain = [](std::size_t, std::uint8_t b) { return "<item>" + std::to_string(b) + "</item>"; };
    // The first byte is 82 ('R'); each form writes it its own way.
    auto first = [&](std::string form) {
        // Only item 0 takes the special form and the others stay plain, so a failure points at
        // that form. The form is captured by copy because the parameter is gone when the returned
        // function runs.
        return [plain, form](std::size_t i, std::uint8_t b) { return i == 0 ? form : plain(i, b); };
    };
    // Each text must decode to the same bytes. A number counts by its low 8 bits: 338 is 256 + 82,
    // and -174 is 82 - 256. The two character references spell the digits 8 and 2, one in decimal
    // and one in hexadecimal.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"indented, with a declaration",
         Document(bytes, "<?xml version=\"1.0\"?>\n<root>", "\n\t", "\n</root>\n", plain)},
        {"white space inside an item", Document(bytes, "<root>", " ", " </root>", first("<item> 82\n</item>"))},
        {"character references", Document(bytes, "<root>", " ", " </root>", first("<item>&#56;&#x32;</item>"))},
        {"CDATA", Document(bytes, "<root>", " ", " </root>", first("<item><![CDATA[82]]></item>"))},
        {"an attribute", Document(bytes, "<root>", " ", " </root>", first("<item n=\"0\">82</item>"))},
        {"a comment", Document(bytes, "<root>", " ", " </root>", first("<!-- R --><item>82</item>"))},
        {"leading zeros", Document(bytes, "<root>", " ", " </root>", first("<item>0082</item>"))},
        {"low 8 bits of a larger number", Document(bytes, "<root>", " ", " </root>", first("<item>338</item>"))},
        {"low 8 bits of a negative number", Document(bytes, "<root>", " ", " </root>", first("<item>-174</item>"))},
        {"a sign", Document(bytes, "<root>", " ", " </root>", first("<item>+82</item>"))},
        {"no spaces", Document(bytes, "<root>", "", "</root>", plain)},
        {"items deeper in another root", Document(bytes, "<doc><g>", "", "</g></doc>", plain)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutText("Speak=Form.wav", c.text);
        auto loaded = AudioClipHelper::LoadClip("Speak=Form.wav");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Values(*loaded), Stored(*clip));
    }
}

TEST_F(ClipStore, UnreadableStoredDataGivesNoClip) {
    // The variable does not get in the way of wav::Encode, even in its own initializer: a name
    // before :: is looked up among namespaces and types only.
    const std::vector<std::uint8_t> wav = wav::Encode(*MonoClip({0.5f, -0.5f, 0.25f}));
    const std::string good = Canonical(wav);
    std::vector<std::uint8_t> eightBit = wav;
    // Byte 34 of the header holds the low byte of the bit depth. Everything else stays as encoded,
    // so the depth is the only reason to refuse the clip.
    eightBit[34] = 8;
    auto replaceFirstItem = [&](const std::string& item) {
        std::string text = good;
        // 15 is the length of the item for 82: 6 for the opening tag, 2 digits and 7 for the
        // closing tag.
        text.replace(text.find("<item>82</item>"), 15, item);
        return text;
    };
    auto replaceLastItem = [&](const std::string& item) {
        std::string text = good;
        const std::size_t at = text.rfind("<item>");
        // The last item's length depends on its digits, so its end is searched for; the 7 takes in
        // the closing tag.
        text.replace(at, text.find("</item>", at) + 7 - at, item);
        return text;
    };
    // A case is a function and not just a text, because some cases break the piece count, its type
    // or the number of pieces and leave the text itself good.
    struct Case {
        const char* what;
        std::function<void(PreferenceStore&)> put;
    };
    const std::string name = "Cry=Broken.wav";
    // The inner function copies the name and the text, since it runs later from the table, when
    // the parameter t no longer exists.
    auto text = [&](std::string t) { return [=](PreferenceStore& s) { s.SetString(name + "0", t); s.SetInt(name + "size", 1); }; };
    // Taking 7 characters off the good text removes the closing root tag. Taking off 20 removes
    // that tag with its space, 8 in all, and 12 of the last item's 15 characters, so the text ends
    // inside an opening tag. The 43 bytes are one short of the 44-byte header.
    const Case cases[] = {
        {"nothing stored", [](PreferenceStore&) {}},
        {"a piece count of 0", [&](PreferenceStore& s) { s.SetString(name + "0", good); s.SetInt(name + "size", 0); }},
        {"a negative piece count", [&](PreferenceStore& s) { s.SetString(name + "0", good); s.SetInt(name + "size", -1); }},
        {"the count as text", [&](PreferenceStore& s) { s.SetString(name + "0", good); s.SetString(name + "size", "1"); }},
        {"no pieces", [&](PreferenceStore& s) { s.SetInt(name + "size", 1); }},
        {"more pieces counted than stored", [&](PreferenceStore& s) { s.SetString(name + "0", good); s.SetInt(name + "size", 2); }},
        {"an absurd piece count", [&](PreferenceStore& s) { s.SetString(name + "0", good); s.SetInt(name + "size", 1'000'000'000'000'000); }},
        {"an empty piece", text("")},
        {"plain text", text("not a recording")},
        {"an unclosed root", text(good.substr(0, good.size() - 7))},
        {"a cut-off item", text(good.substr(0, good.size() - 20))},
        {"an item that is not a number", text(replaceFirstItem("<item>8x</item>"))},
        {"an item that is a letter", text(replaceFirstItem("<item>x</item>"))},
        {"an empty item", text(replaceFirstItem("<item></item>"))},
        {"an empty last item", text(replaceLastItem("<item></item>"))},
        {"an item in exponent form", text(replaceFirstItem("<item>1e2</item>"))},
        {"an item past 32 bits", text(replaceFirstItem("<item>99999999999</item>"))},
        {"fewer bytes than a header", text(Canonical({wav.begin(), wav.begin() + 43}))},
        {"fewer bytes than the header announces", text(Canonical({wav.begin(), wav.end() - 1}))},
        {"a bit depth of 8", text(Canonical(eightBit))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an empty store of its own. Otherwise pieces left by an earlier case would
        // fill the gaps that cases such as "no pieces" rely on.
        auto store = MakeMemoryStore();
        StoreRuntime runtime(*store);
        c.put(*store);
        EXPECT_EQ(AudioClipHelper::LoadClip(name), nullptr);
        // Unreadable data is an ordinary answer of no clip and is not logged, unlike the refused
        // write tested further down.
        EXPECT_TRUE(runtime.Logs().empty());
    }
}

// Looking up an unknown name must leave no trace: no count, no piece and no entry in the list.
TEST_F(ClipStore, LoadOfANameNeverSavedWritesNothing) {
    ASSERT_TRUE(AudioClipHelper::SaveClip(MonoClip({0.5f}), "Speak=Hello.wav"));
    EXPECT_EQ(AudioClipHelper::LoadClip("Speak=Other.wav"), nullptr);
    EXPECT_FALSE(Store().HasKey("Speak=Other.wavsize"));
    EXPECT_FALSE(Store().HasKey("Speak=Other.wav0"));
    EXPECT_EQ(List(), "Speak=Hello.wav|");
}

// The number goes before the ending, or at the very end when there is none, and starts at 2. The
// lowest free number is taken, so a list with the plain name and 3 gives 2. Entries are compared
// whole: "Cry=Hungry.wa" is free although a listed name begins with it.
TEST_F(ClipStore, UniqueNameCountsUpBeforeTheEnding) {
    const struct {
        const char* list;
        const char* name;
        const char* unique;
    } cases[] = {
        {"", "Cry=Hungry.wav", "Cry=Hungry.wav"},
        {"Speak=Hello.wav|", "Cry=Hungry.wav", "Cry=Hungry.wav"},
        {"Cry=Hungry.wav|", "Cry=Hungry.wav", "Cry=Hungry=2.wav"},
        {"Cry=Hungry.wav|Cry=Hungry=2.wav|", "Cry=Hungry.wav", "Cry=Hungry=3.wav"},
        {"Cry=Hungry=2.wav|", "Cry=Hungry.wav", "Cry=Hungry.wav"},
        {"Cry=Hungry.wav|Cry=Hungry=3.wav|", "Cry=Hungry.wav", "Cry=Hungry=2.wav"},
        {"Speak=a=b.wav|", "Speak=a=b.wav", "Speak=a=b=2.wav"},
        {"Speak=Hi|", "Speak=Hi", "Speak=Hi=2"},
        {"Cry=Hungry.wav|", "Cry=Hungry.wa", "Cry=Hungry.wa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " + " + c.name);
        EXPECT_EQ(AudioClipHelper::UniqueClipName(c.name, c.list), c.unique);
    }
}


TEST(ClipStoreFile, RefusedWriteKeepsNothingOfTheSaveAndLogsOnce) {
    const std::string name = "Cry=Hungry.wav";
    // A save writes to three kinds of key: piece, count and list. Each is refused in turn, because
    // a save must leave nothing behind whichever of its writes fails.
    for (const std::string& refusedKey : {name + "0", name + "size", AudioClipHelper::AllClipNamesKey}) {
        SCOPED_TRACE(refusedKey);
        // Declared first so that it is destroyed last, after the database objects that use a file
        // in it.
        TempDir dir;
        std::string error;
        auto store = OpenSqliteStore(dir.File("store.db"), error);
        ASSERT_TRUE(store) << error;
        StoreRuntime runtime(*store);
        ASSERT_TRUE(AudioClipHelper::SaveClip(MonoClip({0.5f}), "Speak=Hello.wav"));
        RefusingDb db(dir.File("store.db"));
        // Set only after the first recording was saved, since that save writes to the list key as
        // well.
        db.Refuse(refusedKey);

        EXPECT_FALSE(AudioClipHelper::SaveClip(MonoClip({0.25f, 0.5f}), name));

        // Neither key may remain, not even the one whose write was accepted, and the list below
        // must still end with the earlier recording.
        EXPECT_FALSE(store->HasKey(name + "0"));
        EXPECT_FALSE(store->HasKey(name + "size"));
        EXPECT_EQ(store->GetString(AudioClipHelper::AllClipNamesKey), "Speak=Hello.wav|");
        // One failed save gives one log entry, which names the recording and the reason, however
        // many writes the save consists of.
        ASSERT_EQ(runtime.Logs().size(), 1u);
        EXPECT_NE(runtime.Logs()[0].find(name), std::string::npos) << runtime.Logs()[0];
        EXPECT_NE(runtime.Logs()[0].find("disk is full"), std::string::npos) << runtime.Logs()[0];
        // The store goes on working: the earlier recording loads, and once
        // the disk has room again a later save lands.
        EXPECT_TRUE(AudioClipHelper::LoadClip("Speak=Hello.wav"));
        db.AllowAll();
        EXPECT_TRUE(AudioClipHelper::SaveClip(MonoClip({0.75f}), "Speak=Later.wav"));
    }
}

TEST(ClipStoreFile, NamesWithAnyTextAreStoredAndListedAfterAReopen) {
    // Covers quotes, repeated equals signs, several scripts and an emoji, text that reads as SQL,
    // and a name of over 100,000 characters. None contains the bar that separates the entries of
    // the list.
    const std::vector<std::string> names = {
        "Speak=Say \"hi\", it's me.wav",
        "Speak=a=b=c.wav",
        "Cry=Голодный ñ 空腹です 🐶.wav",
        "Speak='); DROP TABLE preferences; --.wav",
        "Speak=" + std::string(100'000, 'x') + ".wav",
    };
    TempDir dir;
    std::string error;
    std::string expectedList;
    {
        // The inner block closes this store before the file is opened again, so the checks below
        // read what reached the file and not what an open store remembers.
        auto store = OpenSqliteStore(dir.File("store.db"), error);
        ASSERT_TRUE(store) << error;
        StoreRuntime runtime(*store);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Each name gets its own sample value, from 0.1 to 0.5, so a recording stored under a
            // wrong name would show up when loaded.
            ASSERT_TRUE(AudioClipHelper::SaveClip(MonoClip({0.1f * static_cast<float>(i + 1)}), names[i]));
            expectedList += names[i] + "|";
        }
    }
    auto store = OpenSqliteStore(dir.File("store.db"), error);
    ASSERT_TRUE(store) << error;
    StoreRuntime runtime(*store);
    EXPECT_EQ(store->GetString(AudioClipHelper::AllClipNamesKey), expectedList);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        auto loaded = AudioClipHelper::LoadClip(names[i]);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Name(), names[i]);
        EXPECT_EQ(Values(*loaded), Stored(*MonoClip({0.1f * static_cast<float>(i + 1)})));
    }
}

}  // namespace
}  // namespace zembrio
