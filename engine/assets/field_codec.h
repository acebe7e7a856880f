/*
 * Chooses a codec from a field's C++ type at compile time: Decode hands the JSON to a non-template
 * reader in namespace codec and, on success, wraps the result in a Setter. An empty Setter signals
 * failure, so callers test for it before keeping one. Vectors decode their elements through the
 * element type's codec, so codecs nest, while records go through the fields registered for their
 * type. Plain values are captured in the setter; node and component references keep only indices
 * and are looked up in the InstanceContext when the setter runs, so one decoded setter can fill
 * many instances.
 */
#pragma once
// How templates read each field type. A codec turns one authored JSON value into a setter
// that writes the value into a fresh instance; everything that can fail fails while decoding.
// The JSON work itself lives in field_codec.cpp, so this header needs only json_fwd.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/decode_context.h"
#include "engine/assets/handler_list.h"
#include "engine/assets/registry.h"
#include "engine/core/math.h"

namespace engine {

template <class F>
using Setter = std::function<void(F&, InstanceContext&)>;

namespace codec {

// Authored numbers are finite and no larger than this either way.
inline constexpr double kMaxAuthoredNumber = 1e6;
// A bound as an error text shows it: "1000000", not "1e+06".
std::string NumberText(double x);
// The error text for a number past `bound` either way.
std::string OutOfRangeText(double bound);

template <class F>
Setter<F> Value(F v) {
  // Copies the captured value and never moves it out, so the setter can run again for the next
  // instance. A captured shared_ptr makes those instances share one asset.
  return [v = std::move(v)](F& f, InstanceContext&) { f = v; };
}

bool ReadBool(const nlohmann::json& v, DecodeContext& ctx, bool& out);
bool ReadInteger(const nlohmann::json& v, DecodeContext& ctx, long long min, long long max,
                 long long& out);
bool ReadNumber(const nlohmann::json& v, DecodeContext& ctx, double& out);
bool ReadString(const nlohmann::json& v, DecodeContext& ctx, std::string& out);
bool ReadVec2(const nlohmann::json& v, DecodeContext& ctx, Vec2& out);
bool ReadVec3(const nlohmann::json& v, DecodeContext& ctx, Vec3& out);
bool ReadColor(const nlohmann::json& v, DecodeContext& ctx, Color& out);
bool ReadEnum(const nlohmann::json& v, DecodeContext& ctx, std::type_index type, int& out);
// Calls `each` for every element, with "[i]" on the field path; fails if not an array.
bool ReadArray(const nlohmann::json& v, DecodeContext& ctx,
               const std::function<bool(const nlohmann::json&)>& each);
// A node path; null gives -1.
bool ReadNodeRef(const nlohmann::json& v, DecodeContext& ctx, int& node);
// "Path" or "Path#N": the component whose kind `matches`; null gives node -1.
struct KindMatcher {
  std::type_index type;
  bool (*matches)(const KindInfo&);
};
bool ReadComponentRef(const nlohmann::json& v, DecodeContext& ctx, KindMatcher matcher,
                      int& node, int& index);
// An asset path under data/, loaded now; null or "" gives an empty pointer.
bool ReadAsset(const nlohmann::json& v, DecodeContext& ctx, std::type_index type,
               std::shared_ptr<void>& out);
bool ReadRecord(const nlohmann::json& v, DecodeContext& ctx, std::type_index type,
                std::vector<Registry::RecordSetter>& out);

// One decoded call, held by indices because the target component differs per instance. `op` is not
// owned, so the OperationInfo must outlive every setter that holds the binding.
struct HandlerBinding {
  int node = -1;
  int component = 0;
  const OperationInfo* op = nullptr;
  OperationArg arg;
};
bool ReadHandlers(const nlohmann::json& v, DecodeContext& ctx, std::vector<HandlerBinding>& out);
void ApplyHandlers(const std::vector<HandlerBinding>& bindings, HandlerList& list,
                   InstanceContext& inst);

// Exception matching does the work: catch (T*) also takes a thrown pointer to a class that has T
// as a public, unambiguous base. Anything else thrown, or nothing thrown, means no match.
template <class T>
bool KindMatches(const KindInfo& kind) {
  if (!kind.throwPointer) return false;
  try {
    kind.throwPointer();
  } catch (T*) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace codec

// Anything else is a registered record (a JSON object of its fields).
template <class F, class Enable>
struct FieldCodec {
  // Stops types such as int* at compile time. A default-constructible class passes even if it is
  // no registered record, since registration happens at run time.
  static_assert(std::is_class_v<F> && std::is_default_constructible_v<F>,
                "unsupported template field type");
  static Setter<F> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    std::vector<Registry::RecordSetter> fields;
    if (!codec::ReadRecord(v, ctx, typeid(F), fields)) return {};
    return [fields = std::move(fields)](F& record, InstanceContext& inst) {
      // Each field setter casts the void* back to the type it was registered for; looking the
      // record up by typeid(F) keeps the two the same. Members without a setter keep their value.
      for (const auto& set : fields) set(&record, inst);
    };
  }
};

template <>
struct FieldCodec<bool> {
  static Setter<bool> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    bool b = false;
    return codec::ReadBool(v, ctx, b) ? codec::Value(b) : Setter<bool>{};
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
  static Setter<F> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    long long n = 0;
    // The value travels through a long long, so an unsigned 64-bit field is capped at 2^63-1; an
    // unsigned 8-bit field gets 0 to 255. With n inside these bounds the cast below loses nothing.
    constexpr long long lo = static_cast<long long>(std::numeric_limits<F>::min());
    constexpr long long hi = std::numeric_limits<F>::max() > std::numeric_limits<long long>::max()
                                 ? std::numeric_limits<long long>::max()
                                 : static_cast<long long>(std::numeric_limits<F>::max());
    if (!codec::ReadInteger(v, ctx, lo, hi, n)) return {};
    return codec::Value(static_cast<F>(n));
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static Setter<F> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    double d = 0;
    return codec::ReadNumber(v, ctx, d) ? codec::Value(static_cast<F>(d)) : Setter<F>{};
  }
};

template <>
struct FieldCodec<std::string> {
  static Setter<std::string> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    std::string s;
    return codec::ReadString(v, ctx, s) ? codec::Value(std::move(s)) : Setter<std::string>{};
  }
};

template <>
struct FieldCodec<Vec2> {
  static Setter<Vec2> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    Vec2 out;
    return codec::ReadVec2(v, ctx, out) ? codec::Value(out) : Setter<Vec2>{};
  }
};

template <>
struct FieldCodec<Vec3> {
  static Setter<Vec3> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    Vec3 out;
    return codec::ReadVec3(v, ctx, out) ? codec::Value(out) : Setter<Vec3>{};
  }
};

template <>
struct FieldCodec<Color> {
  static Setter<Color> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    Color out;
    return codec::ReadColor(v, ctx, out) ? codec::Value(out) : Setter<Color>{};
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static Setter<E> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    int n = 0;
    // The reader is no template, so typeid(E) tells it which enum's names apply; the value comes
    // back as an int, as EnumEntry stores it.
    return codec::ReadEnum(v, ctx, typeid(E), n) ? codec::Value(static_cast<E>(n)) : Setter<E>{};
  }
};

// Node* is a node path; any other class pointer is a component reference.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_class_v<T>>> {
  static Setter<T*> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    if constexpr (std::is_same_v<std::remove_const_t<T>, Node>) {
      int node = -1;
      if (!codec::ReadNodeRef(v, ctx, node)) return {};
      // An authored null reaches NodeAt as -1, whereas the component branch tests for it before
      // its lookup.
      return [node](T*& f, InstanceContext& inst) { f = inst.NodeAt(node); };
    } else {
      int node = -1, index = 0;
      if (!codec::ReadComponentRef(v, ctx, {typeid(T), &codec::KindMatches<T>}, node, index))
        return {};
      return [node, index](T*& f, InstanceContext& inst) {
        // Looked up per instance, so the pointer leads to that instance's own component.
        // dynamic_cast also reaches a T that is a secondary base, and gives null if the component
        // is no T.
        f = node < 0 ? nullptr : dynamic_cast<T*>(inst.ComponentAt(node, index));
      };
    }
  }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>> {
  static Setter<std::shared_ptr<A>> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    std::shared_ptr<void> asset;
    if (!codec::ReadAsset(v, ctx, typeid(std::remove_const_t<A>), asset)) return {};
    // The void pointer carries no type, so this cast relies on the asset having been loaded as the
    // type asked for above. An empty pointer still counts as success: its setter clears the field.
    return codec::Value(std::static_pointer_cast<A>(asset));
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static Setter<std::vector<E>> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    std::vector<Setter<E>> items;
    const bool ok = codec::ReadArray(v, ctx, [&](const nlohmann::json& element) {
      auto set = FieldCodec<E>::Decode(element, ctx);
      // An empty setter must not get into items, as calling it during instantiation would throw
      // std::bad_function_call.
      if (!set) return false;
      items.push_back(std::move(set));
      return true;
    });
    if (!ok) return {};
    return [items = std::move(items)](std::vector<E>& out, InstanceContext& inst) {
      // Authored elements replace the constructor's: a default of {1, 2} with an authored [5] ends
      // as {5}.
      out.clear();
      out.reserve(items.size());
      for (const auto& set : items) {
        // Built as a local and then moved in, which also works for std::vector<bool>, whose
        // elements cannot bind to a bool&.
        E element{};
        set(element, inst);
        out.push_back(std::move(element));
      }
    };
  }
};

template <>
struct FieldCodec<HandlerList> {
  static Setter<HandlerList> Decode(const nlohmann::json& v, DecodeContext& ctx) {
    std::vector<codec::HandlerBinding> bindings;
    if (!codec::ReadHandlers(v, ctx, bindings)) return {};
    return [bindings = std::move(bindings)](HandlerList& list, InstanceContext& inst) {
      codec::ApplyHandlers(bindings, list, inst);
    };
  }
};

}  // namespace engine
