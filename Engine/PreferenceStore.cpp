#include "Engine/PreferenceStore.h"

#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace zembrio {

namespace {

// Keeps values in a hash map. A batch records, for each key it touches, the
// value the key held before its first write in the batch, so a rollback puts
// those back without copying the whole map.
class MemoryStore final : public PreferenceStore {
public:
    std::int64_t GetInt(const std::string& key) override {
        auto it = _values.find(key);
        if (it == _values.end()) return 0;
        const auto* v = std::get_if<std::int64_t>(&it->second);
        return v ? *v : 0;
    }

    std::string GetString(const std::string& key) override {
        auto it = _values.find(key);
        if (it == _values.end()) return {};
        const auto* v = std::get_if<std::string>(&it->second);
        return v ? *v : std::string();
    }

    bool HasKey(const std::string& key) override { return _values.contains(key); }

    bool SetInt(const std::string& key, std::int64_t value) override {
        Write(key, Value(value));
        return true;
    }

    bool SetString(const std::string& key, const std::string& value) override {
        Write(key, Value(value));
        return true;
    }

    bool BeginBatch() override {
        if (_inBatch) return false;
        _inBatch = true;
        _undo.clear();
        return true;
    }

    bool CommitBatch() override {
        if (!_inBatch) return false;
        _inBatch = false;
        _undo.clear();
        return true;
    }

    void RollbackBatch() override {
        if (!_inBatch) return;
        // Newest first, so a key written twice ends at its value before the batch.
        for (auto it = _undo.rbegin(); it != _undo.rend(); ++it) {
            if (it->before) {
                _values[it->key] = std::move(*it->before);
            } else {
                _values.erase(it->key);
            }
        }
        _undo.clear();
        _inBatch = false;
    }

    std::string LastError() const override { return {}; }
    std::string ReadError() const override { return {}; }

private:
    using Value = std::variant<std::int64_t, std::string>;

    struct Undo {
        std::string key;
        std::optional<Value> before;
    };

    void Write(const std::string& key, Value value) {
        auto it = _values.find(key);
        if (_inBatch) {
            Undo undo{key, std::nullopt};
            if (it != _values.end()) undo.before = std::move(it->second);
            _undo.push_back(std::move(undo));
        }
        if (it != _values.end()) {
            it->second = std::move(value);
        } else {
            _values.emplace(key, std::move(value));
        }
    }

    std::unordered_map<std::string, Value> _values;
    bool _inBatch = false;
    std::vector<Undo> _undo;
};

}  // namespace

std::unique_ptr<PreferenceStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace zembrio
