/*
 * Keeps kinds by name with a second index by C++ type, and enum names and records by type. Field
 * and operation lookups start at a KindInfo and go on through its declared bases, which are stored
 * as types and found through the registry at each lookup, so a base may be registered after the
 * kinds that name it. Pointers to kinds stay valid as more are added, because std::map does not
 * move its elements.
 */
#include "engine/assets/registry.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const FieldInfo* KindInfo::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  if (!registry) return nullptr;
  // Depth first in declared order, so the first base that has the name wins; an unregistered base
  // is skipped.
  for (const auto& base : bases)
    if (const KindInfo* b = registry->Find(base); b && b != this)
      if (const FieldInfo* f = b->FindField(field)) return f;
  return nullptr;
}

const OperationInfo* KindInfo::FindOperation(std::string_view op) const {
  for (const auto& o : operations)
    if (o.name == op) return &o;
  if (!registry) return nullptr;
  for (const auto& base : bases)
    if (const KindInfo* b = registry->Find(base); b && b != this)
      if (const OperationInfo* o = b->FindOperation(op)) return o;
  return nullptr;
}

bool KindInfo::IsA(std::type_index other) const {
  return type == other || std::find(ancestors.begin(), ancestors.end(), other) != ancestors.end();
}

KindInfo& Registry::Add(KindInfo info) {
  const std::string name = info.name;
  const std::type_index type = info.type;
  auto [it, inserted] = kinds_.try_emplace(name);
  if (!inserted && it->second.type != type)
    std::fprintf(stderr, "kind \"%s\" registered twice by different types\n", name.c_str());
  it->second = std::move(info);
  // Set after the move, which would overwrite it; without it lookups would not reach the bases.
  it->second.registry = this;
  byType_.insert_or_assign(type, name);
  return it->second;
}

const KindInfo* Registry::Find(std::string_view name) const {
  auto it = kinds_.find(name);
  return it == kinds_.end() ? nullptr : &it->second;
}

const KindInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : Find(it->second);
}

std::vector<const KindInfo*> Registry::All() const {
  std::vector<const KindInfo*> out;
  out.reserve(kinds_.size());
  for (const auto& [name, info] : kinds_) out.push_back(&info);
  return out;
}

void Registry::AddEnum(std::type_index type, std::vector<EnumEntry> names) {
  enums_.insert_or_assign(type, std::move(names));
}

const std::vector<EnumEntry>* Registry::EnumNames(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

Registry::RecordInfo& Registry::AddRecord(std::type_index type, std::string name) {
  RecordInfo& info = records_[type];
  info.name = std::move(name);
  // Registering a type again starts its field list anew instead of appending duplicates.
  info.fields.clear();
  return info;
}

const Registry::RecordInfo* Registry::FindRecord(std::type_index type) const {
  auto it = records_.find(type);
  return it == records_.end() ? nullptr : &it->second;
}

}  // namespace engine
