#pragma once
// Component types, their fields and handlers, for the scene-file loader.
//
// Each component type describes itself once, in its own .cpp, in the order
// of its fields and handlers:
//
//   ZEMBRIO_COMPONENT(Recorder) {
//       type.Field("timeToRecord", &Recorder::timeToRecord);
//       type.Link("audioPlayer", &Recorder::audioPlayer);   // must be set
//       type.Handler("StartRecording", &Recorder::StartRecording);
//   }
//
// Field kinds: int, float, bool, std::string, Vec2, Vec3, Color, Sprite,
// SoundClipPtr, SceneObject*, pointers to component types, Event, and
// std::vector of any of these; a new kind that can hold a link also needs a
// FieldCopy, which maps its links for prefab copies. Handlers take nothing,
// or one int, float, bool, std::string or pointer to a component type; a
// bool handler bound to a toggle without an argument receives the toggle's
// new state.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Math.h"
#include "Engine/Scene.h"
#include "Engine/SoundClip.h"
#include "Engine/Sprite.h"

namespace zembrio {

using Json = nlohmann::json;

// A broken scene file: the message names the file, the object and the field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by field decoders with what is wrong; the loader adds where.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // The object with this id (ids inside a prefab copy first); throws FieldError.
    virtual SceneObject& ResolveId(const std::string& id) = 0;
    // A sound under the asset folder's Sounds/; throws FieldError.
    virtual SoundClipPtr LoadSound(const std::string& file) = 0;
};

struct HandlerInfo;

using BindArg = std::variant<std::monostate, int, float, bool, std::string, Component*>;

// One control binding: a handler on a target component, with its argument.
struct Binding {
    Component* target = nullptr;
    const HandlerInfo* handler = nullptr;
    BindArg arg;
    bool passesState = false;  // a bool handler bound without an argument
};

// What a control raises (a click, a toggle's change): the handlers that the
// scene binds to it, in the order bound.
class Event {
public:
    void Invoke() const { Invoke(false); }
    void Invoke(bool state) const;
    std::vector<Binding> bindings;
};

// Where a prefab copy's links go: an object or component of the prefab maps
// to its counterpart in the copy, anything outside the prefab to itself.
class LinkMap {
public:
    virtual ~LinkMap() = default;
    virtual SceneObject* Map(SceneObject* object) const = 0;
    virtual Component* Map(Component* component) const = 0;
};

struct FieldInfo {
    std::string name;
    bool required = false;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    // Gives `to` the value the field has in `from` (a component of the same
    // type), with links mapped through the LinkMap.
    std::function<void(Component& to, const Component& from, const LinkMap&)> copy;
};

enum class ArgKind { None, Int, Float, Bool, String, Component };

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const BindArg&)> call;
    // For ArgKind::Component: the component of the wanted type on an object.
    std::function<Component*(SceneObject&)> componentOn;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    const FieldInfo* FindField(const std::string& n) const;
    const HandlerInfo* FindHandler(const std::string& n) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();
    void Add(std::unique_ptr<TypeInfo> type);
    const TypeInfo* Find(const std::string& name) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> _types;
};

// ---------------------------------------------------------- field decoding

template <class T, class = void> struct FieldCodec;

template <> struct FieldCodec<int> { static void Load(int& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<float> { static void Load(float& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<bool> { static void Load(bool& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<std::string> { static void Load(std::string& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<Vec2> { static void Load(Vec2& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<Vec3> { static void Load(Vec3& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<Color> { static void Load(Color& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<Sprite> { static void Load(Sprite& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<SoundClipPtr> { static void Load(SoundClipPtr& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<SceneObject*> { static void Load(SceneObject*& out, const Json& v, LoadContext&); };
template <> struct FieldCodec<Event> { static void Load(Event& out, const Json& v, LoadContext&); };

std::string ExpectId(const Json& v);

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Load(T*& out, const Json& v, LoadContext& ctx) {
        SceneObject& o = ctx.ResolveId(ExpectId(v));
        T* c = o.GetComponent<T>();
        if (!c) throw FieldError("object '" + o.Path() + "' has no component of the linked type");
        out = c;
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void Load(std::vector<T>& out, const Json& v, LoadContext& ctx) {
        if (!v.is_array()) throw FieldError("expected a list");
        out.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            T item{};
            try {
                FieldCodec<T>::Load(item, v[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
            out.push_back(std::move(item));
        }
    }
};

// ---------------------------------------------------------- field copying

// Kinds copied as they are: they hold no link into the scene.
template <class T> inline constexpr bool kPlainField = std::is_arithmetic_v<T> || std::is_enum_v<T>;
template <> inline constexpr bool kPlainField<std::string> = true;
template <> inline constexpr bool kPlainField<Vec2> = true;
template <> inline constexpr bool kPlainField<Vec3> = true;
template <> inline constexpr bool kPlainField<Color> = true;
template <> inline constexpr bool kPlainField<Sprite> = true;
template <> inline constexpr bool kPlainField<SoundClipPtr> = true;

template <class T, class = void> struct FieldCopy {
    // A kind that may hold a link needs its own FieldCopy, or a copy would
    // keep pointing into the prefab.
    static_assert(kPlainField<T>, "this field kind needs a FieldCopy that maps its links");
    static void Copy(T& to, const T& from, const LinkMap&) { to = from; }
};

template <> struct FieldCopy<SceneObject*> {
    static void Copy(SceneObject*& to, SceneObject* from, const LinkMap& links) { to = links.Map(from); }
};

template <class T>
struct FieldCopy<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Copy(T*& to, T* from, const LinkMap& links) {
        to = static_cast<T*>(links.Map(static_cast<Component*>(from)));
    }
};

template <> struct FieldCopy<Event> {
    static void Copy(Event& to, const Event& from, const LinkMap& links);
};

template <class T> struct FieldCopy<std::vector<T>> {
    static void Copy(std::vector<T>& to, const std::vector<T>& from, const LinkMap& links) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCopy<T>::Copy(to[i], from[i], links);
    }
};

// ---------------------------------------------------------------- handlers

template <class A> struct HandlerArg;
template <> struct HandlerArg<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int Get(const BindArg& a) { return std::get<int>(a); }
};
template <> struct HandlerArg<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float Get(const BindArg& a) { return std::get<float>(a); }
};
template <> struct HandlerArg<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool Get(const BindArg& a) { return std::get<bool>(a); }
};
template <> struct HandlerArg<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string Get(const BindArg& a) { return std::get<std::string>(a); }
};
template <> struct HandlerArg<const std::string&> : HandlerArg<std::string> {};
template <class T> struct HandlerArg<T*> {
    static_assert(std::is_base_of_v<Component, T>, "handler argument must be a component pointer");
    static constexpr ArgKind kind = ArgKind::Component;
    static T* Get(const BindArg& a) { return static_cast<T*>(std::get<Component*>(a)); }
};

template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class F> TypeBuilder& Field(const char* name, F C::*member) {
        return Add(name, member, false);
    }
    // A field that the scene must set; the loader reports it when missing.
    template <class F> TypeBuilder& Link(const char* name, F C::*member) {
        return Add(name, member, true);
    }

    TypeBuilder& Handler(const char* name, void (C::*fn)()) {
        HandlerInfo h;
        h.name = name;
        h.call = [fn](Component& c, const BindArg&) { (static_cast<C&>(c).*fn)(); };
        _info.handlers.push_back(std::move(h));
        return *this;
    }
    template <class A> TypeBuilder& Handler(const char* name, void (C::*fn)(A)) {
        HandlerInfo h;
        h.name = name;
        h.arg = HandlerArg<A>::kind;
        h.call = [fn](Component& c, const BindArg& a) { (static_cast<C&>(c).*fn)(HandlerArg<A>::Get(a)); };
        if constexpr (std::is_pointer_v<A>) {
            using T = std::remove_pointer_t<A>;
            h.componentOn = [](SceneObject& o) -> Component* { return o.GetComponent<T>(); };
        }
        _info.handlers.push_back(std::move(h));
        return *this;
    }

private:
    template <class F> TypeBuilder& Add(const char* name, F C::*member, bool required) {
        FieldInfo f;
        f.name = name;
        f.required = required;
        f.load = [member](Component& c, const Json& v, LoadContext& ctx) {
            FieldCodec<F>::Load(static_cast<C&>(c).*member, v, ctx);
        };
        f.copy = [member](Component& to, const Component& from, const LinkMap& links) {
            FieldCopy<F>::Copy(static_cast<C&>(to).*member, static_cast<const C&>(from).*member, links);
        };
        _info.fields.push_back(std::move(f));
        return *this;
    }
    TypeInfo& _info;
};

template <class C> struct Registrar {
    Registrar(const char* name, void (*describe)(TypeBuilder<C>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->create = [] { return std::unique_ptr<Component>(new C()); };
        TypeBuilder<C> builder(*info);
        describe(builder);
        TypeRegistry::Instance().Add(std::move(info));
    }
};

#define ZEMBRIO_COMPONENT(T)                                                        \
    static void ZembrioDescribe_##T(::zembrio::TypeBuilder<T>& type);               \
    static const ::zembrio::Registrar<T> zembrioRegistrar_##T(#T, &ZembrioDescribe_##T); \
    static void ZembrioDescribe_##T([[maybe_unused]] ::zembrio::TypeBuilder<T>& type)

}  // namespace zembrio
