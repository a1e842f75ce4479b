/*
 * Checks the conversion between float samples and 16-bit PCM, and the encoding and decoding of WAV
 * bytes and files. Small builders put WAV images together byte by byte, so expected bytes and
 * broken inputs come from here and not from the encoder under test. Header with WithSamples makes
 * the fixed 44-byte form for Encode and Decode; Chunk, Fmt, Data and Riff make free chunk
 * sequences for DecodeChunks and DecodeFile. The refusal tests first show that a good input is
 * accepted, so that a later null result comes from the one thing that was changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Engine/SoundClip.h"
#include "Engine/Wav.h"
#include "Tests/AppFixture.h"

namespace zembrio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Values are interleaved, and the clip length is counted per channel: six values on 2 channels
// make 3 samples. The count of values should be a multiple of channels, because the division drops
// a remainder, and channels must not be 0.
SoundClipPtr MakeClip(const std::vector<float>& values, int channels, int rate) {
    auto clip =
        SoundClip::Create("clip", static_cast<int>(values.size()) / channels, channels, rate);
    clip->SetData(values);
    return clip;
}

// Reads little-endian, with no bounds check, so at + 3 must lie inside the vector. The top byte
// becomes unsigned before the shift because a byte of 128 or more shifted by 24 does not fit in an
// int.
std::int32_t Read32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}
int Read16u(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// Goes through uint16_t so that the top bit becomes the sign: the bytes 00 80 give -32768.
std::int16_t Read16s(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(Read16u(b, at)));
}
// Overwrites four bytes in place, low byte first. The vector must already be long enough; nothing
// is appended.
void Write32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Write16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// One input with its expected result from both conversions, which differ only when the product
// with 32767 has a fraction.
struct ConversionCase {
    float x;
    std::int16_t rounded;
    std::int16_t truncated;
};

// 0.5 gives 16383.5, a tie that rounds to the even 16384 and truncates to 16383; 0.25 gives
// 8191.75, hence 8192 and 8191. Values beyond full scale stop at 32767 or -32767, so -32768 is
// never expected here.
TEST(WavConversion, KnownValuesRoundAndTruncateAndClamp) {
    const ConversionCase cases[] = {
        {1.0f, 32767, 32767},
        {-1.0f, -32767, -32767},
        {0.5f, 16384, 16383},
        {-0.5f, -16384, -16383},
        {0.25f, 8192, 8191},
        {-0.25f, -8192, -8191},
        {0.0f, 0, 0},
        {1.5f, 32767, 32767},
        {-2.0f, -32767, -32767},
        {1e30f, 32767, 32767},
        {-1e30f, -32767, -32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(wav::ToPcmRounded(c.x), c.rounded);
        EXPECT_EQ(wav::ToPcmTruncated(c.x), c.truncated);
    }
}

// The rounding must match round-half-even of the single-precision product
// everywhere, including the products that land exactly on a half.
TEST(WavConversion, RoundedMatchesNearestEvenOfFloatProduct) {
    std::vector<float> inputs;
    // For each k, one input aims at a half and one at a whole PCM value. The outermost ones, such
    // as 32767.5 / 32767, lie outside -1 to 1 and are skipped below.
    for (int k = -32768; k <= 32767; ++k) {
        inputs.push_back((static_cast<float>(k) + 0.5f) / 32767.0f);
        inputs.push_back(static_cast<float>(k) / 32767.0f);
    }
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    for (int i = 0; i < 200000; ++i) inputs.push_back(any(rng));

    int ties = 0;
    for (float x : inputs) {
        // Clamping applies outside this range, so the plain product is no longer the expected
        // result there.
        if (x < -1.0f || x > 1.0f) continue;
        const float product = x * 32767.0f;
        // Dividing by 32767 and multiplying back rounds twice in float, so an input aimed at a
        // half may miss it. The count proves that some ties really were tested.
        if (product - std::floor(product) == 0.5f) ++ties;
        // nearbyint follows the current rounding mode, which by default sends halves to the even
        // neighbour.
        ASSERT_EQ(wav::ToPcmRounded(x), static_cast<std::int16_t>(std::nearbyint(product)))
            << "x=" << x;
        ASSERT_EQ(wav::ToPcmTruncated(x), static_cast<std::int16_t>(std::trunc(product)))
            << "x=" << x;
    }
    EXPECT_GT(ties, 0) << "the inputs must include exact halves";
}

TEST(WavConversion, ReadingDividesBy32767) {
    EXPECT_EQ(wav::FromPcm(32767), 1.0f);
    EXPECT_EQ(wav::FromPcm(-32767), -1.0f);
    EXPECT_EQ(wav::FromPcm(16384), 16384.0f / 32767.0f);
    EXPECT_EQ(wav::FromPcm(0), 0.0f);
    // -32768 is read as slightly less than -1 and is not clamped, although the encoders'
    // conversions stop at -32767.
    EXPECT_EQ(wav::FromPcm(-32768), -32768.0f / 32767.0f);
}

// Takes the sizes as arguments and does not derive them, so a test can announce sizes that do not
// match the data. For a consistent file, chunk is 36 + dataSize, byteRate is rate * block and
// block is 2 * channels.
Bytes Header(int chunk, int channels, int rate, int byteRate, int block, int dataSize) {
    Bytes b(44);
    std::memcpy(b.data(), "RIFF", 4);
    Write32(b, 4, static_cast<std::uint32_t>(chunk));
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    Write32(b, 16, 16);
    Write16(b, 20, 1);
    Write16(b, 22, static_cast<std::uint16_t>(channels));
    Write32(b, 24, static_cast<std::uint32_t>(rate));
    Write32(b, 28, static_cast<std::uint32_t>(byteRate));
    Write16(b, 32, static_cast<std::uint16_t>(block));
    Write16(b, 34, 16);
    std::memcpy(b.data() + 36, "data", 4);
    Write32(b, 40, static_cast<std::uint32_t>(dataSize));
    return b;
}

// Works on its own copy and appends the samples little-endian. The sizes in the header stay as
// they were, so the caller must have announced 2 bytes per sample.
Bytes WithSamples(Bytes b, const std::vector<std::int16_t>& samples) {
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        b.push_back(static_cast<std::uint8_t>(u));
        b.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return b;
}

TEST(WavEncode, RoundedBytesAndDecodeBack) {
    auto clip = MakeClip({1.0f, -1.0f, 0.5f, -0.5f, 0.0f}, 1, 44100);
    const Bytes bytes = wav::Encode(*clip);
    // Five mono samples take 10 bytes, so the size at byte 4 is 36 + 10 = 46, and the byte rate is
    // 44100 * 2 = 88200.
    EXPECT_EQ(bytes,
              WithSamples(Header(46, 1, 44100, 88200, 2, 10), {32767, -32767, 16384, -16384, 0}));

    auto back = wav::Decode(bytes, "Speak=Hello.wav");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "Speak=Hello.wav");
    EXPECT_EQ(back->Samples(), 5);
    EXPECT_EQ(back->Channels(), 1);
    EXPECT_EQ(back->Frequency(), 44100);
    // 0.5 does not come back exactly: it was stored as 16384 and is read as 16384 / 32767.
    const std::vector<float> expected = {1.0f, -1.0f, 16384.0f / 32767.0f, -16384.0f / 32767.0f,
                                         0.0f};
    std::vector<float> values(back->ValueCount());
    back->GetData(values);
    EXPECT_EQ(values, expected);
}

TEST(WavEncode, TruncatedFileForm) {
    auto clip = MakeClip({0.5f, -0.5f, 1.0f}, 1, 44100);
    const Bytes bytes = wav::EncodeTruncated(*clip);
    ASSERT_EQ(bytes.size(), 50u);
    // The header follows the same rules as for Encode, but 0.5 is stored as 16383, where rounding
    // would give 16384.
    EXPECT_EQ(bytes, WithSamples(Header(42, 1, 44100, 88200, 2, 6), {16383, -16383, 32767}));
}

TEST(WavEncode, TwoChannelsRoundTripKeepsChannelsAndFrames) {
    // Six values on 2 channels are 3 frames of 4 bytes, which gives 12 data bytes and a byte rate
    // of 22050 * 4.
    const std::vector<float> values = {0.1f, -0.1f, 0.7f, -0.9f, 0.0f, 1.0f};
    auto clip = MakeClip(values, 2, 22050);
    const Bytes bytes = wav::Encode(*clip);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(Read16u(bytes, 22), 2);
    EXPECT_EQ(Read32(bytes, 28), 22050 * 4);
    EXPECT_EQ(Read16u(bytes, 32), 4);
    EXPECT_EQ(Read32(bytes, 40), 12);

    auto back = wav::Decode(bytes, "two");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Channels(), 2);
    EXPECT_EQ(back->Samples(), 3);
    EXPECT_EQ(back->Frequency(), 22050);
    ASSERT_EQ(back->ValueCount(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // 16 bits cannot hold 0.1 or 0.7 exactly, so the expected value takes the same way through
        // PCM and back.
        EXPECT_EQ(back->Data()[i], wav::FromPcm(wav::ToPcmRounded(values[i]))) << i;
    }
}

// The 50-byte base for the refusal cases: 44 header bytes and three samples, with sizes that
// agree.
Bytes ValidMono() { return WithSamples(Header(42, 1, 44100, 88200, 2, 6), {100, -200, 300}); }

// A label for the failure message and the one change that makes a valid file unreadable.
struct RejectCase {
    const char* what;
    std::function<void(Bytes&)> spoil;
};

TEST(WavDecode, GivesNoClipForUnreadableBytes) {
    // The sizes are signed when read: 0xFFFFFFFE is -2 and the rate 0xFFFFFF00 is -256. The data
    // size lies at 24 plus the format chunk size, so 0x7FFFFFF0 would carry that position past the
    // largest 32-bit int.
    const RejectCase cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than the header", [](Bytes& b) { b.resize(43); }},
        {"one byte short of the announced data", [](Bytes& b) { b.pop_back(); }},
        {"data size far past the end", [](Bytes& b) { Write32(b, 40, 0x7FFFFFFF); }},
        {"negative data size", [](Bytes& b) { Write32(b, 40, 0xFFFFFFFE); }},
        {"format chunk size puts the data size past the end",
         [](Bytes& b) { Write32(b, 16, 0x7FFFFFF0); }},
        {"negative format chunk size", [](Bytes& b) { Write32(b, 16, 0x80000000); }},
        {"8 bits per sample", [](Bytes& b) { Write16(b, 34, 8); }},
        {"24 bits per sample", [](Bytes& b) { Write16(b, 34, 24); }},
        {"no channels", [](Bytes& b) { Write16(b, 22, 0); }},
        {"rate 0", [](Bytes& b) { Write32(b, 24, 0); }},
        {"negative rate", [](Bytes& b) { Write32(b, 24, 0xFFFFFF00); }},
    };
    ASSERT_NE(wav::Decode(ValidMono(), "ok"), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one change from leaking into the next.
        Bytes b = ValidMono();
        c.spoil(b);
        EXPECT_EQ(wav::Decode(b, "x"), nullptr);
    }
}

TEST(WavDecode, FollowsTheFormatChunkSize) {
    // An 18-byte format chunk moves the data size to 42 and the samples to 46.
    Bytes b = Header(0, 1, 8000, 16000, 2, 0);
    Write32(b, 16, 18);
    // Two more bytes make room for the data size at 42 to 45. The "data" tag stays at 36 and the
    // size at byte 4 stays 0, so this test also expects Decode to give a clip without relying on
    // either.
    b.resize(46);
    Write32(b, 42, 4);
    b = WithSamples(b, {-32768, 32767});
    auto clip = wav::Decode(b, "fmt18");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frequency(), 8000);
    ASSERT_EQ(clip->Samples(), 2);
    EXPECT_EQ(clip->Data()[0], -32768.0f / 32767.0f);
    EXPECT_EQ(clip->Data()[1], 1.0f);
}

// Whole values are counted first, then whole frames: 7 bytes hold 3 values, and 10 bytes hold 5
// values, of which 2 channels use 4.
TEST(WavDecode, OddSizesDropPartialValuesAndFrames) {
    struct Case {
        int channels;
        int dataSize;
        int extraBytes;
        int frames;
    };
    const Case cases[] = {
        {1, 7, 0, 3},   // an odd data size leaves half a value
        {2, 10, 0, 2},  // five values make two whole frames
        {1, 4, 6, 2},   // bytes after the data are not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataSize);
        Bytes b = Header(36 + c.dataSize, c.channels, 44100, 44100 * 2 * c.channels, 2 * c.channels,
                         c.dataSize);
        // Counting up gives neighbouring samples different values (the first is 0x0201 = 513), so
        // reading from a wrong offset shows. The extra bytes lie beyond the announced size.
        for (int i = 0; i < c.dataSize + c.extraBytes; ++i)
            b.push_back(static_cast<std::uint8_t>(i + 1));
        auto clip = wav::Decode(b, "odd");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Samples(), c.frames);
        ASSERT_EQ(clip->ValueCount(), static_cast<std::size_t>(c.frames * c.channels));
        for (std::size_t i = 0; i < clip->ValueCount(); ++i) {
            EXPECT_EQ(clip->Data()[i], wav::FromPcm(Read16s(b, 44 + 2 * i))) << i;
        }
    }
}

// ------------------------------------------------------------ WAV files

// A chunk: its id, its size and its bytes, padded to an even size.
Bytes Chunk(const char* id, const Bytes& body, std::uint32_t announced = 0xFFFFFFFF) {
    Bytes b(8);
    std::memcpy(b.data(), id, 4);
    // 0xFFFFFFFF stands for "use the real size"; any other value is written as it is, which lets a
    // test announce more than follows.
    Write32(b, 4, announced != 0xFFFFFFFF ? announced : static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte is not counted in the size: a 3-byte body announces 3 but takes 12 bytes with
    // its header.
    if (body.size() % 2) b.push_back(0);
    return b;
}

Bytes Fmt(int channels = 1, int rate = 8000, int bits = 16, int format = 1, int size = 16) {
    Bytes f(16);
    Write16(f, 0, static_cast<std::uint16_t>(format));
    Write16(f, 2, static_cast<std::uint16_t>(channels));
    Write32(f, 4, static_cast<std::uint32_t>(rate));
    const auto block = static_cast<std::uint32_t>(channels) * static_cast<std::uint32_t>(bits) / 8;
    Write32(f, 8, static_cast<std::uint32_t>(rate) * block);
    Write16(f, 12, static_cast<std::uint16_t>(block));
    Write16(f, 14, static_cast<std::uint16_t>(bits));
    // Resizing comes last, after the 16 standard bytes are filled in: 18 adds two zero bytes,
    // while 14 cuts off the bits per sample.
    f.resize(static_cast<std::size_t>(size));
    return Chunk("fmt ", f);
}

Bytes Data(const std::vector<std::int16_t>& samples) { return Chunk("data", WithSamples({}, samples)); }

Bytes Riff(const std::vector<Bytes>& chunks, const char* riff = "RIFF", const char* wave = "WAVE") {
    Bytes b(12);
    std::memcpy(b.data(), riff, 4);
    std::memcpy(b.data() + 8, wave, 4);
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    // Written after the chunks are in, because the size counts everything after the first 8 bytes.
    Write32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
    return b;
}

// A whole file image and the clip expected from it, with the values interleaved by channel.
struct FileCase {
    const char* what;
    Bytes bytes;
    int channels;
    int rate;
    std::vector<float> values;
};

TEST(WavChunks, ReadsTheChunksAsTheyCome) {
    // The body is 15 bytes long, so this chunk is padded too, and a reader that ignores the pad
    // byte would look for the next chunk one byte early.
    const Bytes list = Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 3, 0, 0, 0, 'a', 'b', 'c'});
    // The 0xFFFE format names its real coding in the sub-format at byte 24; the 22 at byte 16
    // counts the bytes after the first 18. The byte rate at 8 stays 0, and the clip is expected
    // all the same.
    Bytes extensible(40);
    Write16(extensible, 0, 0xFFFE);
    Write16(extensible, 2, 2);
    Write32(extensible, 4, 48000);
    Write16(extensible, 12, 4);
    Write16(extensible, 14, 16);
    Write16(extensible, 16, 22);
    Write16(extensible, 24, 1);  // the PCM sub-format
    const float a = wav::FromPcm(100), b = wav::FromPcm(-200), c = wav::FromPcm(300);
    const FileCase cases[] = {
        {"the fixed form", Riff({Fmt(), Data({100, -200, 300})}), 1, 8000, {a, b, c}},
        {"a LIST chunk before the data", Riff({Fmt(), list, Data({100, -200, 300})}), 1, 8000, {a, b, c}},
        {"an odd-sized chunk, padded", Riff({Chunk("odd ", {1, 2, 3}), Fmt(), Data({100})}), 1, 8000, {a}},
        {"the data before the format", Riff({Data({100, -200}), Fmt(2, 192000)}), 2, 192000, {a, b}},
        {"an 18-byte format chunk", Riff({Fmt(1, 22050, 16, 1, 18), Data({300})}), 1, 22050, {c}},
        {"the extensible format", Riff({Chunk("fmt ", extensible), Data({100, -200})}), 2, 48000, {a, b}},
        {"eight channels", Riff({Fmt(8), Data({100, -200, 300, 100, -200, 300, 100, -200})}), 8, 8000,
         {a, b, c, a, b, c, a, b}},
        {"a chunk after the data", Riff({Fmt(), Data({100}), list}), 1, 8000, {a}},
        {"a partial frame", Riff({Fmt(2), Data({100, -200, 300})}), 2, 8000, {a, b}},
        {"no samples", Riff({Fmt(), Data({})}), 1, 8000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto clip = wav::DecodeChunks(c.bytes, "file", why);
        ASSERT_NE(clip, nullptr) << why;
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.rate);
        // Comparing whole vectors checks the count and the values together, so a partial frame
        // that was kept would fail.
        EXPECT_EQ(std::vector<float>(clip->Data(), clip->Data() + clip->ValueCount()), c.values);
    }
}

TEST(WavChunks, RefusesWhatIsNot16BitPcmAndSaysWhy) {
    const Bytes samples = Data({1, 2});
    Bytes truncated = Riff({Fmt(), samples});
    // The 4-byte body has no pad byte, so this removes a real data byte and leaves 3 of the 4
    // announced.
    truncated.pop_back();
    // The expected texts are parts of the reason, not all of it. 7999 and 192001 Hz and 9 channels
    // lie just outside the limits; 8000, 192000 and 8 are accepted in the test above. The LIST
    // chunk starts at byte 36, after 12 bytes of file header and 24 of format chunk.
    const std::pair<Bytes, const char*> cases[] = {
        {{}, "no \"RIFF\" tag"},
        {Riff({Fmt(), samples}, "RIFX"), "no \"RIFF\" tag"},
        {Riff({Fmt(), samples}, "RIFF", "AVI "), "no \"WAVE\" tag"},
        {Riff({Fmt(65535), samples}), "65535 channels, not 1 to 8"},
        {Riff({Fmt(0), samples}), "0 channels"},
        {Riff({Fmt(9), samples}), "9 channels"},
        {Riff({Fmt(1, 7999), samples}), "7999 Hz"},
        {Riff({Fmt(1, 192001), samples}), "192001 Hz"},
        {Riff({Fmt(1, 8000, 8), samples}), "8 bits, not 16"},
        {Riff({Fmt(1, 8000, 24), samples}), "24 bits"},
        {Riff({Fmt(1, 8000, 16, 3), samples}), "format 3, not PCM"},
        {Riff({Fmt(1, 8000, 16, 1, 14), samples}), "fewer than 16"},
        {Riff({samples}), "no \"fmt \" chunk"},
        {Riff({Fmt()}), "no \"data\" chunk"},
        {Riff({Fmt(), Chunk("LIST", {1, 2}, 0x7FFFFFFF), samples}), "at byte 36 announces 2147483647 bytes"},
        {truncated, "announces 4 bytes, but only 3 follow"},
    };
    std::string why;
    ASSERT_NE(wav::DecodeChunks(Riff({Fmt(), samples}), "ok", why), nullptr) << why;
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(wav::DecodeChunks(bytes, "x", why), nullptr);
        EXPECT_NE(why.find(expected), std::string::npos) << why;
    }
    // The block size must match the channels.
    Bytes badBlock = Riff({Fmt(2), samples});
    // The block size lies after the 12-byte file header, the 8-byte chunk header and 12 bytes of
    // format fields, at byte 32. Two 16-bit channels need 4 there.
    Write16(badBlock, 12 + 8 + 12, 2);
    EXPECT_EQ(wav::DecodeChunks(badBlock, "x", why), nullptr);
    EXPECT_NE(why.find("a block of 2 bytes for 2 channels"), std::string::npos) << why;
}

TEST(WavFile, RefusesAnythingButAReadableRegularWavFileBeforeReadingIt) {
    const testing::TempDir temp;
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is handed back.
        std::ofstream(temp.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return temp.File(name);
    };
    const std::string good = write("good.wav", Riff({Fmt(), Chunk("LIST", {1, 2, 3, 4}), Data({100, 200})}));
    const std::string text = write("notes.wav", {'h', 'e', 'l', 'l', 'o'});
    // Sparse, so the test writes no gigabyte.
    const std::string huge = write("huge.wav", Riff({Fmt(), Data({1})}));
    // The file still begins as a valid WAV, so only its length, one byte over the limit, can be
    // the reason for refusing it.
    std::filesystem::resize_file(huge, wav::kMaxFileSize + 1);
    std::filesystem::create_directory(temp.File("folder.wav"));

    std::string error;
    auto clip = wav::DecodeFile(good, "good", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->ValueCount(), 2u);

    const std::pair<std::string, std::string> cases[] = {
        {temp.File("missing.wav"), "cannot read '" + temp.File("missing.wav") + "': No such file"},
        {text, "'" + text + "' is not a 16-bit PCM WAV file: no \"RIFF\" tag"},
        {huge, "'" + huge + "' is not a 16-bit PCM WAV file: larger than 1 GiB"},
        {temp.File("folder.wav"), "'" + temp.File("folder.wav") + "' is not a 16-bit PCM WAV file: not a regular file"},
        {"/dev/zero", "'/dev/zero' is not a 16-bit PCM WAV file: not a regular file"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        // Clearing keeps the message of the previous case from passing as the one for this path.
        error.clear();
        EXPECT_EQ(wav::DecodeFile(path, "x", error), nullptr);
        // rfind from position 0 matches only at the start, so the message must begin with the
        // expected text but may go on after it.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace zembrio
