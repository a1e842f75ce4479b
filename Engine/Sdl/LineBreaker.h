#pragma once
// Where a text may wrap, by the Unicode line-breaking rules with the
// language's own tailoring (ICU's line break iterator).
//
// Each position between code points gets a rank: a wrap goes to the best
// rank that lets the line fit. Japanese wraps first between phrases where
// the next phrase starts a word (after punctuation, or with a kanji or
// katakana after kana), then at ICU's other phrase breaks, which its
// dictionary also puts inside words ("の|ぞいて", "会い|たかった"), then
// wherever its strict rules allow (never before a small kana, a prolonged
// sound mark, "。", "、" or a closing mark); every language may, as a last
// resort for a word wider than the line, wrap between characters (never
// inside one character's cluster of code points).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace zembrio {

class LineBreaker {
public:
    enum Rank : std::uint8_t {
        Never = 0,      // inside a character
        Word = 1,       // a break the language's rules allow
        Phrase = 2,     // Japanese only: a phrase break that may fall inside a word
        Strict = 3,     // Japanese only: inside a phrase, where strict rules allow
        Character = 4,  // between characters of a word, a last resort
    };

    LineBreaker();
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    // Ranks for the positions before each code point of `text` (one
    // paragraph, without newlines): ranks[i] is the break before text[i];
    // ranks[0] is Never. `language` is a locale code such as "ja" or "en".
    std::vector<Rank> Ranks(const std::u32string& text, const std::string& language);

private:
    struct Utf16;
    icu::BreakIterator* Iterator(const std::string& locale, bool lines);
    static void Apply(icu::BreakIterator* iterator, const Utf16& text, Rank rank, std::vector<Rank>& ranks);
    static void KeepJapaneseWordsWhole(const std::u32string& text, std::vector<Rank>& ranks);

    std::map<std::string, std::unique_ptr<icu::BreakIterator>> _iterators;
    bool _logged = false;
};

}  // namespace zembrio
