/*
 * Stands in for the Android bridge by writing down each call and giving a made-up answer. Every
 * bridge method first passes through Record, which stores the call and decides whether it fails;
 * only a call that passes gets an answer, with new objects coming from Make. The full sequence a
 * caller made, a failed call included, can then be read from `calls` in order.
 */
#include "Engine/System.h"

#include <cstdio>

#include "Engine/Audio.h"

namespace zembrio {

void RecordingSystem::Log(const std::string& line) {
    logs.push_back(line);
    if (echoLog) std::fprintf(stderr, "%s\n", line.c_str());
}

namespace {
std::string Describe(const BridgeValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    // A null reference gets its own text, because className cannot be read through it.
    if (auto* r = std::get_if<BridgeRef>(&v)) return *r ? "<" + (*r)->className + ">" : "<null>";
    return "<none>";
}

std::vector<std::string> DescribeAll(const std::vector<BridgeValue>& args) {
    std::vector<std::string> out;
    for (auto& a : args) out.push_back(Describe(a));
    return out;
}
}  // namespace

bool RecordingBridge::Record(CallRecord r) {
    calls.push_back(std::move(r));
    // The call is already stored, so its index is the size minus 1 and a failing call stays in the
    // record. With failAtCall 2 the third call fails; -1 matches no index.
    return failAtCall != static_cast<int>(calls.size()) - 1;
}

BridgeRef RecordingBridge::Make(const std::string& className) {
    auto ref = std::make_shared<BridgeObject>();
    ref->className = className;
    // Handles count up from 1 across all classes; a call that fails returns before this and uses
    // none.
    ref->handle = _next++;
    return ref;
}

std::optional<BridgeRef> RecordingBridge::FindClass(const std::string& className) {
    if (!Record({"FindClass", className, "", {}})) return std::nullopt;
    return Make(className);
}

std::optional<BridgeRef> RecordingBridge::NewObject(const std::string& className,
                                                    const std::vector<BridgeValue>& args) {
    if (!Record({"NewObject", className, "", DescribeAll(args)})) return std::nullopt;
    return Make(className);
}

std::optional<BridgeValue> RecordingBridge::GetStaticField(const BridgeRef& cls, const std::string& field) {
    if (!Record({"GetStaticField", cls ? cls->className : "", field, {}})) return std::nullopt;
    // The system's constants are texts; the record shows them by name.
    return BridgeValue{(cls ? cls->className : std::string()) + "." + field};
}

std::optional<BridgeValue> RecordingBridge::Call(const BridgeRef& object, const std::string& method,
                                                 const std::vector<BridgeValue>& args) {
    if (!Record({"Call", object ? object->className : "", method, DescribeAll(args)})) return std::nullopt;
    if (method == "setAction" || method == "setType" || method == "putExtra")
        return BridgeValue{object};  // these return the intent itself
    // An empty value inside the optional means success without a result, while nullopt means
    // failure.
    return BridgeValue{};
}

std::optional<BridgeValue> RecordingBridge::CallStatic(const BridgeRef& cls, const std::string& method,
                                                       const std::vector<BridgeValue>& args) {
    if (!Record({"CallStatic", cls ? cls->className : "", method, DescribeAll(args)})) return std::nullopt;
    if (method == "createChooser") return BridgeValue{Make("android.content.Intent")};
    return BridgeValue{};
}

std::optional<BridgeRef> RecordingBridge::CurrentActivity() {
    if (!Record({"CurrentActivity", "", "", {}})) return std::nullopt;
    return Make("android.app.Activity");
}

}  // namespace zembrio
