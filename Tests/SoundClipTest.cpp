/*
 * Checks that a clip's length and offsets count frames while its buffer counts values, one per
 * channel, and that copies in either direction stop at the clip's end. The second test runs each
 * table case on a new clip and reads before it writes, because the expected reads rest on the
 * values 1 to 6 that the write then replaces.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/SoundClip.h"

namespace zembrio {
namespace {

TEST(SoundClip, CreateCountsFramesAndSeconds) {
    auto clip = SoundClip::Create("mic", 88200, 2, 44100);
    EXPECT_EQ(clip->Name(), "mic");
    EXPECT_EQ(clip->Samples(), 88200);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->ValueCount(), 176400u);
    EXPECT_FLOAT_EQ(clip->Length(), 2.0f);
    for (std::size_t i = 0; i < clip->ValueCount(); ++i) ASSERT_EQ(clip->Data()[i], 0.0f);
}

// Offsets count frames, so on two channels frame 1 starts at value 2.
TEST(SoundClip, OffsetsCountFramesAndCopiesStopAtTheEnd) {
    struct Case {
        const char* what;
        int offset;
        std::size_t count;
        std::vector<float> got;    // what GetData copies from {1,2,3,4,5,6}
        std::vector<float> after;  // the clip after SetData of {9,9,...}
    };
    const Case cases[] = {
        {"whole clip", 0, 6, {1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9, 9}},
        {"from frame 1", 1, 6, {3, 4, 5, 6}, {1, 2, 9, 9, 9, 9}},
        {"fewer than exist", 1, 2, {3, 4}, {1, 2, 9, 9, 5, 6}},
        {"last frame", 2, 4, {5, 6}, {1, 2, 3, 4, 9, 9}},
        {"past the end", 3, 4, {}, {1, 2, 3, 4, 5, 6}},
        {"negative offset", -1, 4, {}, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = SoundClip::Create("c", 3, 2, 8000);
        ASSERT_EQ(clip->SetData(std::vector<float>{1, 2, 3, 4, 5, 6}), 6u);

        // The filler -1 is in no clip here, so a write past the copied count would show.
        std::vector<float> out(c.count, -1.0f);
        const std::size_t copied = clip->GetData(out, c.offset);
        EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + copied), c.got);
        for (std::size_t i = copied; i < out.size(); ++i) EXPECT_EQ(out[i], -1.0f);

        // One expected size serves both directions: from frame 1 of 3 on two channels, 4 values
        // remain, so a count of 6 copies 4 either way.
        EXPECT_EQ(clip->SetData(std::vector<float>(c.count, 9.0f), c.offset), c.got.size());
        EXPECT_EQ(std::vector<float>(clip->Data(), clip->Data() + 6), c.after);
    }
}

}  // namespace
}  // namespace zembrio
