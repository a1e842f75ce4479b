#pragma once
// The store of saved recordings, kept in the preference store so that they
// survive a restart. A recording under the saved clip name NAME is kept as:
//   NAME + "size"            integer: the number of pieces (1 or more)
//   NAME + "0", NAME + "1"…  strings: the clip byte text, cut into pieces of
//                            20,000,000 characters
// and NAME + "|" is appended to the saved clip list under AllClipNamesKey.
//
// The clip byte text is the recording's WAV bytes as one line of XML:
//   <root> <item>82</item> <item>73</item> … <item>0</item> </root>
// one "item" per byte, its decimal value as content, one space between tags.
// That form outlives versions of the app, so it is written exactly like this
// and read back by any XML parser; reading takes a fast path for this exact
// form and falls back to a full parse for any other document.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/SoundClip.h"

namespace zembrio {

class AudioClipHelper {
public:
    static inline const std::string AllClipNamesKey = "AllClipNamesKey";
    static constexpr std::size_t kPieceSize = 20'000'000;
    // Every saved clip name ends so.
    static constexpr std::string_view kClipNameEnding = ".wav";

    // The saved clip name of a translation: the mode's name, "=", the
    // translation's text, ".wav".
    static std::string ClipName(const std::string& mode, const std::string& text) {
        return mode + "=" + text + std::string(kClipNameEnding);
    }

    // Stores `clip` under `name` and appends `name` and "|" to the saved clip
    // list, all in one transaction: either everything lands or nothing does.
    // False, with one log line saying why, when the store refuses the write.
    static bool SaveClip(const SoundClipPtr& clip, const std::string& name);
    // The same under UniqueClipName(name) of the saved clip list as it stands
    // inside the save's transaction, so that another copy of the app saving
    // into the same file at the same moment cannot take the same name. The
    // name used; nullopt, with one log line saying why, when the store
    // refuses the write.
    static std::optional<std::string> SaveNewClip(const SoundClipPtr& clip, const std::string& name);

    // The recording stored under `name`, as a new clip named `name`; nullptr
    // when nothing readable is stored there (no pieces, a piece missing, text
    // that is not XML, an item that is not a number, bytes that are not WAV).
    static SoundClipPtr LoadClip(const std::string& name);

    // `name` when the saved clip list `list` does not hold it yet, else the
    // name with "=2", "=3", … put before its ".wav" (at its end when it has
    // none): the first such name that the list does not hold. A second save
    // under one name would otherwise overwrite the first recording.
    static std::string UniqueClipName(const std::string& name, std::string_view list);

    // The clip byte text of `bytes`.
    static std::string ClipByteText(std::span<const std::uint8_t> bytes);
    // The bytes of a clip byte text: every element "item" anywhere in the
    // document, in document order, read as a decimal integer (XML white
    // space around it allowed) of which the low 8 bits are kept. nullopt
    // when the text is not XML or an item is not a number.
    static std::optional<std::vector<std::uint8_t>> ClipTextBytes(std::string_view text);
    // The same for a text stored in pieces, read one piece after the other.
    static std::optional<std::vector<std::uint8_t>> ClipTextBytes(std::span<const std::string_view> pieces);
    // The same by a full XML parse alone, without the fast path.
    static std::optional<std::vector<std::uint8_t>> ClipTextBytesByParse(std::string_view text);

private:
    // SaveClip, under a unique name when `unique` is set; `name` becomes the
    // name used.
    static bool Save(const SoundClipPtr& clip, std::string& name, bool unique);
    static bool SaveByte(std::span<const std::uint8_t> byteArray, const std::string& key);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& key);
    // `word` with every run of white space made one space: the one-line
    // form of a rendered document, which ClipByteText writes directly.
    static std::string AllStringToOneLine(const std::string& word);
};

}  // namespace zembrio
