#include "Assets/Scripts/SoundHistory.h"

#include <charconv>
#include <string_view>
#include <unordered_set>

#include "Assets/Scripts/AudioClipHelper.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/SoundHistoryItem.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Registry.h"
#include "Engine/Runtime.h"

namespace zembrio {

namespace {

constexpr std::string_view kWav = AudioClipHelper::kClipNameEnding;

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string WithoutWav(std::string_view text) {
    std::string out;
    for (std::size_t at; (at = text.find(kWav)) != std::string_view::npos;) {
        out += text.substr(0, at);
        text.remove_prefix(at + kWav.size());
    }
    out += text;
    return out;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The mode that a name's first part reads as: a member name, letter case
// counting, or a whole number with or without a sign, blanks around either
// ignored. A part that reads as neither counts as Speak.
TranslatorMode ReadMode(std::string_view part) {
    while (!part.empty() && IsBlank(part.front())) part.remove_prefix(1);
    while (!part.empty() && IsBlank(part.back())) part.remove_suffix(1);
    if (part == "Speak") return TranslatorMode::Speak;
    if (part == "Cry") return TranslatorMode::Cry;
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    int value = 0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, value);
    if (part.empty() || part.front() == '+' || ec != std::errc() || ptr != end) return TranslatorMode::Speak;
    return static_cast<TranslatorMode>(value);
}

}  // namespace

void SoundHistory::Show() {
    Screen::Show();
    CreateItems();
}

void SoundHistory::CreateNewItem(SoundClipPtr audioClip, std::string name) {
    SceneObject* row = CreateItem(name, true, std::move(audioClip));
    row->SetSiblingIndex(0);
}

void SoundHistory::CreateItems() {
    CreateSoundHistoryItems();
    for (SoundHistoryItem* item : AllItems) item->UpdateView();
}

void SoundHistory::CreateSoundHistoryItems() {
    const std::string list = Prefs().GetString(AudioClipHelper::AllClipNamesKey);
    const std::vector<std::string_view> entries = Split(list, '|');
    // The names that have a row, kept in a set so that a walk takes time in
    // proportion to the list's length, however many rows there are.
    std::unordered_set<std::string_view> listed;
    listed.reserve(AllItems.size() + entries.size());
    for (const SoundHistoryItem* item : AllItems) listed.insert(item->FileString);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!entry->ends_with(kWav)) continue;
        if (listed.insert(*entry).second) CreateItem(std::string(*entry), false, nullptr);
    }
}

SceneObject* SoundHistory::CreateItem(const std::string& name, bool first, SoundClipPtr audioClip) {
    const std::vector<std::string_view> parts = Split(name, '=');
    // A name without "=" has no mode part: its whole text is the label.
    const bool hasMode = parts.size() > 1;
    const std::string label = WithoutWav(hasMode ? parts[1] : std::string_view(name));
    const TranslatorMode mode = hasMode ? ReadMode(parts[0]) : TranslatorMode::Speak;

    SceneObject* row = GetScene().Instantiate(*ItemTemplate, *Content);
    auto* item = row->GetComponent<SoundHistoryItem>();
    const bool speak = mode == TranslatorMode::Speak;
    item->SetData(label, speak ? SpeakImage : CryImage, speak ? BlueRectangle : YellowRectangle, name,
                  std::move(audioClip));
    if (first) {
        AllItems.insert(AllItems.begin(), item);
    } else {
        AllItems.push_back(item);
    }
    return row;
}

ZEMBRIO_COMPONENT(SoundHistory) {
    type.Link("ItemTemplate", &SoundHistory::ItemTemplate);
    type.Link("Content", &SoundHistory::Content);
    type.Link("SpeakImage", &SoundHistory::SpeakImage);
    type.Link("CryImage", &SoundHistory::CryImage);
    type.Link("BlueRectangle", &SoundHistory::BlueRectangle);
    type.Link("YellowRectangle", &SoundHistory::YellowRectangle);
}

}  // namespace zembrio
