#pragma once
// The system around the app: links, the running platform, the debug log and
// the Android bridge to the system's own classes.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zembrio {

enum class RuntimePlatform { Android, IPhone, Other };

// An object or class on the far side of the Android bridge.
struct BridgeObject {
    std::string className;
    int handle = 0;
};
using BridgeRef = std::shared_ptr<BridgeObject>;
using BridgeValue = std::variant<std::monostate, std::string, BridgeRef>;

// Calls into the system's classes; every call gives nullopt when it fails.
class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    virtual std::optional<BridgeRef> FindClass(const std::string& className) = 0;
    virtual std::optional<BridgeRef> NewObject(const std::string& className,
                                               const std::vector<BridgeValue>& args) = 0;
    virtual std::optional<BridgeValue> GetStaticField(const BridgeRef& cls, const std::string& field) = 0;
    virtual std::optional<BridgeValue> Call(const BridgeRef& object, const std::string& method,
                                            const std::vector<BridgeValue>& args) = 0;
    virtual std::optional<BridgeValue> CallStatic(const BridgeRef& cls, const std::string& method,
                                                  const std::vector<BridgeValue>& args) = 0;
    virtual std::optional<BridgeRef> CurrentActivity() = 0;
};

class SystemServices {
public:
    virtual ~SystemServices() = default;
    // Hands the link to the system's handler as it is; no shell is involved.
    virtual void OpenURL(const std::string& url) = 0;
    virtual RuntimePlatform Platform() = 0;
    virtual void Log(const std::string& line) = 0;
    // nullptr where the platform has no bridge (every desktop).
    virtual AndroidBridge* Bridge() = 0;
    // The user's language code ("en", "ru", ...), "" when unknown.
    virtual std::string SystemLanguage() = 0;
};

// A bridge that answers every call and records it, for the headless
// backend. A call can be made to fail by its position in the record.
class RecordingBridge : public AndroidBridge {
public:
    struct CallRecord {
        std::string what;  // "FindClass", "NewObject", "GetStaticField", "Call", "CallStatic", "CurrentActivity"
        std::string target;
        std::string name;
        std::vector<std::string> args;  // strings as they are, objects as "<class>"
    };
    std::vector<CallRecord> calls;
    int failAtCall = -1;  // the index in `calls` of a call that fails

    std::optional<BridgeRef> FindClass(const std::string& className) override;
    std::optional<BridgeRef> NewObject(const std::string& className, const std::vector<BridgeValue>& args) override;
    std::optional<BridgeValue> GetStaticField(const BridgeRef& cls, const std::string& field) override;
    std::optional<BridgeValue> Call(const BridgeRef& object, const std::string& method,
                                    const std::vector<BridgeValue>& args) override;
    std::optional<BridgeValue> CallStatic(const BridgeRef& cls, const std::string& method,
                                          const std::vector<BridgeValue>& args) override;
    std::optional<BridgeRef> CurrentActivity() override;

private:
    bool Record(CallRecord r);
    BridgeRef Make(const std::string& className);
    int _next = 1;
};

// System services that record links and log lines; the platform is
// settable, and Android has the recording bridge.
class RecordingSystem : public SystemServices {
public:
    std::vector<std::string> links;
    std::vector<std::string> logs;
    RuntimePlatform platform = RuntimePlatform::Other;
    std::string language = "en";
    RecordingBridge bridge;
    bool echoLog = false;  // also write log lines to standard error

    void OpenURL(const std::string& url) override { links.push_back(url); }
    RuntimePlatform Platform() override { return platform; }
    void Log(const std::string& line) override;
    AndroidBridge* Bridge() override { return platform == RuntimePlatform::Android ? &bridge : nullptr; }
    std::string SystemLanguage() override { return language; }
};

}  // namespace zembrio
