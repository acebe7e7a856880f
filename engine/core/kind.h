#pragma once
// What a component kind's header needs: SPINSIGHT_KIND names the kind and declares the base it
// derives from, so that a look-up by kind walks the declared chain up to engine::Component.
// Fields and operations are registered in the kind's source file (engine/assets/registry.h).
#include <string_view>

#include "engine/core/component.h"

// Inside a registered component class: SPINSIGHT_KIND(RotateObject, engine::Component).
// `Base` is engine::Component or a class that declares its own base the same way.
#define SPINSIGHT_KIND(T, Base)                                \
  SPINSIGHT_KIND_BASE(T, Base)                                 \
  std::string_view KindName() const override { return #T; }

// Inside an abstract link of a chain that is no kind of its own (a common base of kinds).
#define SPINSIGHT_KIND_BASE(T, Base)                                              \
 public:                                                                          \
  using KindSelf = T;                                                             \
  using KindBase = Base;                                                          \
  static const ::engine::KindTag* KindTagOf() noexcept {                          \
    static constexpr ::engine::KindTag tag{};                                     \
    return &tag;                                                                  \
  }                                                                               \
  bool HasKindTag(const ::engine::KindTag* tag) const noexcept override {         \
    return tag == KindTagOf() || Base::HasKindTag(tag);                           \
  }
