// The microphone recorder through the shipped scene: tap and hold modes, the
// cut to the recorded time, the voice test, the hand-over to the player and
// the stops that find no sample; and its file, trim and scale operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Audio.h"
#include "Engine/Registry.h"
#include "Engine/SceneLoader.h"
#include "Tests/RoadFixture.h"

namespace zembrio {

// Reaches the operations that the app's own flow does not call.
class RecorderTestAccess {
public:
    // Static like the operation it forwards to, so the WAV tests need no recorder and no open
    // screen; the other forwarders run on a recorder instance.
    static void WriteWAVFile(const SoundClipPtr& clip, const std::string& path) { Recorder::WriteWAVFile(clip, path); }
    static std::int16_t ComplementToSigned(Recorder& r, const std::vector<std::uint8_t>& bytes, int at) {
        return r.ComplementToSigned(bytes, at);
    }
    static SoundClipPtr TrimSilent(Recorder& r, const SoundClipPtr& clip) { return r.TrimSilent(clip); }
    // Only starts the routine; the scale changes as the scene is stepped afterwards. The routine
    // is given the address of `button`, so that object has to live until the routine ends.
    static void StartScale(Recorder& r, SceneObject& button, float factor) {
        r.StartRoutine(r.ScaleOverTime(&button, factor));
    }
};

namespace testing {
namespace {

// A file that cannot be opened gives an empty vector and no error, so the tests assert the size
// before they index into the result.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators hand over the raw bytes. Formatted input would skip those that
    // happen to be whitespace.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads no further check of its own: `at + 3` must lie inside `b`. The top byte is made unsigned
// before its shift because a promoted byte of 128 or more, moved up by 24, does not fit a signed
// int. Bytes 2A 00 00 00 give 42.
std::int32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// The cast to 16 bits restores the sign: bytes 01 C0 combine to 49153, which becomes -16383.
std::int16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}

// One value per sample at 44100 Hz, with a part sample dropped: `Silence(3)` is 132300 zeros.
std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.0f); }

class RecorderTest : public RoadTest {
protected:
    Recorder& Rec() { return Component<Recorder>(kMic); }
    // `seconds` of silence with a voice from `from` to `to` seconds.
    static std::vector<float> VoiceBetween(float from, float to, float seconds) {
        // The voice is copied at its own positions, so a sample has the same value as in an
        // unbroken voice. `to` must not exceed `seconds`, since the loop writes without a bounds
        // check. From 1.1 to 2.0 s it fills indices 48510 to 88199.
        std::vector<float> input = Silence(seconds);
        const std::vector<float> voice = Voice(seconds);
        for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i)
            input[i] = voice[i];
        return input;
    }
    // Hold mode, a press in a frame of `seconds` (the recorded time), then the release.
    void HoldFor(float seconds) {
        // The mode has to be set before the press, because in tap mode a press alone starts
        // nothing. The short release frame adds nothing to the recorded time: a press frame of 6 s
        // is cut to exactly 264600 frames.
        Rec().holdToRecord = true;
        PressIn(kMic, seconds);
        ReleaseIn(kMic, 1.0f / 60);
    }
};

// ---------------------------------------------------------------- modes

TEST_F(RecorderTest, TapModeStartsOnAClickAndStopsOnTheNext) {
    // The voice outlasts the two seconds recorded below, so the last second before the stop, where
    // the voice test looks, is full of it.
    Backend().mic.SetSamples(Voice(3), 44100);
    Tap("Menu/SpeakButton");
    Press(kMic);
    EXPECT_FALSE(Recorder::isRecording);  // a press alone does nothing
    Release(kMic);                        // completes the click
    EXPECT_TRUE(Recorder::isRecording);
    // A stop with less than a second captured ends as Failed, so the wait must be clearly longer
    // than that for the Normal result.
    Wait(2);
    Tap(kMic);
    EXPECT_FALSE(Recorder::isRecording);
    EXPECT_EQ(ShownScreen(), "Recognize");
    EXPECT_EQ(Game().GetRecognizeResultType(), ResultType::Normal);
}

TEST_F(RecorderTest, HoldModeStartsOnThePressAndStopsOnTheRelease) {
    Backend().mic.SetSamples(Voice(3), 44100);
    Tap("Menu/SpeakButton");
    Rec().holdToRecord = true;
    Tap(kMic);  // press and release in one frame: starts and stops at once, too short for a voice
    EXPECT_EQ(ShownScreen(), "Recognize");
    EXPECT_EQ(Game().GetRecognizeResultType(), ResultType::Failed);

    // The first stop left the Recognize screen showing; the second recording needs the translator
    // screen with its microphone button again.
    Game().OnClickOpenTranslatorScreen();
    Press(kMic);
    EXPECT_TRUE(Recorder::isRecording);
    Wait(2);
    // Time passing under a held button does not end the recording; the screen changes only on the
    // release.
    EXPECT_EQ(ShownScreen(), "Translator");
    Release(kMic);
    EXPECT_FALSE(Recorder::isRecording);
    EXPECT_EQ(ShownScreen(), "Recognize");
    EXPECT_EQ(Game().GetRecognizeResultType(), ResultType::Normal);
}

TEST_F(RecorderTest, StartAsksForThePermissionAndLogsWhetherItIsHeld) {
    for (bool permission : {true, false}) {
        SCOPED_TRACE(permission);
        Backend().mic.permission = permission;
        // Emptied before the restart, so that the count below covers one start only and not the
        // lines of the pass before.
        Backend().system.logs.clear();
        Restart();
        Frames(1);
        Tap("Menu/SpeakButton");
        EXPECT_TRUE(Backend().mic.PermissionAsked());
        const std::string line = permission ? "Microphone found" : "Microphone not found";
        // Exactly one line: neither the extra frame nor opening the screen may log the result a
        // second time.
        EXPECT_EQ(std::count(Backend().system.logs.begin(), Backend().system.logs.end(), line), 1);
        // A refused permission stops nothing: recordings start and stop as usual.
        Tap(kMic);
        EXPECT_TRUE(Recorder::isRecording);
        Tap(kMic);
        EXPECT_EQ(ShownScreen(), "Recognize");
    }
}

// ------------------------------------------------------------------ cut

TEST_F(RecorderTest, CutKeepsTheRecordedShareInWholeFrames) {
    // The cut is worked out in values over all channels and then brought down to whole frames. Two
    // channels hold 1323000 values; 6 of 15 seconds keeps 529200 of them, which is 264600 frames.
    // A time beyond the capture's 15 seconds keeps everything.
    struct Case {
        int channels;
        float recorded;
        int frames;
    };
    // A 15-second capture at 44100 Hz: 661500 frames.
    const Case cases[] = {
        {1, 6.0f, 264600},      {1, 0.5f, 22050},      {1, 14.99998f, 661500},  // a cut of N - 1 keeps all
        {1, 15.0f, 661500},     {1, 20.0f, 661500},    {2, 6.0f, 264600},
        {2, 0.005f, 220},       // 441 values cut: the half frame is dropped
        {2, 14.99998f, 661499},  // 1322998 of 1323000 values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.recorded) + " s");
        Backend().mic.channels = c.channels;
        // The source is longer than the 15-second capture, so it does not run out even in the
        // cases that keep the whole of it.
        Backend().mic.SetSamples(Voice(16), 44100);
        Restart();
        Frames(1);
        Tap("Menu/CryButton");
        HoldFor(c.recorded);
        const SoundClipPtr clip = Recording();
        // The lines below dereference the clip, so a missing one has to end the test here.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Samples(), c.frames);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->ValueCount(), static_cast<std::size_t>(c.frames) * c.channels);
        EXPECT_EQ(clip->Frequency(), 44100);
        // The clip takes its name from the mode it was recorded in: "Cry" here, "Speak" after the
        // speak button.
        EXPECT_EQ(clip->Name(), "Cry");
        EXPECT_EQ(Recorder::samplesData.size(), clip->ValueCount());
        // The kept values are the capture's first ones, in their order.
        const SoundClipPtr capture = Recorder::audioSource->Clip();
        ASSERT_TRUE(capture);
        // Compares the bits of the floats, so a value that was rescaled or passed through another
        // format would fail. The sizes checked above keep the read inside both clips.
        EXPECT_EQ(0, std::memcmp(clip->Data(), capture->Data(), clip->ValueCount() * sizeof(float)));
    }
}

// ------------------------------------------------------------ voice test

TEST_F(RecorderTest, VoiceTestLooksAtTheSecondOfFramesBeforeTheWritePosition) {
    struct Case {
        std::string name;
        std::vector<float> input;
        float seconds;
        int channels;
        ResultType expected;
    };
    // A two-second tap recording stops at a write position of about 88935,
    // so the window is about samples 44835 to 88935. Of two channels (each
    // frame holds the source's value in both) the window is the same frames,
    // 1.02 s to 2.0 s, the kept tail.
    std::vector<float> spike = Silence(3), dip = Silence(3), early = Voice(0.9f);
    // One value of 0.06 among some 44100 has a mean square of about 0.00000008, so only the peak
    // rule can find it. The same value below zero must not count, which shows that the peak is
    // taken from signed values.
    spike[66000] = 0.06f;
    dip[66000] = -0.06f;
    early.resize(3 * 44100, 0.0f);  // the voice ends before the window
    // The two-channel cases tell frames from values. If the write position indexed values
    // directly, 44835 to 88935 would cover only about 0.51 s to 1.01 s of a two-channel clip, and
    // both expected results would be reversed.
    const std::vector<Case> cases = {
        {"single peak above the limit", spike, 2, 1, ResultType::Normal},
        {"negative values make no peak", dip, 2, 1, ResultType::Failed},
        {"constant -0.3 by its mean square", std::vector<float>(3 * 44100, -0.3f), 2, 1, ResultType::Normal},
        {"constant 0.05 is not above either limit", std::vector<float>(3 * 44100, 0.05f), 2, 1, ResultType::Failed},
        {"voice only before the window", early, 2, 1, ResultType::Failed},
        {"under a second captured", Voice(3), 0.5f, 1, ResultType::Failed},
        {"silence", Silence(3), 2, 1, ResultType::Failed},
        {"two channels, voice only in the last second before the stop", VoiceBetween(1.1f, 2.0f, 3), 2, 2,
         ResultType::Normal},
        {"two channels, voice only in the first second", VoiceBetween(0.0f, 1.0f, 3), 2, 2, ResultType::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Backend().mic.channels = c.channels;
        // The scene is kept between cases and each one ends on the Recognize screen, while the
        // recording starts from a menu button.
        Game().OnClickMenu();
        Backend().mic.SetSamples(c.input, 44100);
        Record("Menu/SpeakButton", c.seconds);
        ASSERT_EQ(ShownScreen(), "Recognize");
        // Without this check a clip with the wrong channel count could still give the expected
        // result and hide what the case is for.
        ASSERT_EQ(Recording()->Channels(), c.channels);
        EXPECT_EQ(Game().GetRecognizeResultType(), c.expected);
    }
}

TEST_F(RecorderTest, WindowPastTheKeptValuesHoldsOnlyTheirTail) {
    // Two seconds on screen, half a second away: about 2.03 s are kept while
    // the write position stands at about 2.55 s, so the window is the kept
    // values from about 1.55 s on.
    struct Case {
        std::string name;
        float voiceFrom, voiceTo;
        ResultType expected;
    };
    // The second case has its voice inside the last second before the write position but after the
    // cut at 2.03 s. Failed there means that the test reads the kept values and not the longer
    // capture.
    const Case cases[] = {
        {"voice in the kept tail", 1.65f, 2.0f, ResultType::Normal},
        {"voice only after the kept values", 2.1f, 2.5f, ResultType::Failed},
        {"voice only before the window", 0.0f, 1.4f, ResultType::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().OnClickMenu();
        Backend().mic.SetSamples(VoiceBetween(c.voiceFrom, c.voiceTo, 4), 44100);
        Tap("Menu/SpeakButton");
        Tap(kMic);
        Wait(2);
        // Leaving the screen halts the recorded time but not the capture, which moves the write
        // position ahead of the kept values.
        Tap("MenuButton");
        Wait(0.5f);
        Tap("Menu/SpeakButton");
        Tap(kMic);
        ASSERT_EQ(ShownScreen(), "Recognize");
        EXPECT_NEAR(Recording()->Length(), 2.03f, 0.01f);
        EXPECT_EQ(Game().GetRecognizeResultType(), c.expected);
    }
}

// The write position is then at about 3.55 s, so the window would begin near 2.55 s, beyond the
// roughly 2.03 s kept. Nothing is left to examine, and the result is Failed although the voice
// sounds throughout.
TEST_F(RecorderTest, AbsenceOfMoreThanASecondFindsNoVoice) {
    Backend().mic.SetSamples(Voice(8), 44100);
    Tap("Menu/SpeakButton");
    Tap(kMic);
    Wait(2);
    Tap("MenuButton");
    Wait(1.5f);
    Tap("Menu/SpeakButton");
    Tap(kMic);
    EXPECT_EQ(Game().GetRecognizeResultType(), ResultType::Failed);
}

TEST_F(RecorderTest, IsVoiceDetectedOnSamplesDecidesByPeakOrMeanSquare) {
    struct Case {
        std::vector<float> samples;
        bool voice;
    };
    // Both rules ask for more than their limit: a peak of exactly 0.05 is no voice. Three values
    // of -0.3 have no positive peak but a mean square of 0.09, which is enough, while -0.2 gives
    // 0.04, which is not. No samples at all means no voice.
    const Case cases[] = {
        {{}, false},
        {{0.0f, 0.0500001f}, true},
        {{0.05f, 0.05f}, false},
        {{-0.3f, -0.3f, -0.3f}, true},
        {{-0.2f, -0.2f}, false},  // mean square 0.04
    };
    for (const Case& c : cases) EXPECT_EQ(Recorder::IsVoiceDetected(std::span<const float>(c.samples)), c.voice);
}

// ------------------------------------------------- stops without samples

TEST_F(RecorderTest, StopWithoutAMicrophoneClipEndsAsFailedWithAnEmptyClip) {
    Backend().mic.SetSamples(Voice(3), 44100);
    Tap("Menu/SpeakButton");
    Rec().timeToRecord = 0;  // the capture cannot start and gives no clip
    Tap(kMic);
    Wait(1);
    Tap(kMic);
    EXPECT_EQ(ShownScreen(), "Recognize");
    EXPECT_EQ(Game().GetRecognizeResultType(), ResultType::Failed);
    // The result is a real clip of zero frames and not a null one, so code that receives it can
    // still ask for its name, channels and length.
    ASSERT_TRUE(Recording());
    EXPECT_EQ(Recording()->Samples(), 0);
    EXPECT_EQ(Recording()->Channels(), 1);
    EXPECT_EQ(Recording()->Name(), "Speak");
    EXPECT_FALSE(Recorder::isRecording);
    // Recognizing still runs its course after a failed stop; only then does the result screen
    // appear, with the title for failure.
    Wait(kLongestRecognizing);
    EXPECT_EQ(ShownScreen(), "SpeakTranslationResult");
    EXPECT_TRUE(Shown("SpeakTranslationResult/FailedTitleText"));
}

TEST_F(RecorderTest, WaitForTheFirstSampleIsShortAndOnlyWhenNoneArrives) {
    struct Case {
        std::string name;
        int timeToRecord;
        float held;
        bool waits;
    };
    // With one second to record and two held, the capture has ended by itself before the stop, so
    // the stop finds no sample position just as it does when no capture began.
    const Case cases[] = {
        {"a running capture", 15, 2, false},
        {"a capture that stopped on its own", 1, 2, true},
        {"no capture at all", 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().OnClickMenu();
        Backend().mic.SetSamples(Voice(3), 44100);
        Tap("Menu/SpeakButton");
        // The value stays on the recorder from one pass to the next, so each case sets its own
        // before the tap that starts the capture.
        Rec().timeToRecord = c.timeToRecord;
        Tap(kMic);
        Wait(c.held);
        // Reset right before the stop, so that only sleeping done by the stop itself is measured.
        Backend().slept = 0;
        Tap(kMic);
        EXPECT_EQ(ShownScreen(), "Recognize");
        if (c.waits) {
            EXPECT_GT(Backend().slept, 0.0);
            // The wait has to give up: it may total 0.3 s at most, with a little room for
            // rounding.
            EXPECT_LE(Backend().slept, 0.3 + 1e-9);
        } else {
            EXPECT_EQ(Backend().slept, 0.0);
        }
    }
}

TEST_F(RecorderTest, NoMicrophoneListedKeepsTheRecorderIdle) {
    // With no device the first tap leaves the recorder idle, so the second is no stop that could
    // lead to Recognize, and no clip is made.
    Backend().mic.SetNone();
    Tap("Menu/SpeakButton");
    Tap(kMic);
    EXPECT_FALSE(Recorder::isRecording);
    Tap(kMic);  // a stop while idle changes nothing
    EXPECT_EQ(ShownScreen(), "Translator");
    EXPECT_FALSE(Recording());
}

TEST_F(RecorderTest, HandOverGivesThePlayerTheClipAndSpansItsSlider) {
    Backend().mic.SetSamples(Voice(3), 44100);
    Record("Menu/SpeakButton", 2);
    const Slider& slider = Component<Slider>("RecorderPlayer/AudioSlider");
    ASSERT_TRUE(Recording());
    // The player must hold the same clip object as the recording, not one with equal contents.
    EXPECT_EQ(Component<SoundOutput>("RecorderPlayer").Clip(), Recording());
    EXPECT_EQ(slider.MinValue(), 0);
    EXPECT_FLOAT_EQ(slider.MaxValue(), Recording()->Length());
    EXPECT_EQ(slider.Direction(), SliderDirection::LeftToRight);
    EXPECT_FALSE(Backend().mic.IsRecording(""));  // the device is stopped
}

// --------------------------------------------------------- missing links

TEST(RecorderScene, MissingLinksThatTheCodeNeedsAreReportedAtLoad) {
    struct Case {
        const char* type;
        const char* field;
    };
    // Each type is loaded as a bare component, so all its links are missing; the error only has to
    // mention the one listed here.
    const Case cases[] = {
        {"Recorder", "audioPlayer"},       {"AudioPlayer", "audioSlider"},
        {"Translator", "Recorder"},        {"Recognize", "Options"},
        {"SpeakTranslationResult", "PetImage"}, {"CryTranslationResult", "AudioSource"},
        {"GameManager", "MenuButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string text = std::string(R"({"objects": [{"name": "Holder", "components": [{"type": ")") +
                                 c.type + R"("}]}]})";
        Scene scene;
        // Caught by hand because the message matters: it has to name the file, the object and the
        // field, so that a broken scene can be mended from the text alone.
        try {
            SceneLoader::LoadText(scene, text, "Broken.json", ZEMBRIO_ASSET_DIR);
            ADD_FAILURE() << "the scene loaded";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Broken.json"), std::string::npos) << what;
            EXPECT_NE(what.find("Holder"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
    }
}

// ------------------------------------------ file, trim and scale operations

TEST_F(RecorderTest, WriteWavFileTruncatesSamplesIntoTheWavLayout) {
    TempDir dir;
    const std::string path = dir.File("clip.wav");
    // The old content is longer than the 50 bytes to come, so leftovers would show in the size.
    // The temporary stream is closed at the end of this statement, before the writer opens the
    // same path.
    std::ofstream(path) << std::string(200, 'x');  // an existing file is emptied first
    auto clip = SoundClip::Create("c", 3, 1, 44100);
    clip->SetData(std::vector<float>{0.5f, -0.5f, 1.0f});
    RecorderTestAccess::WriteWAVFile(clip, path);
    const auto b = ReadFile(path);
    // A header of 44 bytes and three samples of two bytes. The size field at offset 4 leaves out
    // the first 8 bytes, hence 42.
    ASSERT_EQ(b.size(), 50u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), 42);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 16);
    EXPECT_EQ(Le16(b, 20), 1);
    EXPECT_EQ(Le16(b, 22), 1);
    EXPECT_EQ(Le32(b, 24), 44100);
    // Bytes per second: 44100 frames of one channel with two bytes each.
    EXPECT_EQ(Le32(b, 28), 88200);
    EXPECT_EQ(Le16(b, 32), 2);
    EXPECT_EQ(Le16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(Le32(b, 40), 6);
    // 0.5 times 32767 is 16383.5, and the fraction is cut towards zero on both sides; rounding
    // would give 16384, and rounding down would give -16384 for the negative value.
    EXPECT_EQ(Le16(b, 44), 16383);
    EXPECT_EQ(Le16(b, 46), -16383);
    EXPECT_EQ(Le16(b, 48), 32767);
}

// Unclamped, 1.5 would scale to about 49150, which 16 bits cannot hold. The lower bound is -32767
// and not -32768, so -2.0 and -1.0 are written alike. The two-channel clip also checks that a
// frame takes 4 bytes.
TEST_F(RecorderTest, WriteWavFileClampsValuesOutsideTheRangeAndPassesFileErrorsOn) {
    TempDir dir;
    auto clip = SoundClip::Create("c", 2, 2, 22050);
    clip->SetData(std::vector<float>{1.5f, -2.0f, 0.25f, -1.0f});
    RecorderTestAccess::WriteWAVFile(clip, dir.File("loud.wav"));
    const auto b = ReadFile(dir.File("loud.wav"));
    ASSERT_EQ(b.size(), 52u);
    EXPECT_EQ(Le16(b, 22), 2);
    EXPECT_EQ(Le32(b, 28), 22050 * 4);
    EXPECT_EQ(Le16(b, 32), 4);
    EXPECT_EQ(Le32(b, 40), 8);
    EXPECT_EQ(Le16(b, 44), 32767);
    EXPECT_EQ(Le16(b, 46), -32767);
    EXPECT_EQ(Le16(b, 48), 8191);
    EXPECT_EQ(Le16(b, 50), -32767);
    EXPECT_ANY_THROW(RecorderTestAccess::WriteWAVFile(clip, dir.File("missing/folder/x.wav")));
}

TEST_F(RecorderTest, ConvertWavToByteArrayReadsIntoABufferSizedByTheMicrophoneClip) {
    TempDir dir;
    const std::string path = dir.File("in.bin");
    // The file is longer than the small buffer and far shorter than the large one, so both a read
    // that stops at the buffer's end and one that leaves a remainder are covered.
    std::ofstream(path, std::ios::binary) << std::string(100, '\x7f');
    // Before any recording there is no microphone clip: a 44-byte buffer.
    auto before = Recorder::ConvertWAVtoByteArray(path);
    EXPECT_EQ(before, std::vector<std::uint8_t>(44, 0x7f));
    Tap("Menu/SpeakButton");
    // Opening the screen makes no microphone clip; only the tap that starts a recording does.
    EXPECT_EQ(Recorder::ConvertWAVtoByteArray(path).size(), 44u);

    Tap(kMic);  // a 15-second capture at 44100 Hz
    const auto during = Recorder::ConvertWAVtoByteArray(path);
    // 44 bytes plus one for each of the 661500 samples. What the file does not fill stays zero.
    ASSERT_EQ(during.size(), 661544u);
    EXPECT_EQ(std::vector<std::uint8_t>(during.begin(), during.begin() + 100), std::vector<std::uint8_t>(100, 0x7f));
    EXPECT_EQ(std::count(during.begin() + 100, during.end(), 0), 661444);
    EXPECT_ANY_THROW(Recorder::ConvertWAVtoByteArray(dir.File("absent.wav")));
}

// The two bytes form a value, low byte first, whose bits are inverted and whose lowest bit is then
// set; zero alone stays zero. 100 inverts to -101, which is odd already, and 101 inverts to -102,
// which becomes -101, so neighbours can share a result.
TEST_F(RecorderTest, ComplementToSignedFlipsBitsAndSetsTheLowestOne) {
    struct Case {
        std::uint8_t lo, hi;
        std::int16_t result;
    };
    const Case cases[] = {
        {1, 0, -1},     {0, 0, 0},          {255, 255, 1},      {100, 0, -101},
        {101, 0, -101}, {0xff, 0x7f, -32767}, {0x00, 0x80, 32767},
    };
    Tap("Menu/SpeakButton");
    for (const Case& c : cases) {
        // The leading 9 is there to show that reading begins at the given index and not at the
        // front.
        const std::vector<std::uint8_t> bytes = {9, c.lo, c.hi};
        EXPECT_EQ(RecorderTestAccess::ComplementToSigned(Rec(), bytes, 1), c.result) << int(c.lo) << "," << int(c.hi);
    }
    const std::vector<std::uint8_t> two = {1, 0};
    // Index 1 also needs the byte at index 2, which a vector of two does not have.
    EXPECT_THROW(RecorderTestAccess::ComplementToSigned(Rec(), two, 1), std::out_of_range);
    EXPECT_THROW(RecorderTestAccess::ComplementToSigned(Rec(), two, -1), std::out_of_range);
}

TEST_F(RecorderTest, TrimSilentKeepsItsInputClipWhenTheKeptBytesDoNotDecode) {
    Tap("Menu/SpeakButton");
    // The lengths include an empty clip, odd counts and a full second. The comparison is between
    // clip pointers, so an equal copy would not pass.
    for (int samples : {0, 1, 2, 7, 44100}) {
        auto clip = SoundClip::Create("in", samples, 1, 44100);
        EXPECT_EQ(RecorderTestAccess::TrimSilent(Rec(), clip), clip) << samples;
    }
}

TEST_F(RecorderTest, ScaleOverTimeReachesTheFactorInHalfASecondAndEndsAfterOne) {
    Tap("Menu/SpeakButton");
    SceneObject& button = Get(kMic);
    Step(0.25f);  // the first step counts the frame in which it starts
    // Other routines may be running already, so the end of this one is judged by the difference
    // from this count.
    const std::size_t before = GetScene().RunningRoutineCount();
    RecorderTestAccess::StartScale(Rec(), button, 2.0f);
    std::vector<float> scales = {button.LocalScale().x};
    for (int i = 0; i < 4; ++i) {
        Step(0.25f);
        scales.push_back(button.LocalScale().x);
        EXPECT_EQ(button.LocalScale().y, button.LocalScale().x);
    }
    // Quarter-second steps are exact in binary, so the floats can be compared directly. The first
    // step covers half of the half second and gives 1.5, the second reaches 2.0, and the rest of
    // the second holds that scale.
    EXPECT_EQ(scales, (std::vector<float>{1.0f, 1.5f, 2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(GetScene().RunningRoutineCount(), before + 1);
    // After four steps the routine still counts as running; it takes one more step to finish.
    Step(0.25f);
    EXPECT_EQ(GetScene().RunningRoutineCount(), before);
    EXPECT_EQ(button.LocalScale().z, 2.0f);
}

}  // namespace
}  // namespace testing
}  // namespace zembrio
