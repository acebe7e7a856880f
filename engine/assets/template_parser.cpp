/*
 * Turns template JSON into a flat list of node specs whose component fields are already decoded
 * into appliers. ParseNode walks the document depth first, splices in nested templates and queues
 * each component it meets. DecodeFields works through that queue once the whole list exists,
 * because a field may refer to a node that comes later. Any failure returns false up through the
 * calls, and the first message recorded is the one reported. The queue points into the JSON
 * document, which must therefore outlive both steps.
 */
#include "engine/assets/template_parser.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/assets/decode_context.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/json_text.h"

namespace engine {

namespace {

using json = nlohmann::json;

// A node scaled past this is lost to sight or to the physics, never meant.
constexpr double kMaxScale = 1000;

// Any other key on a node is an error, so a misspelled one is reported rather than ignored. A new
// node key must be added here as well as read below.
constexpr std::string_view kNodeKeys[] = {"name",  "active",     "layer",    "position", "rotation",
                                          "scale", "components", "children", "template"};

class TemplateParser {
 public:
  TemplateParser(std::string file, ResourceLoader* loader)
      : file_(std::move(file)), loader_(loader), ctx_(nodes_, loader) {}

  // Good for one call per parser: success moves nodes_ out, and error_ is never cleared. An
  // exception is reported against errorNode_, the node last started in either step.
  std::shared_ptr<Template> Parse(const json& doc, std::string& error) {
    try {
      if (ParseNode(doc, -1, "") && DecodeFields()) {
        return std::make_shared<Template>(file_, std::move(nodes_));
      }
    } catch (const std::exception& e) {
      Fail(errorNode_, "", std::string("unexpected value: ") + e.what());
    }
    error = error_;
    return nullptr;
  }

 private:
  // Node and component are held as indices because both vectors grow during parsing and may move
  // their elements. `source` points into the caller's document.
  struct PendingComponent {
    int node;
    std::size_t component;
    const json* source;
    std::string nodePath;
  };

  // Returns false so that callers can report and leave in one statement. Later calls keep the
  // first message. File "a.json", node "Board/Star" and field "scale" give "a.json: Board/Star:
  // scale: " and then the reason.
  bool Fail(const std::string& nodePath, const std::string& field, const std::string& what) {
    if (!error_.empty()) return false;
    error_ = file_ + ": " + (nodePath.empty() ? "(root)" : nodePath);
    if (!field.empty()) error_ += ": " + field;
    error_ += ": " + what;
    return false;
  }

  // Name of a node as written, for the error path before the node is built.
  static std::string AuthoredName(const json& j, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    if (auto it = j.find("name"); it != j.end() && it->is_string()) return it->get<std::string>();
    if (auto it = j.find("template"); it != j.end() && it->is_string()) {
      // Until the nested template is read, name the node after its file.
      std::string name = it->get<std::string>();
      // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
      // name. "Popups/Settings.json" ends up as "Settings".
      name = name.substr(name.find_last_of('/') + 1);
      if (name.ends_with(".json")) name.resize(name.size() - 5);
      if (!name.empty()) return name;
    }
    return fallback;
  }

  // Writes only the keys that are present. A plain node thus keeps the NodeSpec defaults for the
  // rest, and a nested template's root keeps its own values.
  bool ReadPlacement(const json& j, NodeSpec& nodeDesc, const std::string& path) {
    for (const auto& [key, value] : j.items()) {
      if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys))
        return Fail(path, key, "unknown field of a node");
    }
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) return Fail(path, "name", "expected a string");
      nodeDesc.name = it->get<std::string>();
      // The slash separates the parts of a reference path, so a name containing one could not be
      // addressed.
      if (nodeDesc.name.empty() || nodeDesc.name.find('/') != std::string::npos)
        return Fail(path, "name", "a name is not empty and has no '/'");
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) return Fail(path, "active", "expected true or false");
      nodeDesc.isActive = it->get<bool>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
      if (!it->is_string()) return Fail(path, "layer", "expected a string");
      nodeDesc.layer = it->get<std::string>();
    }
    const double far = codec::kMaxAuthoredNumber;
    if (auto it = j.find("position"); it != j.end()) {
      // The range is checked before any conversion to float, here and for rotation and scale. An
      // authored [x, y] sets z to 0, even when it overrides a nested root that had another z.
      if (!Within(*it, far)) return OutOfRange(path, "position", far);
      if (!ReadTriple(*it, 0.0f, nodeDesc.position))
        return Fail(path, "position", "expected [x, y] or [x, y, z]");
    }
    if (auto it = j.find("rotation"); it != j.end()) {
      if (!Within(*it, far)) return OutOfRange(path, "rotation", far);
      // A single number turns about z: 90 gives {0, 0, 90}. The size test refuses [x, y], which
      // ReadTriple alone would accept.
      if (it->is_number())
        nodeDesc.euler = {0, 0, it->get<float>()};
      else if (!it->is_array() || it->size() != 3 || !ReadTriple(*it, 0.0f, nodeDesc.euler))
        return Fail(path, "rotation", "expected degrees about z or [x, y, z]");
    }
    if (auto it = j.find("scale"); it != j.end()) {
      if (!Within(*it, kMaxScale)) return OutOfRange(path, "scale", kMaxScale);
      // 2 gives {2, 2, 2}, while [2, 3] gives {2, 3, 1}: a missing z means unscaled.
      if (it->is_number()) {
        const float s = it->get<float>();
        nodeDesc.scale = {s, s, s};
      } else if (!ReadTriple(*it, 1.0f, nodeDesc.scale)) {
        return Fail(path, "scale", "expected s, [x, y] or [x, y, z]");
      }
    }
    return true;
  }

  // A number, or every number of an array, is finite and at most `bound` either way.
  static bool Within(const json& v, double bound) {
    // Values that are not numbers pass, so the shape check after this one reports them as the
    // wrong type instead of out of range. The bound itself is allowed: with 1000, both 1000 and
    // -1000 pass.
    const auto near = [bound](const json& n) {
      return !n.is_number() || std::fabs(n.get<double>()) <= bound;
    };
    return near(v) && (!v.is_array() || std::all_of(v.begin(), v.end(), near));
  }

  bool OutOfRange(const std::string& path, const std::string& field, double bound) {
    return Fail(path, field, codec::OutOfRangeText(bound));
  }

  // The caller has checked the range, so each number fits a float.
  static bool ReadTriple(const json& v, float defaultZ, Vec3& out) {
    // `out` is written only after every element has passed, so a refused value leaves it
    // unchanged.
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    for (const auto& e : v)
      if (!e.is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : defaultZ};
    return true;
  }

  // Appends the node and its whole subtree to nodes_. A negative parent marks the root. `path` is
  // used for error messages and starts with the root's own name, as in "Board/Spin1".
  bool ParseNode(const json& j, int parent, const std::string& parentPath) {
    const std::string fallback = parent < 0 ? "Root" : "Node";
    std::string path = parentPath.empty() ? AuthoredName(j, fallback)
                                          : parentPath + "/" + AuthoredName(j, fallback);
    errorNode_ = path;
    if (!j.is_object()) return Fail(path, "", "expected a node object");
    // The slot this node will take, whether it is plain or the root of a nested template. The code
    // below goes by index because nodes_ may reallocate as it grows.
    int index = static_cast<int>(nodes_.size());
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string()) return Fail(path, "template", "expected a template path");
      if (!loader_) return Fail(path, "template", "no resource loader for nested templates");
      std::string nestedError;
      // Going through the loader gives nested templates its cache and its guard against a template
      // that nests itself.
      auto nested = loader_->LoadTemplate(it->get<std::string>(), &nestedError);
      if (!nested) return Fail(path, "template", nestedError);
      const int offset = index;
      // Copies the nested nodes in and shifts their indices. Spliced in at 5, a node with parent 1
      // gets parent 6, child 2 becomes 7, and scope base 0 becomes 5, so references written in the
      // nested file still start from its own root. The nested root's parent of -1 becomes
      // `parent`.
      for (const NodeSpec& src : nested->Nodes()) {
        NodeSpec copy = src;
        copy.parent = copy.parent < 0 ? parent : copy.parent + offset;
        for (int& c : copy.listChildren) c += offset;
        for (ComponentSpec& c : copy.listComponents) c.scopeBase += offset;
        nodes_.push_back(std::move(copy));
      }
      // The real root name is known now and replaces the guess made from the file name, both here
      // and in the paths of the children.
      if (!j.contains("name")) {
        path = parentPath.empty() ? nodes_[static_cast<std::size_t>(index)].name
                                  : parentPath + "/" + nodes_[static_cast<std::size_t>(index)].name;
      }
    } else {
      nodes_.emplace_back();
      nodes_.back().parent = parent;
      if (parent < 0) nodes_.back().name = "Root";
    }
    if (parent >= 0) nodes_[static_cast<std::size_t>(parent)].listChildren.push_back(index);
    // Placement of a plain node, or the overrides of a nested template's root.
    NodeSpec& nodeDesc = nodes_[static_cast<std::size_t>(index)];
    // The nodeDesc reference holds only until nodes_ grows again, so it must not be used after the
    // children are parsed.
    if (!ReadPlacement(j, nodeDesc, path)) return false;

    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) return Fail(path, "components", "expected an array");
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& c = (*it)[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!c.is_object()) return Fail(path, where, "expected a component object");
        auto k = c.find("kind");
        if (k == c.end() || !k->is_string()) return Fail(path, where + ".kind", "expected a kind name");
        const std::string& kindName = k->get_ref<const std::string&>();
        const KindInfo* kind = ctx_.Kinds().Find(kindName);
        if (!kind) return Fail(path, where + ".kind", "unknown kind \"" + kindName + "\"");
        // Build calls create without checking it, so a kind that has none is refused here.
        if (!kind->create)
          return Fail(path, where + ".kind", "kind \"" + kindName + "\" cannot be created");
        NodeSpec& target = nodes_[static_cast<std::size_t>(index)];
        // Scope base 0 is this document's root. If this template is later nested in another, the
        // splice above shifts it.
        target.listComponents.push_back({kind, 0, {}});
        // The index comes from the list's size, not from i, because a nested root may already have
        // components. If it brought two, the first one added here has index 2.
        pending_.push_back({index, target.listComponents.size() - 1, &c, path});
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) return Fail(path, "children", "expected an array");
      // Each child's subtree is finished before its next sibling starts, which keeps the list
      // depth first with parents ahead of children.
      for (const json& child : *it)
        if (!ParseNode(child, index, path)) return false;
    }
    return true;
  }

  bool DecodeFields() {
    // Components copied from nested templates are not queued; their fields were decoded when their
    // own file was parsed.
    for (const PendingComponent& p : pending_) {
      errorNode_ = p.nodePath;
      ComponentSpec& nodeDesc =
          nodes_[static_cast<std::size_t>(p.node)].listComponents[p.component];
      const KindInfo& kind = *nodeDesc.kind;
      // A default nlohmann object iterates by sorted key, so appliers are stored and later run in
      // key order, not in the order written.
      for (const auto& [key, value] : p.source->items()) {
        if (key == "kind") continue;
        const std::string field = kind.name + "." + key;
        // Handled before the kind's own fields are searched, so it works for every kind and takes
        // precedence over a field of that name.
        if (key == "enabled") {
          if (!value.is_boolean()) return Fail(p.nodePath, field, "expected true or false");
          nodeDesc.listFields.push_back([on = value.get<bool>()](Component& c, InstanceContext&) {
            c.enabled = on;
          });
          continue;
        }
        const FieldInfo* info = kind.FindField(key);
        if (!info) return Fail(p.nodePath, field, "unknown field of " + kind.name);
        FieldApplier apply;
        {
          DecodeContext::FieldScope scope(ctx_, field);
          apply = info->decode(value, ctx_);
        }
        // An empty applier counts as a failure even when the context reports none, because Build
        // calls each applier unchecked. The context may name a more exact field than the key, and
        // then that name is used.
        if (ctx_.Failed() || !apply) {
          const std::string& at = ctx_.ErrorField().empty() ? field : ctx_.ErrorField();
          return Fail(p.nodePath, at, ctx_.Failed() ? ctx_.ErrorText() : "cannot decode");
        }
        nodeDesc.listFields.push_back(std::move(apply));
      }
    }
    return true;
  }

  std::string file_;
  ResourceLoader* loader_;
  // Declared before ctx_, which is constructed from it.
  std::vector<NodeSpec> nodes_;
  DecodeContext ctx_;
  std::vector<PendingComponent> pending_;
  std::string error_;
  std::string errorNode_;
};

}  // namespace

std::shared_ptr<Template> ParseTemplateDocument(const json& doc, const std::string& file,
                                                ResourceLoader* loader, std::string& error) {
  TemplateParser parser(file, loader);
  return parser.Parse(doc, error);
}

// `out` is assigned only on success and `error` only on failure. Comments are accepted in the
// text. A syntax error is reported by line and column, worked out from the byte offset where
// reading failed.
bool ParseJsonText(std::string_view text, const std::string& file, json& out, std::string& error) {
  JsonReadOptions options;
  options.allowComments = true;
  JsonReadError failure;
  auto doc = ReadJson(text, &failure, options);
  if (doc) {
    out = std::move(*doc);
    return true;
  }
  if (failure.kind == JsonReadError::Kind::TooDeep) {
    // The limit is the document's as a whole.
    error = file + ": (root): nesting: " + failure.Reason();
    return false;
  }
  const TextPosition at = PositionOf(text, failure.byte);
  error = file + ": line " + std::to_string(at.line) + ", column " + std::to_string(at.column) +
          ": broken JSON: " + failure.detail;
  return false;
}

}  // namespace engine
