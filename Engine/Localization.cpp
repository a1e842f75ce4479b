/*
 * Loads string tables into one Locale per language code, picks the language and looks texts up in
 * it. LoadFolder has to come first, since SelectInitial can only choose among loaded locales. From
 * then on SetSelectedLocale changes the language, stores the choice and calls the listeners.
 * Translate falls back from the selected language to English and then to the key itself.
 */
#include "Engine/Localization.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "Engine/PreferenceStore.h"
#include "Engine/TextFile.h"

namespace zembrio {

// Stops at the first broken table with a message in `error`. Tables merged before it stay loaded,
// so a false result does not mean that nothing was added.
bool Localization::LoadFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        error = folder + ": cannot list the string tables: " + ec.message();
        return false;
    }
    // Without a table every label would show its bare key.
    if (files.empty()) {
        error = folder + ": no string tables (files ending in .json)";
        return false;
    }
    // Directory order is unspecified. Sorting fixes which locale is first, which SelectInitial may
    // fall back on, and which table's name wins when several of one code give one.
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        std::string text, why;
        if (!ReadTextFile(path.string(), text, why)) {
            error = "string table: " + why;
            return false;
        }
        nlohmann::json doc;
        if (!ParseJson(text, doc, why)) {
            error = path.string() + ": not valid JSON: " + why;
            return false;
        }
        if (!doc.is_object() || !doc.contains("strings") || !doc["strings"].is_object()) {
            error = path.string() + ": expected {\"name\": ..., \"strings\": {...}}";
            return false;
        }
        // "<code>.json" or "<area>.<code>.json": several tables of one code merge.
        const std::string stem = path.stem().string();
        // The code is what follows the last dot of the stem: "menu.de.json" gives "de". Without a
        // dot, rfind returns npos, adding 1 wraps to 0, and the whole stem is the code.
        const std::string code = stem.substr(stem.rfind('.') + 1);
        Locale* locale = nullptr;
        for (auto& l : _locales)
            if (l->code == code) locale = l.get();
        if (!locale) {
            // Each locale has its own allocation, so pointers to it, such as _selected, hold when
            // the vector grows.
            _locales.push_back(std::make_unique<Locale>());
            locale = _locales.back().get();
            locale->code = code;
            locale->name = code;
        }
        if (doc.contains("name") && doc["name"].is_string()) locale->name = doc["name"].get<std::string>();
        for (auto it = doc["strings"].begin(); it != doc["strings"].end(); ++it) {
            if (!it.value().is_string()) {
                error = path.string() + ": strings." + it.key() + " must be a text";
                return false;
            }
            // Tables of one code share a single set of keys, so a key may appear in only one of
            // them; otherwise the file order would quietly decide the text.
            if (locale->strings.count(it.key())) {
                error = path.string() + ": key '" + it.key() + "' is defined twice for '" + code + "'";
                return false;
            }
            locale->strings[it.key()] = it.value().get<std::string>();
        }
    }
    return true;
}

const Locale* Localization::GetLocale(const std::string& code) const {
    for (auto& l : _locales)
        if (l->code == code) return l.get();
    return nullptr;
}

void Localization::SetSelectedLocale(const Locale* locale) {
    // Choosing the current language again neither writes to the store nor calls the listeners.
    if (!locale || locale == _selected) return;
    _selected = locale;
    if (_store) _store->SetString(kSelectedLocaleKey, locale->code);
    // Runs over a copy, so a listener may add or remove listeners while being called. One removed
    // during the round is still called in it. The new language is already set, so Translate
    // answers in it.
    const auto listeners = _listeners;
    for (auto& [id, listener] : listeners) listener();
}

// The order is the stored choice, the system language, English, then the first loaded locale.
// Listeners are not called, and with no locale loaded the selection stays null and Translate
// returns English or the key.
void Localization::SelectInitial(PreferenceStore* store, const std::string& systemLanguage) {
    _store = nullptr;  // choosing the start language is not a user's choice to remember
    const Locale* pick = nullptr;
    if (store) pick = GetLocale(store->GetString(kSelectedLocaleKey));
    // Only the first two letters count, so "de_AT" finds "de".
    if (!pick) pick = GetLocale(systemLanguage.substr(0, 2));
    if (!pick) pick = GetLocale("en");
    if (!pick && !_locales.empty()) pick = _locales.front().get();
    _selected = pick;
    _store = store;
}

std::string Localization::Translate(const std::string& key) const {
    if (_selected) {
        auto it = _selected->strings.find(key);
        if (it != _selected->strings.end()) return it->second;
    }
    if (const Locale* en = GetLocale("en")) {
        auto it = en->strings.find(key);
        if (it != en->strings.end()) return it->second;
    }
    return key;
}

int Localization::AddListener(std::function<void()> listener) {
    // Ids count up and are not handed out again, so removing with an old id cannot hit a newer
    // listener.
    const int id = _nextListener++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Localization::RemoveListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](auto& p) { return p.first == id; }),
                     _listeners.end());
}

}  // namespace zembrio
