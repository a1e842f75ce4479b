/*
 * Keeps the process-wide list of component types and decodes the JSON values of a scene file into
 * their fields. A decoder checks the kind of its value first and throws FieldError on a mismatch.
 * Event decoding also looks up registered types: it turns each object id and handler name into
 * pointers to a live component and to a HandlerInfo inside a TypeInfo. Event::Invoke later calls
 * through those pointers without further lookup, so types and targets must outlive the bindings.
 */
#include "Engine/Registry.h"

#include <algorithm>
#include <cstdio>

namespace zembrio {

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// The result points into the `handlers` vector and bindings keep it, so handlers must not be added
// to a type once scenes are loaded.
const HandlerInfo* TypeInfo::FindHandler(const std::string& n) const {
    for (auto& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    // Built on first use, because the Registrar objects in other .cpp files call this during
    // static initialisation, whose order across files is not fixed.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
    // The first registration wins; the later TypeInfo is destroyed on return, and start-up goes
    // on.
    if (Find(type->name)) {
        std::fprintf(stderr, "component type %s is registered twice\n", type->name.c_str());
        return;
    }
    // Each TypeInfo has its own heap allocation, so pointers given out by Find stay valid when the
    // vector grows.
    _types.push_back(std::move(type));
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    for (auto& t : _types)
        if (t->name == name) return t.get();
    return nullptr;
}

// ------------------------------------------------------------------- Event

namespace {
void Call(const Binding& b, const BindArg& arg) {
    // A binding without a target or handler is skipped, and the rest still run.
    if (b.target && b.handler) b.handler->call(*b.target, arg);
}
}  // namespace

void Event::Invoke(bool state) const {
    // With passesState the control's state replaces the stored argument. Invoke() without a state
    // passes false, so a bool handler bound that way to a click receives false.
    for (const Binding& b : bindings) Call(b, b.passesState ? BindArg{state} : b.arg);
}

void FieldCopy<Event>::Copy(Event& to, const Event& from, const LinkMap& links) {
    // The handler pointer is right as copied, since it belongs to the type and not to one
    // instance. The target and a component argument must be mapped, or the copy would act on the
    // prefab.
    to.bindings = from.bindings;
    for (Binding& b : to.bindings) {
        b.target = links.Map(b.target);
        if (auto* c = std::get_if<Component*>(&b.arg)) *c = links.Map(*c);
    }
}

// ----------------------------------------------------------------- codecs

namespace {
std::string Kind(const Json& v) { return v.type_name(); }

// Takes whole numbers too, so 2 in the file reads as 2.0f.
float Number(const Json& v) {
    if (!v.is_number()) throw FieldError("expected a number, found " + Kind(v));
    return v.get<float>();
}
}  // namespace

void FieldCodec<int>::Load(int& out, const Json& v, LoadContext&) {
    // A number written with a decimal point is refused, even 3.0.
    if (!v.is_number_integer()) throw FieldError("expected a whole number, found " + Kind(v));
    out = v.get<int>();
}

void FieldCodec<float>::Load(float& out, const Json& v, LoadContext&) { out = Number(v); }

void FieldCodec<bool>::Load(bool& out, const Json& v, LoadContext&) {
    if (!v.is_boolean()) throw FieldError("expected true or false, found " + Kind(v));
    out = v.get<bool>();
}

void FieldCodec<std::string>::Load(std::string& out, const Json& v, LoadContext&) {
    if (!v.is_string()) throw FieldError("expected a text, found " + Kind(v));
    out = v.get<std::string>();
}

void FieldCodec<Vec2>::Load(Vec2& out, const Json& v, LoadContext&) {
    if (!v.is_array() || v.size() != 2) throw FieldError("expected [x, y]");
    out = {Number(v[0]), Number(v[1])};
}

void FieldCodec<Vec3>::Load(Vec3& out, const Json& v, LoadContext&) {
    if (!v.is_array() || v.size() != 3) throw FieldError("expected [x, y, z]");
    out = {Number(v[0]), Number(v[1]), Number(v[2])};
}

void FieldCodec<Color>::Load(Color& out, const Json& v, LoadContext&) {
    if (!v.is_string()) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    const std::string s = v.get<std::string>();
    // Reads two digits from position i, so the length check below has to run before the first
    // call.
    auto hex = [&](std::size_t i) -> std::uint8_t {
        auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw FieldError("bad colour '" + s + "'");
        };
        // For example "1f" gives 1 * 16 + 15 = 31.
        return static_cast<std::uint8_t>(digit(s[i]) * 16 + digit(s[i + 1]));
    };
    // Seven characters are '#' and three pairs, nine add alpha: "#ff8000" gives 255, 128, 0 and
    // alpha 255.
    if (s.size() != 7 && s.size() != 9) throw FieldError("bad colour '" + s + "'");
    if (s[0] != '#') throw FieldError("bad colour '" + s + "'");
    out.r = hex(1);
    out.g = hex(3);
    out.b = hex(5);
    out.a = s.size() == 9 ? hex(7) : 255;
}

void FieldCodec<Sprite>::Load(Sprite& out, const Json& v, LoadContext&) {
    if (!v.is_string()) throw FieldError("expected a picture name, found " + Kind(v));
    out.name = v.get<std::string>();
}

void FieldCodec<SoundClipPtr>::Load(SoundClipPtr& out, const Json& v, LoadContext& ctx) {
    if (!v.is_string()) throw FieldError("expected a sound file name, found " + Kind(v));
    out = ctx.LoadSound(v.get<std::string>());
}

std::string ExpectId(const Json& v) {
    if (!v.is_string()) throw FieldError("expected the id of an object, found " + Kind(v));
    return v.get<std::string>();
}

void FieldCodec<SceneObject*>::Load(SceneObject*& out, const Json& v, LoadContext& ctx) {
    // ResolveId gives a reference or throws, so a loaded link is not null; a JSON null already
    // fails in ExpectId.
    out = &ctx.ResolveId(ExpectId(v));
}

namespace {
// The alternative stored must match h.arg exactly, because HandlerArg::Get reads it with std::get,
// which throws on another one. Hence 2 for a Float handler is converted to float here.
BindArg DecodeArg(const HandlerInfo& h, const Json& v, LoadContext& ctx) {
    switch (h.arg) {
        case ArgKind::None: throw FieldError("handler " + h.name + " takes no argument");
        case ArgKind::Int:
            if (!v.is_number_integer()) throw FieldError("handler " + h.name + " takes a whole number");
            return v.get<int>();
        case ArgKind::Float:
            if (!v.is_number()) throw FieldError("handler " + h.name + " takes a number");
            return v.get<float>();
        case ArgKind::Bool:
            if (!v.is_boolean()) throw FieldError("handler " + h.name + " takes true or false");
            return v.get<bool>();
        case ArgKind::String:
            if (!v.is_string()) throw FieldError("handler " + h.name + " takes a text");
            return v.get<std::string>();
        case ArgKind::Component: {
            SceneObject& o = ctx.ResolveId(ExpectId(v));
            Component* c = h.componentOn(o);
            if (!c) throw FieldError("handler " + h.name + ": object '" + o.Path() + "' has no component of the argument's type");
            return c;
        }
    }
    return {};
}
}  // namespace

void FieldCodec<Event>::Load(Event& out, const Json& v, LoadContext& ctx) {
    if (!v.is_array()) throw FieldError("expected a list of bindings");
    out.bindings.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& b = v[i];
        const std::string where = "binding " + std::to_string(i) + ": ";
        if (!b.is_object()) throw FieldError(where + "expected {\"target\": ID, \"handler\": NAME}");
        // Unknown keys are errors, so a misspelt "arg" is reported instead of being dropped.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "handler" && it.key() != "arg" && it.key() != "component")
                throw FieldError(where + "unknown key '" + it.key() + "'");
        if (!b.contains("target") || !b.contains("handler") || !b["handler"].is_string())
            throw FieldError(where + "needs \"target\" and \"handler\"");
        SceneObject& target = ctx.ResolveId(ExpectId(b["target"]));
        const std::string handlerName = b["handler"].get<std::string>();
        std::string wantedType;
        if (b.contains("component")) {
            if (!b["component"].is_string()) throw FieldError(where + "\"component\" must be a type name");
            wantedType = b["component"].get<std::string>();
        }
        Binding binding;
        // Counts matches so that an ambiguous name is refused: two components that both have the
        // handler give 2, unless "component" narrows them to one. Two components of the same type
        // stay ambiguous.
        int found = 0;
        for (auto& c : target.Components()) {
            const TypeInfo* t = c->Type();
            if (!t || (!wantedType.empty() && t->name != wantedType)) continue;
            if (const HandlerInfo* h = t->FindHandler(handlerName)) {
                binding.target = c.get();
                binding.handler = h;
                ++found;
            }
        }
        if (found == 0)
            throw FieldError(where + "no component of '" + target.Path() + "' has a handler '" + handlerName + "'");
        if (found > 1)
            throw FieldError(where + "several components of '" + target.Path() + "' have a handler '" + handlerName +
                             "'; name one with \"component\"");
        if (b.contains("arg")) {
            binding.arg = DecodeArg(*binding.handler, b["arg"], ctx);
        } else if (binding.handler->arg == ArgKind::Bool) {
            // No fixed argument: Invoke supplies the state at call time. Other kinds have no such
            // source, so leaving out "arg" is an error for them.
            binding.passesState = true;
        } else if (binding.handler->arg != ArgKind::None) {
            throw FieldError(where + "handler " + handlerName + " needs an \"arg\"");
        }
        out.bindings.push_back(binding);
    }
}

}  // namespace zembrio
