#include "Assets/Scripts/AudioClipHelper.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_set>

#include "Engine/PreferenceStore.h"
#include "Engine/Runtime.h"
#include "Engine/Wav.h"

namespace zembrio {

namespace {

constexpr std::string_view kOpen = "<root>";
constexpr std::string_view kClose = " </root>";
constexpr std::string_view kItemOpen = " <item>";
constexpr std::string_view kItemClose = "</item>";
constexpr std::string_view kWav = AudioClipHelper::kClipNameEnding;

// " <item>N</item>" for every byte value, in fixed slots so that the writer
// copies a whole slot and moves on by the form's real length.
struct ItemForms {
    static constexpr std::size_t kSlot = 24;
    std::array<std::array<char, kSlot>, 256> text{};
    std::array<std::uint8_t, 256> size{};

    constexpr ItemForms() {
        for (int b = 0; b < 256; ++b) {
            auto& t = text[b];
            std::size_t n = 0;
            for (char c : kItemOpen) t[n++] = c;
            if (b >= 100) t[n++] = static_cast<char>('0' + b / 100);
            if (b >= 10) t[n++] = static_cast<char>('0' + b / 10 % 10);
            t[n++] = static_cast<char>('0' + b % 10);
            for (char c : kItemClose) t[n++] = c;
            size[b] = static_cast<std::uint8_t>(n);
        }
    }
};
constexpr ItemForms kForms;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An item's content as a decimal integer of 32 bits, with an optional sign
// and XML white space around it; its low 8 bits.
std::optional<std::uint8_t> ReadItemValue(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    if (s.empty() || (plus && s.front() == '-')) return std::nullopt;
    std::int64_t value = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// The text of an element and of everything inside it, in document order.
void AppendInnerText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            AppendInnerText(child, out);
        }
    }
}

std::uint64_t Load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Seven characters as a word to compare with the first seven of a load, and
// the mask that keeps those; built from bytes, so any byte order works.
struct Word7 {
    std::uint64_t text = 0;
    std::uint64_t mask = 0;
    explicit Word7(std::string_view seven) {
        char t[8] = {};
        char m[8] = {};
        for (std::size_t i = 0; i < 7; ++i) {
            t[i] = seven[i];
            m[i] = static_cast<char>(0xFF);
        }
        std::memcpy(&text, t, sizeof text);
        std::memcpy(&mask, m, sizeof mask);
    }
    bool At(const char* p) const { return (Load8(p) & mask) == text; }
};

// The longest item of the stored form: " <item>255</item>".
constexpr std::size_t kLongestItem = 17;

// Reads the whole items of the stored form at the front of `text` into
// `out` and gives how many characters they take. It stops where the first
// thing that is no whole item begins: the closing tag, an item that the end
// of `text` cuts off, or text of another form.
std::size_t ReadItems(std::string_view text, std::uint8_t*& out) {
    static const Word7 itemOpen(kItemOpen);
    static const Word7 itemClose(kItemClose);
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    // An item takes at most 17 characters and the closing tag 8 follow it,
    // so while 25 are left every load below stays inside the text.
    while (end - p >= 25 && itemOpen.At(p)) {
        const char* digits = p + kItemOpen.size();
        unsigned value = static_cast<unsigned char>(digits[0]) - '0';
        if (value > 9) break;
        int count = 1;
        if (const unsigned d = static_cast<unsigned char>(digits[1]) - '0'; d <= 9) {
            value = value * 10 + d;
            count = 2;
            if (const unsigned e = static_cast<unsigned char>(digits[2]) - '0'; e <= 9) {
                value = value * 10 + e;
                count = 3;
            }
        }
        if (!itemClose.At(digits + count)) break;
        *out++ = static_cast<std::uint8_t>(value);
        p = digits + count + kItemClose.size();
    }
    // The last items, with bounds checks.
    while (static_cast<std::size_t>(end - p) >= kItemOpen.size() &&
           std::string_view(p, kItemOpen.size()) == kItemOpen) {
        const char* digits = p + kItemOpen.size();
        unsigned value = 0;
        int count = 0;
        while (count < 3 && digits + count < end &&
               static_cast<unsigned>(static_cast<unsigned char>(digits[count]) - '0') < 10u) {
            value = value * 10 + static_cast<unsigned>(static_cast<unsigned char>(digits[count]) - '0');
            ++count;
        }
        const char* close = digits + count;
        if (count == 0 || static_cast<std::size_t>(end - close) < kItemClose.size() ||
            std::string_view(close, kItemClose.size()) != kItemClose) {
            break;
        }
        *out++ = static_cast<std::uint8_t>(value);
        p = close + kItemClose.size();
    }
    return static_cast<std::size_t>(p - text.data());
}

// The stored form read piece by piece, as the store gives the pieces, so
// that the whole text is never held at once. An item cut between two pieces
// is put together from the few characters around the cut. Text that leaves
// the form stops the reader; the caller then parses the whole text.
class CanonicalReader {
public:
    // False once the text has left the form.
    bool Add(std::string_view piece) {
        if (!_started) {
            if (!piece.starts_with(kOpen)) return false;
            piece.remove_prefix(kOpen.size());
            _started = true;
        }
        // Every item takes at least 15 characters.
        std::vector<std::uint8_t>& bytes = _parts.emplace_back((_cut.size() + piece.size()) / 15);
        std::uint8_t* out = bytes.data();
        if (!_cut.empty()) {
            const std::string_view borrowed = piece.substr(0, 2 * kLongestItem);
            const std::string joined = _cut + std::string(borrowed);
            const std::size_t used = ReadItems(joined, out);
            if (used < _cut.size()) {
                // No item ends in what was borrowed: a piece that short goes
                // to the cut whole; after a longer one the form is left.
                if (borrowed.size() < piece.size()) return false;
                _cut = joined;
                bytes.clear();
                return _cut.size() <= kLongestItem;
            }
            piece.remove_prefix(used - _cut.size());
        }
        const std::size_t used = ReadItems(piece, out);
        if (piece.size() - used > kLongestItem) return false;
        _cut.assign(piece.substr(used));
        bytes.resize(static_cast<std::size_t>(out - bytes.data()));
        return true;
    }

    // The bytes, when the text ended with the closing tag; the reader is
    // spent afterwards.
    std::optional<std::vector<std::uint8_t>> Finish() {
        if (!_started || _cut != kClose) return std::nullopt;
        if (_parts.size() == 1) return std::move(_parts.front());
        std::size_t size = 0;
        for (const auto& part : _parts) size += part.size();
        std::vector<std::uint8_t> bytes;
        bytes.reserve(size);
        for (auto& part : _parts) {
            bytes.insert(bytes.end(), part.begin(), part.end());
            part = {};  // freed at once, so the bytes are held about once
        }
        return bytes;
    }

private:
    bool _started = false;
    // The end of the last piece that is no whole item: the start of an item
    // that the cut splits, or the closing tag.
    std::string _cut;
    std::vector<std::vector<std::uint8_t>> _parts;  // the bytes of each piece
};

// The bytes of a clip byte text that comes in `count` pieces, each asked
// for in turn; nullopt also when a piece is not there. The app's own form is
// read piece by piece as it comes, so that only one piece of text is held;
// any other document is joined and parsed whole.
using PieceSource = std::function<std::optional<std::string>(std::int64_t index)>;

std::optional<std::vector<std::uint8_t>> PiecesBytes(std::int64_t count, const PieceSource& piece) {
    {
        CanonicalReader reader;
        bool canonical = true;
        for (std::int64_t i = 0; i < count && canonical; ++i) {
            const auto text = piece(i);
            if (!text) return std::nullopt;
            canonical = reader.Add(*text);
        }
        if (canonical) {
            if (auto bytes = reader.Finish()) return bytes;
        }
    }
    std::string text;
    for (std::int64_t i = 0; i < count; ++i) {
        const auto next = piece(i);
        if (!next) return std::nullopt;
        text += *next;
    }
    return AudioClipHelper::ClipTextBytesByParse(text);
}

void LogRefusedSave(const std::string& name, PreferenceStore& store) {
    const std::string why = store.LastError();
    DebugLog("The recording \"" + name + "\" was not saved: " +
             (why.empty() ? std::string("the store refused the write") : why));
}

}  // namespace

std::string AudioClipHelper::ClipByteText(std::span<const std::uint8_t> bytes) {
    std::size_t length = kOpen.size() + kClose.size();
    for (std::uint8_t b : bytes) length += kForms.size[b];
    // Room for the last slot's copy to run past its form; cut off below.
    std::string text(length + ItemForms::kSlot, '\0');
    char* out = text.data();
    std::memcpy(out, kOpen.data(), kOpen.size());
    out += kOpen.size();
    for (std::uint8_t b : bytes) {
        std::memcpy(out, kForms.text[b].data(), 17);
        out += kForms.size[b];
    }
    std::memcpy(out, kClose.data(), kClose.size());
    text.resize(length);
    return text;
}

std::optional<std::vector<std::uint8_t>> AudioClipHelper::ClipTextBytes(std::string_view text) {
    CanonicalReader reader;
    if (reader.Add(text)) {
        if (auto bytes = reader.Finish()) return bytes;
    }
    return ClipTextBytesByParse(text);
}

std::optional<std::vector<std::uint8_t>> AudioClipHelper::ClipTextBytesByParse(
    std::string_view text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default,
                              pugi::encoding_utf8)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::string content;
    // An explicit walk in document order: items may nest, and every one counts.
    for (pugi::xml_node node = document.first_child(); node;) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "item") == 0) {
            content.clear();
            AppendInnerText(node, content);
            const auto value = ReadItemValue(content);
            if (!value) return std::nullopt;
            bytes.push_back(*value);
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
    return bytes;
}

std::string AudioClipHelper::AllStringToOneLine(const std::string& word) {
    std::string line;
    line.reserve(word.size());
    bool inSpace = false;
    for (char c : word) {
        // The white space of the standard library's regular expressions.
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        if (space) {
            if (!inSpace) line += ' ';
        } else {
            line += c;
        }
        inSpace = space;
    }
    return line;
}

bool AudioClipHelper::SaveByte(std::span<const std::uint8_t> byteArray, const std::string& key) {
    PreferenceStore& store = Prefs();
    const std::string text = ClipByteText(byteArray);
    const std::size_t pieces = (text.size() + kPieceSize - 1) / kPieceSize;
    if (pieces == 1) {
        // The usual case; stored without a copy of the text.
        if (!store.SetString(key + "0", text)) return false;
    } else {
        for (std::size_t i = 0; i < pieces; ++i) {
            if (!store.SetString(key + std::to_string(i), text.substr(i * kPieceSize, kPieceSize))) {
                return false;
            }
        }
    }
    return store.SetInt(key + "size", static_cast<std::int64_t>(pieces));
}

std::optional<std::vector<std::uint8_t>> AudioClipHelper::ClipTextBytes(
    std::span<const std::string_view> pieces) {
    return PiecesBytes(static_cast<std::int64_t>(pieces.size()),
                       [&](std::int64_t i) { return std::optional<std::string>(pieces[i]); });
}

std::optional<std::vector<std::uint8_t>> AudioClipHelper::LoadBytes(const std::string& key) {
    PreferenceStore& store = Prefs();
    const std::int64_t pieces = store.GetInt(key + "size");
    if (pieces <= 0) return std::nullopt;
    return PiecesBytes(pieces, [&](std::int64_t i) -> std::optional<std::string> {
        // A count that names more pieces than are stored is no recording;
        // the check also ends the walk of an absurd count at once.
        const std::string pieceKey = key + std::to_string(i);
        std::string piece = store.GetString(pieceKey);
        if (piece.empty() && !store.HasKey(pieceKey)) return std::nullopt;
        return piece;
    });
}

bool AudioClipHelper::SaveClip(const SoundClipPtr& clip, const std::string& name) {
    std::string used = name;
    return Save(clip, used, false);
}

std::optional<std::string> AudioClipHelper::SaveNewClip(const SoundClipPtr& clip, const std::string& name) {
    std::string used = name;
    if (!Save(clip, used, true)) return std::nullopt;
    return used;
}

bool AudioClipHelper::Save(const SoundClipPtr& clip, std::string& name, bool unique) {
    PreferenceStore& store = Prefs();
    if (!clip) {
        DebugLog("The recording \"" + name + "\" was not saved: there is no clip");
        return false;
    }
    const std::vector<std::uint8_t> bytes = wav::Encode(*clip);
    // The batch holds the file's write lock from here on, so the list read
    // inside it is the one the append extends.
    if (!store.BeginBatch()) {
        LogRefusedSave(name, store);
        return false;
    }
    const std::string list = store.GetString(AllClipNamesKey);
    // A list that could not be read is not extended: the append would
    // write the list without its earlier names.
    bool written = store.ReadError().empty();
    if (written && unique) name = UniqueClipName(name, list);
    // Pieces and count first, the list entry last, all in the one batch: a
    // name is listed only together with its whole recording.
    written = written && SaveByte(bytes, name) && store.SetString(AllClipNamesKey, list + name + "|");
    if (!written) {
        LogRefusedSave(name, store);
        store.RollbackBatch();
        return false;
    }
    if (!store.CommitBatch()) {
        LogRefusedSave(name, store);
        return false;
    }
    return true;
}

SoundClipPtr AudioClipHelper::LoadClip(const std::string& name) {
    const auto bytes = LoadBytes(name);
    if (!bytes) return nullptr;
    return wav::Decode(*bytes, name);
}

std::string AudioClipHelper::UniqueClipName(const std::string& name, std::string_view list) {
    std::unordered_set<std::string_view> listed;
    for (std::size_t start = 0; start < list.size();) {
        std::size_t bar = list.find('|', start);
        if (bar == std::string::npos) bar = list.size();
        listed.insert(list.substr(start, bar - start));
        start = bar + 1;
    }
    if (!listed.contains(name)) return name;
    const bool wav = std::string_view(name).ends_with(kWav);
    const std::string stem = wav ? name.substr(0, name.size() - kWav.size()) : name;
    const std::string ending = wav ? std::string(kWav) : std::string();
    for (int n = 2;; ++n) {
        std::string candidate = stem + "=" + std::to_string(n) + ending;
        if (!listed.contains(candidate)) return candidate;
    }
}

}  // namespace zembrio
