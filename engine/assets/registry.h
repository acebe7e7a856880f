#pragma once
// Component kinds, their fields and their bindable operations, declared once per kind:
//
//   // in rotate_object.cpp; the puzzle's list (puzzle/puzzle_kinds.cpp) calls each one
//   SPINSIGHT_REGISTER_KIND(RotateObject) {
//     kind.Base<Selectable>()                                 // inherits Selectable's fields
//         .Field("isDependent", &RotateObject::isDependent)
//         .Field("neighbor", &RotateObject::neighbor)        // component reference by path
//         .Field("highlightMode", &RotateObject::highlightMode)
//         .Operation("OnClick", &RotateObject::OnClick);      // bindable by name
//   }
//   SPINSIGHT_REGISTER_ENUM_AS(RotateObjectHighlightMode, RotateObject::HighlightMode,
//                              {"Scale", 0}, {"Border", 1});
//   SPINSIGHT_REGISTER_RECORD(SpinStep) { record.Field("angle", &SpinStep::angle); }
//
// Nested or namespaced types use the _AS forms with an identifier of your choice:
//   SPINSIGHT_REGISTER_KIND_AS(UiButton, ui::Button, "Button") { ... }
//
// Field types understood by templates (see field_codec.h): bool, integers, float/double,
// std::string, Vec2, Vec3, Color, registered enums (name or number), Node* (path from the
// template root), pointers to component kinds ("Path" or "Path#N", N counting from 0),
// std::shared_ptr<Asset> (a path under data/, loaded by the ResourceLoader), registered
// records, std::vector<> of any of these, and HandlerList (bound operation calls).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/kind.h"

namespace engine {

class DecodeContext;
class InstanceContext;

// A decoded field value, applied to one freshly built component of an instance.
using FieldApplier = std::function<void(Component& target, InstanceContext& instance)>;
// Decodes one authored value for one field; on failure returns an empty applier and the
// context holds the error.
using FieldDecoder = std::function<FieldApplier(const nlohmann::json& value, DecodeContext& ctx)>;

// The argument of a bound operation: none, or one bool, int, float or string.
using OperationArg = std::variant<std::monostate, bool, int, float, std::string>;

// Bounds an authored number (or each number of an [x, y(, z)]) must keep, beyond the
// finite and moderate size every authored number keeps; e.g. a radius is above 0.
struct NumberLimit {
  double min = 0;
  double max = 0;
  bool isMinIncluded = true;
};
// The bounds of a length: above 0 and at most `max`.
constexpr NumberLimit Positive(double max) { return {0, max, false}; }

namespace codec {
// True when `v` is a number or array of numbers within `limit`; else records why in `ctx`.
bool CheckLimit(const nlohmann::json& v, DecodeContext& ctx, const NumberLimit& limit);
}  // namespace codec

struct FieldInfo {
  std::string name;
  FieldDecoder decode;
};

struct OperationInfo {
  std::string name;
  std::size_t argIndex = 0;  // the OperationArg alternative the operation takes; 0 = none
  std::function<void(Component&, const OperationArg&)> invoke;
};

class Registry;

struct KindInfo {
  std::string name;
  const Registry* registry = nullptr;  // the table that holds it, for the declared bases
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract kinds
  bool (*isInstance)(const Component&) = nullptr;    // of this kind or derived from it
  // The chain the kind declares with SPINSIGHT_KIND, nearest base first, engine::Component last.
  std::vector<std::type_index> ancestors;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<std::type_index> bases;  // declared with Base<B>()

  // Own fields first, then those of the declared bases.
  [[nodiscard]] const FieldInfo* FindField(std::string_view field) const;
  [[nodiscard]] const OperationInfo* FindOperation(std::string_view op) const;
  // True when this kind is `other` or derives from it along its declared chain.
  [[nodiscard]] bool IsA(const KindInfo& other) const { return IsA(other.type); }
  [[nodiscard]] bool IsA(std::type_index other) const;
};

struct EnumEntry {
  std::string name;
  int value = 0;
  template <class V>
  EnumEntry(const char* n, V v) : name(n), value(static_cast<int>(v)) {}
};

// A table of kinds, enums and records, filled by the modules' registration lists
// (engine/assets/kinds.h) and read-only once a World holds it.
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;  // its kinds point back at it
  Registry& operator=(const Registry&) = delete;

  KindInfo& Add(KindInfo info);
  [[nodiscard]] const KindInfo* Find(std::string_view name) const;
  [[nodiscard]] const KindInfo* Find(std::type_index type) const;
  [[nodiscard]] std::vector<const KindInfo*> All() const;

  // Enum names by type, so fields accept "Border" as well as 1.
  void AddEnum(std::type_index type, std::vector<EnumEntry> names);
  [[nodiscard]] const std::vector<EnumEntry>* EnumNames(std::type_index type) const;

  // Plain records (struct-valued fields, list elements): per field, a decoder that gives a
  // setter writing into a record of that type through a type-erased pointer.
  using RecordSetter = std::function<void(void* record, InstanceContext&)>;
  using RecordFieldDecoder = std::function<RecordSetter(const nlohmann::json& value, DecodeContext& ctx)>;
  struct RecordInfo {
    std::string name;
    std::vector<std::pair<std::string, RecordFieldDecoder>> fields;
  };
  RecordInfo& AddRecord(std::type_index type, std::string name);
  [[nodiscard]] const RecordInfo* FindRecord(std::type_index type) const;

 private:
  std::map<std::string, KindInfo, std::less<>> kinds_;
  std::map<std::type_index, std::string> byType_;
  std::map<std::type_index, std::vector<EnumEntry>> enums_;
  std::map<std::type_index, RecordInfo> records_;
};

// How templates read a field of C++ type F; specialised in field_codec.h.
template <class F, class Enable = void>
struct FieldCodec;

namespace detail {
template <class T>
struct MemberFunctionTraits;
template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...)> {
  using Class = C;
  static constexpr std::size_t kArity = sizeof...(A);
  using Args = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...) const> : MemberFunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...) noexcept> : MemberFunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...) const noexcept>
    : MemberFunctionTraits<R (C::*)(A...)> {};

template <class A>
constexpr std::size_t OperationArgIndex() {
  if constexpr (std::is_same_v<A, bool>)
    return 1;
  else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
    return 2;
  else if constexpr (std::is_floating_point_v<A>)
    return 3;
  else if constexpr (std::is_constructible_v<A, std::string>)
    return 4;
  else
    return 0;
}

template <class T, class Fn>
OperationInfo MakeOperation(std::string name, Fn fn) {
  using Traits = MemberFunctionTraits<Fn>;
  static_assert(std::is_base_of_v<typename Traits::Class, T>, "operation of another kind");
  static_assert(Traits::kArity <= 1, "operations take no argument or one");
  OperationInfo op;
  op.name = std::move(name);
  if constexpr (Traits::kArity == 0) {
    op.invoke = [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); };
  } else {
    using A = std::tuple_element_t<0, typename Traits::Args>;
    constexpr std::size_t index = OperationArgIndex<A>();
    static_assert(index != 0, "operation argument must be bool, int, float or string");
    op.argIndex = index;
    op.invoke = [fn](Component& c, const OperationArg& arg) {
      const auto* v = std::get_if<index>(&arg);
      using Stored = std::variant_alternative_t<index, OperationArg>;
      const Stored value = v ? *v : Stored{};
      (static_cast<T&>(c).*fn)(static_cast<A>(value));
    };
  }
  return op;
}
}  // namespace detail

template <class T>
class KindBuilder {
 public:
  explicit KindBuilder(KindInfo& info) : info_(info) {}

  // A data member of T (or of one of its bases).
  template <class F, class C>
  KindBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another kind");
    info_.fields.push_back({std::move(name), MakeDecoder<F>([member](Component& c) -> F& {
                              return static_cast<T&>(c).*member;
                            })});
    return *this;
  }
  // A numeric data member whose authored value must also keep `limit`.
  template <class F, class C>
  KindBuilder& Field(std::string name, F C::*member, NumberLimit limit) {
    Field(std::move(name), member);
    FieldDecoder decode = std::move(info_.fields.back().decode);
    info_.fields.back().decode = [limit, decode = std::move(decode)](
                                     const nlohmann::json& value, DecodeContext& ctx) {
      return codec::CheckLimit(value, ctx, limit) ? decode(value, ctx) : FieldApplier{};
    };
    return *this;
  }
  // A value applied through a setter, e.g. one that refreshes derived state.
  template <class C, class A>
  KindBuilder& Setter(std::string name, void (C::*setter)(A)) {
    static_assert(std::is_base_of_v<C, T>, "setter of another kind");
    using F = std::decay_t<A>;
    info_.fields.push_back(
        {std::move(name), [setter](const nlohmann::json& value, DecodeContext& ctx) -> FieldApplier {
           auto set = FieldCodec<F>::Decode(value, ctx);
           if (!set) return {};
           return [setter, set = std::move(set)](Component& c, InstanceContext& inst) {
             F v{};
             set(v, inst);
             (static_cast<T&>(c).*setter)(std::move(v));
           };
         }});
    return *this;
  }
  // A bindable operation: no argument, or one bool, int, float or std::string argument.
  template <class Fn>
  KindBuilder& Operation(std::string name, Fn fn) {
    info_.operations.push_back(detail::MakeOperation<T>(std::move(name), fn));
    return *this;
  }
  // Declares that T derives from the registered kind B: B's fields and operations apply.
  template <class B>
  KindBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>, "not a base");
    info_.bases.emplace_back(typeid(B));
    return *this;
  }

 private:
  template <class F, class Access>
  static FieldDecoder MakeDecoder(Access access) {
    return [access](const nlohmann::json& value, DecodeContext& ctx) -> FieldApplier {
      auto set = FieldCodec<F>::Decode(value, ctx);
      if (!set) return {};
      return [access, set = std::move(set)](Component& c, InstanceContext& inst) {
        set(access(c), inst);
      };
    };
  }
  KindInfo& info_;
};

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(Registry::RecordInfo& info) : info_(info) {}
  template <class F, class C>
  RecordBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, R> || std::is_same_v<C, R>, "field of another record");
    info_.fields.emplace_back(
        std::move(name),
        [member](const nlohmann::json& value, DecodeContext& ctx) -> Registry::RecordSetter {
          auto set = FieldCodec<F>::Decode(value, ctx);
          if (!set) return {};
          return [member, set = std::move(set)](void* r, InstanceContext& inst) {
            set(static_cast<R*>(r)->*member, inst);
          };
        });
    return *this;
  }

 private:
  Registry::RecordInfo& info_;
};

namespace detail {
template <class B>
constexpr bool DeclaresItsBase() {
  if constexpr (std::is_same_v<B, Component>)
    return true;
  else
    return std::is_same_v<typename B::KindSelf, B>;
}

template <class T>
void AddAncestors(std::vector<std::type_index>& out) {
  if constexpr (!std::is_same_v<T, Component>) {
    using B = typename T::KindBase;
    static_assert(std::is_base_of_v<B, T>, "the declared base is no base of the kind");
    static_assert(DeclaresItsBase<B>(),
                  "the declared base declares no base of its own (SPINSIGHT_KIND_BASE)");
    out.emplace_back(typeid(B));
    AddAncestors<B>(out);
  }
}

template <class T>
KindInfo& AddKind(Registry& registry, const char* name) {
  static_assert(std::is_base_of_v<Component, T>, "a kind is a Component");
  KindInfo info;
  info.name = name;
  info.type = typeid(T);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  static_assert(std::is_same_v<typename T::KindSelf, T>, "the kind says no SPINSIGHT_KIND");
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  AddAncestors<T>(info.ancestors);
  return registry.Add(std::move(info));
}
}  // namespace detail

}  // namespace engine

// Defines the registration of a component kind under the given name: a function
// SpinsightRegisterKind_<id>(Registry&) that the module's list (see kinds.h) calls. The body
// receives `kind`, a KindBuilder<T>. The kind's KindName() should return the same name
// (SPINSIGHT_KIND(T, Base) in the class does it).
#define SPINSIGHT_REGISTER_KIND_AS(id, T, name)                                            \
  static void SpinsightKindFields_##id(::engine::KindBuilder<T>& kind);                   \
  void SpinsightRegisterKind_##id(::engine::Registry& registry);                          \
  void SpinsightRegisterKind_##id(::engine::Registry& registry) {                         \
    ::engine::KindBuilder<T> builder(::engine::detail::AddKind<T>(registry, name));       \
    SpinsightKindFields_##id(builder);                                                   \
  }                                                                                       \
  static void SpinsightKindFields_##id([[maybe_unused]] ::engine::KindBuilder<T>& kind)

// A component kind under its C++ name.
#define SPINSIGHT_REGISTER_KIND(T) SPINSIGHT_REGISTER_KIND_AS(T, T, #T)

// SpinsightRegisterRecord_<id>(Registry&); the body receives `record`, a RecordBuilder<R>.
#define SPINSIGHT_REGISTER_RECORD_AS(id, R, name)                                          \
  static void SpinsightRecordFields_##id(::engine::RecordBuilder<R>& record);             \
  void SpinsightRegisterRecord_##id(::engine::Registry& registry);                        \
  void SpinsightRegisterRecord_##id(::engine::Registry& registry) {                       \
    ::engine::RecordBuilder<R> builder(registry.AddRecord(typeid(R), name));              \
    SpinsightRecordFields_##id(builder);                                                 \
  }                                                                                       \
  static void SpinsightRecordFields_##id([[maybe_unused]] ::engine::RecordBuilder<R>& record)

#define SPINSIGHT_REGISTER_RECORD(R) SPINSIGHT_REGISTER_RECORD_AS(R, R, #R)

// SpinsightRegisterEnum_<id>(Registry&):
// SPINSIGHT_REGISTER_ENUM_AS(RotateObjectHighlightMode, RotateObject::HighlightMode,
//                            {"Scale", 0}, {"Border", RotateObject::HighlightMode::Border});
#define SPINSIGHT_REGISTER_ENUM_AS(id, E, ...)                                            \
  void SpinsightRegisterEnum_##id(::engine::Registry& registry);                          \
  void SpinsightRegisterEnum_##id(::engine::Registry& registry) {                         \
    registry.AddEnum(typeid(E), {__VA_ARGS__});                                           \
  }                                                                                       \
  static_assert(true)

// SPINSIGHT_REGISTER_ENUM(HighlightMode, {"Scale", 0}, {"Border", 1});
#define SPINSIGHT_REGISTER_ENUM(E, ...) SPINSIGHT_REGISTER_ENUM_AS(E, E, __VA_ARGS__)


#include "engine/assets/field_codec.h"
