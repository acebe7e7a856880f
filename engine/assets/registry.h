#pragma once
// Component kinds, their fields and their bindable operations, declared once per kind:
//
//   // in rotate_object.cpp
//   SPINSIGHT_REGISTER_KIND(RotateObject) {
//     kind.Field("isDependent", &RotateObject::isDependent)
//         .Field("neighbor", &RotateObject::neighbor)        // component reference by path
//         .Field("highlightMode", &RotateObject::highlightMode)
//         .Operation("OnClick", &RotateObject::OnClick);      // bindable by name
//   }
//
// Field types understood by templates (see field_codec.h): bool, int, float, std::string,
// Vec2, Vec3, Color, registered enums (name or number), Node* (path from the template
// root), pointers to component kinds ("Path" or "Path#N" for the Nth match on that node),
// std::shared_ptr<Asset> (a path under data/, loaded by the ResourceLoader), registered
// records, std::vector<> of any of these, and HandlerList (button handler bindings).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace engine {

class Node;
class ResourceLoader;

// What decoding a template needs: where we are (for error texts), the template's node paths
// and the components authored on each, and the loader for assets.
class DecodeContext;
// What applying decoded values needs: the instantiated nodes and components.
class InstanceContext;

// A decoded field value: applied to one freshly built component of an instance.
using FieldApplier = std::function<void(Component& target, InstanceContext& instance)>;
// Decodes one JSON value for one field; on failure returns nothing and fills `error`.
using FieldDecoder =
    std::function<FieldApplier(const nlohmann::json& value, DecodeContext& ctx, std::string& error)>;

// A bound call: an operation of a component instance with its authored argument.
using BoundCall = std::function<void()>;
// Binds an operation to an instance; `arg` is the authored argument (null when none).
using OperationBinder =
    std::function<BoundCall(Component& target, const nlohmann::json& arg, std::string& error)>;

struct FieldInfo {
  std::string name;
  FieldDecoder decode;
};

struct OperationInfo {
  std::string name;
  OperationBinder bind;
};

struct KindInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  // True when `c` is of this kind or derives from it.
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<std::string> bases;  // registered kinds this kind derives from (for look-ups)

  [[nodiscard]] const FieldInfo* FindField(std::string_view field) const;
  [[nodiscard]] const OperationInfo* FindOperation(std::string_view op) const;
};

// Process-wide table of kinds, filled by static registration before main().
class Registry {
 public:
  static Registry& Instance();

  KindInfo& Add(KindInfo info);
  [[nodiscard]] const KindInfo* Find(std::string_view name) const;
  [[nodiscard]] const KindInfo* Find(std::type_index type) const;
  [[nodiscard]] std::vector<const KindInfo*> All() const;

  // Enum names by type, so fields accept "Border" as well as 1.
  void AddEnum(std::type_index type, std::vector<std::pair<std::string, int>> names);
  [[nodiscard]] const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type) const;

  // Plain records (struct-valued fields, e.g. list elements): decoders per field that
  // write into a record of that type through a type-erased pointer.
  using RecordFieldDecoder = std::function<std::function<void(void* record, InstanceContext&)>(
      const nlohmann::json& value, DecodeContext& ctx, std::string& error)>;
  struct RecordInfo {
    std::string name;
    std::vector<std::pair<std::string, RecordFieldDecoder>> fields;
  };
  RecordInfo& AddRecord(std::type_index type, std::string name);
  [[nodiscard]] const RecordInfo* FindRecord(std::type_index type) const;

 private:
  std::map<std::string, KindInfo, std::less<>> kinds_;
  std::map<std::type_index, std::string> byType_;
  std::map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
  std::map<std::type_index, RecordInfo> records_;
};

// Produces the decoder for a field of C++ type F (implemented in field_codec.h).
template <class F>
FieldDecoder MakeFieldDecoder(std::function<F&(Component&)> access);
template <class F>
Registry::RecordFieldDecoder MakeRecordFieldDecoder(std::function<F&(void*)> access);

template <class T>
class KindBuilder {
 public:
  explicit KindBuilder(KindInfo& info) : info_(info) {}
  template <class F>
  KindBuilder& Field(std::string name, F T::*member) {
    info_.fields.push_back({name, MakeFieldDecoder<F>([member](Component& c) -> F& {
                              return static_cast<T&>(c).*member;
                            })});
    return *this;
  }
  // A parameterless operation, or one that takes a bool, int, float or std::string argument.
  KindBuilder& Operation(std::string name, void (T::*fn)());
  template <class A>
  KindBuilder& Operation(std::string name, void (T::*fn)(A));
  // Declares that T derives from the registered kind B (B's fields are inherited).
  template <class B>
  KindBuilder& Base();

 private:
  KindInfo& info_;
};

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(Registry::RecordInfo& info) : info_(info) {}
  template <class F>
  RecordBuilder& Field(std::string name, F R::*member) {
    info_.fields.emplace_back(name, MakeRecordFieldDecoder<F>([member](void* r) -> F& {
                                return static_cast<R*>(r)->*member;
                              }));
    return *this;
  }

 private:
  Registry::RecordInfo& info_;
};

namespace detail {
template <class T>
KindInfo& AddKind(const char* name) {
  KindInfo info;
  info.name = name;
  info.type = typeid(T);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  return Registry::Instance().Add(std::move(info));
}
}  // namespace detail

}  // namespace engine

// Registers a component kind under its C++ name; the body receives `kind`, a KindBuilder<T>.
// The kind's KindName() should return the same name (SPINSIGHT_KIND(T) in the class does it).
#define SPINSIGHT_REGISTER_KIND(T)                                                        \
  static void SpinsightRegister_##T(::engine::KindBuilder<T>& kind);                      \
  [[maybe_unused]] static const bool spinsightRegistered_##T = [] {                       \
    ::engine::KindBuilder<T> builder(::engine::detail::AddKind<T>(#T));                   \
    SpinsightRegister_##T(builder);                                                      \
    return true;                                                                         \
  }();                                                                                    \
  static void SpinsightRegister_##T([[maybe_unused]] ::engine::KindBuilder<T>& kind)

#define SPINSIGHT_REGISTER_RECORD(R)                                                      \
  static void SpinsightRegisterRecord_##R(::engine::RecordBuilder<R>& record);            \
  [[maybe_unused]] static const bool spinsightRecord_##R = [] {                           \
    ::engine::RecordBuilder<R> builder(::engine::Registry::Instance().AddRecord(typeid(R), #R)); \
    SpinsightRegisterRecord_##R(builder);                                                \
    return true;                                                                         \
  }();                                                                                    \
  static void SpinsightRegisterRecord_##R([[maybe_unused]] ::engine::RecordBuilder<R>& record)

// SPINSIGHT_REGISTER_ENUM(HighlightMode, {"Scale", 0}, {"Border", 1});
#define SPINSIGHT_REGISTER_ENUM(E, ...)                                                  \
  [[maybe_unused]] static const bool spinsightEnum_##E = [] {                           \
    ::engine::Registry::Instance().AddEnum(typeid(E), {__VA_ARGS__});                    \
    return true;                                                                         \
  }()

// Inside a component class: names its kind for KindName().
#define SPINSIGHT_KIND(T) \
 public:                  \
  std::string_view KindName() const override { return #T; }
