/*
 * Keeps the state of one template decode: the current field path, the first failure and the lookup
 * of nodes by path. Decoders open a FieldScope around each nested value, so a failure is recorded
 * with the path it happened at.
 */
#include "engine/assets/decode_context.h"

#include "engine/assets/kinds.h"
#include "engine/assets/template.h"

namespace engine {

const Registry& DecodeContext::Kinds() const noexcept {
  static const Registry none;
  return loader_ ? loader_->GetKinds().registry : none;
}

void DecodeContext::Fail(std::string what) {
  if (failed_) return;
  failed_ = true;
  // Copied because the open scopes shorten fieldPath_ again as the decoders return.
  errorField_ = fieldPath_;
  error_ = std::move(what);
}

DecodeContext::FieldScope::FieldScope(DecodeContext& ctx, std::string_view part)
    : ctx_(ctx), size_(ctx.fieldPath_.size()) {
  ctx_.fieldPath_ += part;
}

// Cuts back to the remembered length, so scopes must end in reverse order of their creation.
DecodeContext::FieldScope::~FieldScope() { ctx_.fieldPath_.resize(size_); }

int DecodeContext::ResolveNode(std::string_view path) const {
  if (nodes_.empty()) return -1;
  int cur = 0;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty and "." parts are skipped, so "A//B" and "./A/B" both mean "A/B".
    if (part.empty() || part == ".") continue;
    int next = -1;
    for (int child : nodes_[static_cast<std::size_t>(cur)].listChildren)
      if (nodes_[static_cast<std::size_t>(child)].name == part) {
        next = child;
        break;
      }
    if (next < 0) return -1;
    cur = next;
  }
  return cur;
}

const NodeSpec& DecodeContext::NodeAt(int index) const {
  return nodes_[static_cast<std::size_t>(index)];
}

}  // namespace engine
