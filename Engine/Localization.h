#pragma once
// Interface languages. Each locale is a string table, read from every
// Assets/Localization/<code>.json and <area>.<code>.json file, which hold
// {"name": "English", "strings": {"key": "text", ...}}. Selecting a
// locale re-translates every localised label at once and is remembered in
// the preference store, so the next start opens in the same language.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zembrio {

class PreferenceStore;

struct Locale {
    std::string code;
    std::string name;
    std::unordered_map<std::string, std::string> strings;
};

class Localization {
public:
    // The preference under which the chosen language is remembered.
    static constexpr const char* kSelectedLocaleKey = "zembrio.locale";

    // Reads every <code>.json of `folder`; false with `error` naming the path
    // when the folder or one of its tables is missing, unreadable or broken.
    bool LoadFolder(const std::string& folder, std::string& error);

    const std::vector<std::unique_ptr<Locale>>& AvailableLocales() const { return _locales; }
    const Locale* GetLocale(const std::string& code) const;
    const Locale* SelectedLocale() const { return _selected; }
    // nullptr, or the locale already selected, changes nothing.
    void SetSelectedLocale(const Locale* locale);

    // The remembered language; else the system's when it is available; else English.
    void SelectInitial(PreferenceStore* store, const std::string& systemLanguage);

    // The selected locale's text for `key`; English's when it has none; else the key.
    std::string Translate(const std::string& key) const;

    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

private:
    std::vector<std::unique_ptr<Locale>> _locales;
    const Locale* _selected = nullptr;
    PreferenceStore* _store = nullptr;
    std::vector<std::pair<int, std::function<void()>>> _listeners;
    int _nextListener = 1;
};

}  // namespace zembrio
