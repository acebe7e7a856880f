/*
 * Turns the JSON values of template fields into typed values, and handler bindings into live
 * handlers. Each Read function checks the JSON type and range, records a failure in the
 * DecodeContext and returns false, so callers just pass the false on. References are resolved
 * against the parsed node tree into node and component indices. ApplyHandlers later looks those
 * indices up in the instance being built, so its nodes and components must stand in the template's
 * order.
 */
#include "engine/assets/field_codec.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>

#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"

namespace engine::codec {

namespace {

using json = nlohmann::json;

const char* TypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

// The result is always false, so a reader can report the mismatch and leave in a single return
// statement.
bool Expected(const json& v, DecodeContext& ctx, std::string_view what) {
  ctx.Fail("expected " + std::string(what) + ", got " + TypeName(v));
  return false;
}


// Every authored number is finite and moderate, so it fits a float with room to compute.
bool ReadAuthored(const json& v, DecodeContext& ctx, double& out) {
  // The value is stored before it is checked, so after a failure `out` holds the refused number.
  out = v.get<double>();
  if (std::isfinite(out) && std::fabs(out) <= kMaxAuthoredNumber) return true;
  ctx.Fail(OutOfRangeText(kMaxAuthoredNumber));
  return false;
}

// Writes only the first `count` floats of `out`, which needs room for maxCount. Entries the array
// doesn't reach keep what the caller put there, which is how optional trailing numbers get their
// defaults.
bool ReadFloats(const json& v, DecodeContext& ctx, std::size_t minCount, std::size_t maxCount,
                std::string_view what, float* out, std::size_t& count) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return Expected(v, ctx, what);
  count = v.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!v[i].is_number()) return Expected(v, ctx, what);
    double d = 0;
    if (!ReadAuthored(v[i], ctx, d)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

bool HexByte(std::string_view s, float& out) {
  unsigned value = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  // from_chars stops at the first character that isn't a hex digit, so the end check is what
  // refuses "1G". For "80" the value is 128, which becomes about 0.502.
  if (ec != std::errc{} || p != s.data() + s.size()) return false;
  out = static_cast<float>(value) / 255.0f;
  return true;
}

// "Path#N" -> ("Path", N); a plain path is N = 0.
bool SplitIndex(std::string_view ref, std::string_view& path, int& index) {
  // The last '#' splits the reference, so a node name may hold one itself if an index follows:
  // "A#B#2" is node "A#B", index 2.
  const auto hash = ref.rfind('#');
  path = ref;
  index = 0;
  if (hash == std::string_view::npos) return true;
  path = ref.substr(0, hash);
  const std::string_view digits = ref.substr(hash + 1);
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // Refuses "Path#", "Path#2x" and "Path#-1", since the rest after '#' must be a whole number from
  // 0 up.
  return ec == std::errc{} && p == digits.data() + digits.size() && index >= 0 && !digits.empty();
}

std::string KindLabel(const Registry& kinds, std::type_index type) {
  if (const KindInfo* k = kinds.Find(type)) return k->name;
  return "the wanted kind";
}

bool Matches(const KindMatcher& matcher, const KindInfo& kind) {
  return kind.type == matcher.type || matcher.matches(kind);
}

}  // namespace

bool ReadBool(const json& v, DecodeContext& ctx, bool& out) {
  if (!v.is_boolean()) return Expected(v, ctx, "true or false");
  out = v.get<bool>();
  return true;
}

bool ReadInteger(const json& v, DecodeContext& ctx, long long min, long long max, long long& out) {
  // Unsigned first: is_number_integer() holds for unsigned values too, and reading one past
  // the signed range as long long would wrap it.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    // The test for a negative max comes first because the cast would turn such a max into a huge
    // unsigned number and let everything through. With the int32 maximum as max, 3000000000 is
    // refused here.
    if (max < 0 || u > static_cast<unsigned long long>(max)) {
      ctx.Fail("integer out of range");
      return false;
    }
    out = static_cast<long long>(u);
  } else if (v.is_number_integer()) {
    out = v.get<long long>();
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // A float is taken when it is whole, so 3.0 reads as 3 while 3.5 is refused. Up to 9e15, which
    // is below 2^53, a double holds whole numbers exactly, so the cast loses nothing. NaN fails
    // the first test and infinity the second.
    if (d != std::floor(d) || std::fabs(d) > 9e15) return Expected(v, ctx, "an integer");
    out = static_cast<long long>(d);
  } else {
    return Expected(v, ctx, "an integer");
  }
  // Values from the unsigned branch have met max already but not min; the other branches have met
  // neither.
  if (out < min || out > max) {
    ctx.Fail("integer out of range");
    return false;
  }
  return true;
}

bool ReadNumber(const json& v, DecodeContext& ctx, double& out) {
  if (!v.is_number()) return Expected(v, ctx, "a number");
  return ReadAuthored(v, ctx, out);
}

bool ReadString(const json& v, DecodeContext& ctx, std::string& out) {
  if (!v.is_string()) return Expected(v, ctx, "a string");
  out = v.get_ref<const std::string&>();
  return true;
}

bool ReadVec2(const json& v, DecodeContext& ctx, Vec2& out) {
  float f[2];
  std::size_t n = 0;
  if (!ReadFloats(v, ctx, 2, 2, "[x, y]", f, n)) return false;
  out = {f[0], f[1]};
  return true;
}

bool ReadVec3(const json& v, DecodeContext& ctx, Vec3& out) {
  // With two numbers given, z stays 0.
  float f[3] = {0, 0, 0};
  std::size_t n = 0;
  if (!ReadFloats(v, ctx, 2, 3, "[x, y] or [x, y, z]", f, n)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool ReadColor(const json& v, DecodeContext& ctx, Color& out) {
  constexpr std::string_view kWhat = "[r, g, b(, a)] in 0..1 or \"#RRGGBB(AA)\"";
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Seven characters are '#' and three hex pairs, nine add a pair for alpha. With seven, `c`
    // keeps the default alpha of Color.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Expected(v, ctx, kWhat);
    const std::string_view sv(s);
    Color c;
    if (!HexByte(sv.substr(1, 2), c.r) || !HexByte(sv.substr(3, 2), c.g) ||
        !HexByte(sv.substr(5, 2), c.b) || (s.size() == 9 && !HexByte(sv.substr(7, 2), c.a)))
      return Expected(v, ctx, kWhat);
    // Assigned only once every pair has parsed, so a bad string leaves the caller's colour as it
    // was.
    out = c;
    return true;
  }
  // The fourth entry makes a colour of three numbers opaque.
  float f[4] = {1, 1, 1, 1};
  std::size_t n = 0;
  if (!ReadFloats(v, ctx, 3, 4, kWhat, f, n)) return false;
  // Only the array form needs this check, because a hex pair divided by 255 can't leave 0..1.
  for (std::size_t i = 0; i < n; ++i)
    if (f[i] < 0.0f || f[i] > 1.0f) {
      ctx.Fail("colour channel out of 0..1");
      return false;
    }
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool ReadEnum(const json& v, DecodeContext& ctx, std::type_index type, int& out) {
  // Null when the enum has no registered names. Text is then refused, while a number is taken
  // unchecked as long as it fits an int.
  const auto* names = ctx.Kinds().EnumNames(type);
  if (v.is_string()) {
    if (!names) {
      ctx.Fail("this enum has no registered names; give a number");
      return false;
    }
    const std::string& s = v.get_ref<const std::string&>();
    for (const auto& e : *names)
      if (e.name == s) {
        out = e.value;
        return true;
      }
    std::string known;
    for (const auto& e : *names) known += (known.empty() ? "" : ", ") + e.name;
    ctx.Fail("unknown value \"" + s + "\" (one of: " + known + ")");
    return false;
  }
  long long n = 0;
  if (!v.is_number()) return Expected(v, ctx, "a name or a number");
  if (!ReadInteger(v, ctx, INT32_MIN, INT32_MAX, n)) return false;
  if (names) {
    bool known = false;
    // The number must equal a registered value, so a sum of flags passes only if that sum is
    // registered too.
    for (const auto& e : *names) known = known || e.value == n;
    if (!known) {
      ctx.Fail("no value " + std::to_string(n) + " in this enum");
      return false;
    }
  }
  out = static_cast<int>(n);
  return true;
}

bool ReadArray(const json& v, DecodeContext& ctx, const std::function<bool(const json&)>& each) {
  if (!v.is_array()) return Expected(v, ctx, "an array");
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Adds the index to the field path for the length of one element, so a failure in the third
    // one is reported at "[2]". The first failing element ends the loop.
    DecodeContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
    if (!each(v[i])) return false;
  }
  return true;
}

bool ReadNodeRef(const json& v, DecodeContext& ctx, int& node) {
  if (v.is_null()) {
    // Null is a valid way to say no node; InstanceContext::NodeAt turns -1 into a null pointer.
    node = -1;
    return true;
  }
  if (!v.is_string()) return Expected(v, ctx, "a node path");
  const std::string& path = v.get_ref<const std::string&>();
  node = ctx.ResolveNode(path);
  if (node < 0) {
    ctx.Fail("no node at \"" + path + "\"");
    return false;
  }
  return true;
}

bool ReadComponentRef(const json& v, DecodeContext& ctx, KindMatcher matcher, int& node,
                      int& index) {
  if (v.is_null()) {
    // `index` stays untouched here, which is fine because ComponentAt looks at the node first and
    // never uses the index when there is none.
    node = -1;
    return true;
  }
  if (!v.is_string()) return Expected(v, ctx, "a component path");
  const std::string& ref = v.get_ref<const std::string&>();
  std::string_view path;
  int wanted = 0;
  if (!SplitIndex(ref, path, wanted)) {
    ctx.Fail("bad component path \"" + ref + "\" (\"Path\" or \"Path#N\")");
    return false;
  }
  node = ctx.ResolveNode(path);
  if (node < 0) {
    ctx.Fail("no node at \"" + std::string(path) + "\"");
    return false;
  }
  const auto& comps = ctx.NodeAt(node).listComponents;
  int seen = 0;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (!Matches(matcher, *comps[i].kind)) continue;
    // `seen` counts matching components only, while `index` is the place among all of them. If the
    // components at 0 and 2 match, "Path#1" passes over the first match and gives index 2.
    if (seen++ == wanted) {
      index = static_cast<int>(i);
      return true;
    }
  }
  ctx.Fail("no " + KindLabel(ctx.Kinds(), matcher.type) +
           (wanted > 0 ? " #" + std::to_string(wanted) : "") + " on node \"" + std::string(path) +
           "\"");
  return false;
}

bool ReadAsset(const json& v, DecodeContext& ctx, std::type_index type, std::shared_ptr<void>& out) {
  // Cleared first, so that null and an empty path both succeed with no asset and an earlier value
  // doesn't linger.
  out.reset();
  if (v.is_null()) return true;
  if (!v.is_string()) return Expected(v, ctx, "an asset path");
  const std::string& path = v.get_ref<const std::string&>();
  if (path.empty()) return true;
  if (!ctx.Loader()) {
    ctx.Fail("no resource loader for asset \"" + path + "\"");
    return false;
  }
  std::string error;
  out = ctx.Loader()->LoadErased(type, path, &error);
  if (!out) {
    ctx.Fail(error);
    return false;
  }
  return true;
}

// Decodes an object into a list of setters instead of writing to a record directly. Fields the
// JSON leaves out add no setter. When a field fails, the setters of those before it are already in
// `out`, so the caller must go by the returned value.
bool ReadRecord(const json& v, DecodeContext& ctx, std::type_index type,
                std::vector<Registry::RecordSetter>& out) {
  const Registry::RecordInfo* info = ctx.Kinds().FindRecord(type);
  if (!info) {
    ctx.Fail(std::string("record type not registered (") + type.name() + ")");
    return false;
  }
  if (!v.is_object()) return Expected(v, ctx, "an object of " + info->name);
  for (const auto& [key, value] : v.items()) {
    DecodeContext::FieldScope scope(ctx, "." + key);
    const Registry::RecordFieldDecoder* decode = nullptr;
    for (const auto& [name, d] : info->fields)
      if (name == key) decode = &d;
    if (!decode) {
      ctx.Fail("unknown field of " + info->name);
      return false;
    }
    auto set = (*decode)(value, ctx);
    // An empty setter is how a field's decoder reports failure.
    if (!set) return false;
    out.push_back(std::move(set));
  }
  return true;
}

// Each entry is decoded in a fixed order: the kind is looked up first because finding the target
// component needs it, and the operation comes before the argument because it decides the
// argument's type. A binding is added to `out` only when complete, but those of earlier entries
// stay there if a later one fails.
bool ReadHandlers(const json& v, DecodeContext& ctx, std::vector<HandlerBinding>& out) {
  return ReadArray(v, ctx, [&](const json& e) {
    if (!e.is_object()) return Expected(e, ctx, "{\"target\", \"kind\", \"op\", \"arg\"}");
    // Keys are checked before anything is decoded, so a misspelt "arg" is an error and doesn't
    // quietly become a default argument.
    for (const auto& [key, value] : e.items())
      if (key != "target" && key != "kind" && key != "op" && key != "arg") {
        DecodeContext::FieldScope scope(ctx, "." + key);
        ctx.Fail("unknown handler field");
        return false;
      }
    std::string target, kindName, opName;
    {
      DecodeContext::FieldScope scope(ctx, ".target");
      // A missing target reads as the empty path, which is the root node with index 0.
      const json& t = e.contains("target") ? e["target"] : json("");
      if (!ReadString(t, ctx, target)) return false;
    }
    {
      DecodeContext::FieldScope scope(ctx, ".kind");
      if (!e.contains("kind")) {
        ctx.Fail("missing");
        return false;
      }
      if (!ReadString(e["kind"], ctx, kindName)) return false;
    }
    const KindInfo* kind = ctx.Kinds().Find(kindName);
    if (!kind) {
      DecodeContext::FieldScope scope(ctx, ".kind");
      ctx.Fail("unknown kind \"" + kindName + "\"");
      return false;
    }
    HandlerBinding b;
    {
      DecodeContext::FieldScope scope(ctx, ".target");
      std::string_view path;
      int wanted = 0;
      if (!SplitIndex(target, path, wanted)) {
        ctx.Fail("bad target \"" + target + "\"");
        return false;
      }
      b.node = ctx.ResolveNode(path);
      if (b.node < 0) {
        ctx.Fail("no node at \"" + std::string(path) + "\"");
        return false;
      }
      const auto& comps = ctx.NodeAt(b.node).listComponents;
      int seen = 0;
      b.component = -1;
      // IsA is tested first, so `seen` moves on only for components of the wanted kind. Setting
      // b.component ends the loop.
      for (std::size_t i = 0; i < comps.size() && b.component < 0; ++i)
        if (comps[i].kind->IsA(*kind) && seen++ == wanted) b.component = static_cast<int>(i);
      if (b.component < 0) {
        ctx.Fail("no " + kindName + " on node \"" + std::string(path) + "\"");
        return false;
      }
    }
    {
      DecodeContext::FieldScope scope(ctx, ".op");
      if (!e.contains("op")) {
        ctx.Fail("missing");
        return false;
      }
      if (!ReadString(e["op"], ctx, opName)) return false;
      b.op = kind->FindOperation(opName);
      if (!b.op) {
        ctx.Fail(kindName + " has no operation \"" + opName + "\"");
        return false;
      }
    }
    DecodeContext::FieldScope scope(ctx, ".arg");
    const json& arg = e.contains("arg") ? e["arg"] : json(nullptr);
    // A missing argument and a null one are treated alike: the binding gets false, 0, 0.0 or an
    // empty string, in the type the operation's argIndex selects. An operation without an argument
    // leaves b.arg as it was constructed.
    if (arg.is_null()) {
      switch (b.op->argIndex) {
        case 1: b.arg = false; break;
        case 2: b.arg = 0; break;
        case 3: b.arg = 0.0f; break;
        case 4: b.arg = std::string(); break;
        default: break;
      }
    } else {
      // The same argIndex numbering as above: 0 is no argument, 1 bool, 2 int, 3 float, and the
      // rest are read as text.
      switch (b.op->argIndex) {
        case 0:
          ctx.Fail(opName + " takes no argument");
          return false;
        case 1: {
          bool x = false;
          if (!ReadBool(arg, ctx, x)) return false;
          b.arg = x;
          break;
        }
        case 2: {
          long long x = 0;
          if (!ReadInteger(arg, ctx, INT32_MIN, INT32_MAX, x)) return false;
          b.arg = static_cast<int>(x);
          break;
        }
        case 3: {
          double x = 0;
          if (!ReadNumber(arg, ctx, x)) return false;
          b.arg = static_cast<float>(x);
          break;
        }
        default: {
          std::string x;
          if (!ReadString(arg, ctx, x)) return false;
          b.arg = std::move(x);
          break;
        }
      }
    }
    out.push_back(std::move(b));
    return true;
  });
}

// Checks the raw JSON against a field's limit, either one number or each direct element of an
// array. Arrays nested deeper aren't looked into, because an element that isn't a number counts as
// within the limit.
bool CheckLimit(const json& v, DecodeContext& ctx, const NumberLimit& limit) {
  const auto within = [&](const json& n) {
    if (!n.is_number()) return true;  // the field's own decoding names the wrong type
    const double d = n.get<double>();
    // Only the lower end can be exclusive. With min 0 not included, 0 fails and 0.5 passes; a
    // value equal to max always passes.
    return (limit.isMinIncluded ? d >= limit.min : d > limit.min) && d <= limit.max;
  };
  bool ok = within(v);
  if (v.is_array())
    for (const json& e : v) ok = ok && within(e);
  if (ok) return true;
  ctx.Fail("number out of range (" + std::string(limit.isMinIncluded ? "from " : "above ") +
           NumberText(limit.min) + ", at most " + NumberText(limit.max) + ")");
  return false;
}

std::string NumberText(double x) {
  // Whole numbers are printed without a fraction or exponent, so 100000000.0 gives "100000000",
  // where the stream's default six digits would give "1e+08". The 1e15 bound keeps the cast within
  // long long.
  if (x == std::floor(x) && std::fabs(x) < 1e15) return std::to_string(static_cast<long long>(x));
  std::ostringstream out;
  out << x;
  return out.str();
}

std::string OutOfRangeText(double bound) {
  return "number out of range (at most " + NumberText(bound) + " either way)";
}

void ApplyHandlers(const std::vector<HandlerBinding>& bindings, HandlerList& list,
                   InstanceContext& inst) {
  // Emptied first, so applying bindings replaces the handlers in the list and doesn't add to them.
  list.Clear();
  for (const auto& b : bindings) {
    Component* target = inst.ComponentAt(b.node, b.component);
    if (!target) continue;
    const OperationInfo* op = b.op;
    // The argument is copied into the handler, but the component and the operation are held by
    // pointer, so both must still exist whenever it is called.
    list.Add(*target, [target, op, arg = b.arg] { op->invoke(*target, arg); });
  }
}

}  // namespace engine::codec
