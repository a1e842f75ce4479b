/*
 * Turns clips into the stored text and back by plain, slow means that the benchmarks compare
 * against. ClipToText and TextToClip work on a whole pugixml document, while StoreToClip feeds the
 * pieces in order to one FormReader, whose state carries over from piece to piece. Both ways of
 * loading gather WAV bytes and leave the rest to wav::Decode. TextToClip takes any document
 * pugixml can parse, but FormReader refuses the first character that departs from the exact form.
 */
#include "Bench/ReferenceClipStore.h"

#include <pugixml.hpp>

#include <regex>
#include <sstream>
#include <vector>

#include "Engine/Wav.h"

namespace zembrio::reference {

std::string ClipToText(const SoundClip& clip) {
    const std::vector<std::uint8_t> bytes = wav::Encode(clip);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    for (std::uint8_t b : bytes) {
        root.append_child("item").append_child(pugi::node_pcdata).set_value(std::to_string(b).c_str());
    }
    std::ostringstream rendered;
    document.save(rendered, "\t", pugi::format_indent | pugi::format_no_declaration);
    // For a single byte 7 the rendering is "<root>", a line break, a tab, "<item>7</item>", a line
    // break, "</root>" and a line break. Each run of white space becomes one space, giving "<root>
    // <item>7</item> </root> ".
    std::string text = std::regex_replace(rendered.str(), std::regex("\\s+"), " ");
    // The renderer ends its last line with a line break, which is no part
    // of the stored form.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

SoundClipPtr TextToClip(const std::string& text, const std::string& name) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) return nullptr;
    std::vector<std::uint8_t> bytes;
    for (const pugi::xpath_node& item : document.select_nodes("//item")) {
        bytes.push_back(static_cast<std::uint8_t>(item.node().text().as_int() & 0xFF));
    }
    return wav::Decode(bytes, name);
}

namespace {

// The stored form, one character at a time: "<root>", then " <item>N</item>"
// for every byte, then " </root>".
class FormReader {
public:
    // Returns false at the first wrong character. True means only that the text fits so far, so a
    // piece may end in the middle of a tag or number; Done tells whether the closing tag was
    // reached.
    bool Read(std::string_view text) {
        for (const char c : text) {
            switch (_state) {
            case State::Literal:
                if (c != _literal[_at]) return false;
                if (++_at == _literal.size()) _state = _then;
                break;
            case State::Branch:  // after " <": an item or the closing tag
                if (c == 'i') {
                    Expect("tem>", State::Digits);
                } else if (c == '/') {
                    Expect("root>", State::End);
                } else {
                    return false;
                }
                _value = 0;
                _digits = 0;
                break;
            case State::Digits:
                // Three digits at most, so the value can't overflow.
                if (c >= '0' && c <= '9' && _digits < 3) {
                    _value = _value * 10 + static_cast<unsigned>(c - '0');
                    ++_digits;
                } else if (c == '<' && _digits > 0) {
                    bytes.push_back(static_cast<std::uint8_t>(_value));
                    Expect("/item> <", State::Branch);
                } else {
                    return false;
                }
                break;
            case State::End:
                return false;
            }
        }
        return true;
    }
    bool Done() const { return _state == State::End; }

    std::vector<std::uint8_t> bytes;

private:
    enum class State { Literal, Branch, Digits, End };
    void Expect(std::string_view literal, State then) {
        // Only a view is kept, possibly until the next piece, so callers must pass string
        // literals.
        _literal = literal;
        _at = 0;
        _state = State::Literal;
        _then = then;
    }
    std::string_view _literal = "<root> <";
    std::size_t _at = 0;
    State _state = State::Literal;
    State _then = State::Branch;
    unsigned _value = 0;
    int _digits = 0;
};

}  // namespace

SoundClipPtr StoreToClip(PreferenceStore& store, const std::string& name) {
    const std::int64_t pieces = store.GetInt(name + "size");
    if (pieces <= 0) return nullptr;
    FormReader reader;
    for (std::int64_t i = 0; i < pieces; ++i) {
        const std::string key = name + std::to_string(i);
        if (!store.HasKey(key) || !reader.Read(store.GetString(key))) return nullptr;
    }
    if (!reader.Done()) return nullptr;
    return wav::Decode(reader.bytes, name);
}

}  // namespace zembrio::reference
