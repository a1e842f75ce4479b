#include "Engine/Sdl/LineBreaker.h"

#include <cstdio>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace zembrio {

LineBreaker::LineBreaker() = default;
LineBreaker::~LineBreaker() = default;

icu::BreakIterator* LineBreaker::Iterator(const std::string& locale, bool lines) {
    const std::string key = (lines ? "line:" : "char:") + locale;
    auto it = _iterators.find(key);
    if (it != _iterators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.c_str());
    std::unique_ptr<icu::BreakIterator> iterator(lines ? icu::BreakIterator::createLineInstance(where, status)
                                                       : icu::BreakIterator::createCharacterInstance(where, status));
    if (U_FAILURE(status)) {
        if (!_logged)
            std::fprintf(stderr, "zembrio: BreakIterator for \"%s\" failed: %s; lines wrap by fewer rules\n",
                         locale.c_str(), u_errorName(status));
        _logged = true;
        iterator.reset();
    }
    return _iterators.emplace(key, std::move(iterator)).first->second.get();
}

// A paragraph as ICU reads it, and the code point each UTF-16 offset
// starts (-1 inside a surrogate pair).
struct LineBreaker::Utf16 {
    explicit Utf16(const std::u32string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::int32_t before = units.length();
            units.append(static_cast<UChar32>(text[i]));
            index.resize(static_cast<std::size_t>(units.length()) + 1, -1);
            index[static_cast<std::size_t>(before)] = static_cast<std::int32_t>(i);
        }
        index.resize(static_cast<std::size_t>(units.length()) + 1, -1);
    }
    icu::UnicodeString units;
    std::vector<std::int32_t> index;
};

// Marks the iterator's boundaries in `text` with `rank` where a better one
// is not already there.
void LineBreaker::Apply(icu::BreakIterator* iterator, const Utf16& text, Rank rank, std::vector<Rank>& ranks) {
    if (!iterator) return;
    iterator->setText(text.units);
    for (std::int32_t at = iterator->next(); at != icu::BreakIterator::DONE && at < text.units.length();
         at = iterator->next()) {
        const std::int32_t cp = text.index[static_cast<std::size_t>(at)];
        if (cp <= 0) continue;
        Rank& r = ranks[static_cast<std::size_t>(cp)];
        if (r == Never || r > rank) r = rank;
    }
}

namespace {

enum class Kind { Hiragana, Katakana, Kanji, Other };

Kind KindOf(char32_t c) {
    if (c >= 0x3041 && c <= 0x309F) return Kind::Hiragana;
    if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return Kind::Katakana;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005)
        return Kind::Kanji;
    return Kind::Other;
}

}  // namespace

// A phrase break between two letters starts a new word when kana is
// followed by a kanji or katakana; a break before hiragana (an ending or a
// particle) or inside a run of kanji or of katakana may split a word, so it
// is used only where no such start fits.
void LineBreaker::KeepJapaneseWordsWhole(const std::u32string& text, std::vector<Rank>& ranks) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (ranks[i] != Word) continue;
        const Kind before = KindOf(text[i - 1]), after = KindOf(text[i]);
        if (before == Kind::Other || after == Kind::Other) continue;
        if (after == Kind::Hiragana || before == after) ranks[i] = Phrase;
    }
}

std::vector<LineBreaker::Rank> LineBreaker::Ranks(const std::u32string& text, const std::string& language) {
    std::vector<Rank> ranks(text.size(), Never);
    if (text.size() < 2) return ranks;
    const Utf16 units(text);
    if (language == "ja") {
        // Phrases keep words whole; the strict rules keep small kana and
        // closing marks off a line's start even inside an overlong phrase.
        Apply(Iterator("ja@lb=strict;lw=phrase", true), units, Word, ranks);
        KeepJapaneseWordsWhole(text, ranks);
        Apply(Iterator("ja@lb=strict", true), units, Strict, ranks);
    } else {
        Apply(Iterator(language, true), units, Word, ranks);
    }
    Apply(Iterator(language, false), units, Character, ranks);
    return ranks;
}

}  // namespace zembrio
