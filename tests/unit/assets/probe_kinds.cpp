/*
 * Describes the probe components, their enums and their record to the engine by authored name, and
 * supplies the loader that turns a text file into a Note. The registrations take effect only when
 * ProbeKinds calls the matching functions. It does so once, on a set that already holds the
 * engine's own kinds, and every later call returns that same set.
 */
#include "probe_kinds.h"

#include <fstream>

#include "engine/assets/kinds.h"
#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/world/engine_kinds.h"

namespace assets_test {

SPINSIGHT_REGISTER_ENUM(Shape, {"Circle", Shape::Circle}, {"Box", Shape::Box},
                        {"Polygon", Shape::Polygon});
// Mode is nested in Probe, so it is registered under a separate plain name. The numbers must match
// the enumerators' order: Off 0, Blink 1, Glow 2.
SPINSIGHT_REGISTER_ENUM_AS(ProbeMode, Probe::Mode, {"Off", 0}, {"Blink", 1}, {"Glow", 2});

SPINSIGHT_REGISTER_RECORD(Step) {
  record.Field("angle", &Step::angle).Field("target", &Step::target).Field("ids", &Step::listIds);
}

SPINSIGHT_REGISTER_KIND(ProbeBase) {
  kind.Field("hp", &ProbeBase::hp).Operation("Heal", &ProbeBase::Heal);
}

// There is no Base call here, so only "tag" is declared for this kind, although the C++ class also
// inherits hp and Heal.
SPINSIGHT_REGISTER_KIND(ProbeChild) { kind.Field("tag", &ProbeChild::tag); }

// Base brings in "hp" and "Heal". Authored names may differ from the members, as "steps" does for
// listSteps, and templates depend on them. "title" has no member of its own: its setter writes
// label.
SPINSIGHT_REGISTER_KIND(Probe) {
  kind.Base<ProbeBase>()
      .Field("isOn", &Probe::isOn)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("precise", &Probe::precise)
      .Field("reach", &Probe::reach, engine::Positive(100))
      .Field("small", &Probe::small)
      .Field("label", &Probe::label)
      .Field("size", &Probe::size)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("shape", &Probe::shape)
      .Field("mode", &Probe::mode)
      .Field("other", &Probe::other)
      .Field("peer", &Probe::peer)
      .Field("twin", &Probe::twin)
      .Field("note", &Probe::note)
      .Field("step", &Probe::step)
      .Field("steps", &Probe::listSteps)
      .Field("peers", &Probe::listPeers)
      .Field("flags", &Probe::listFlags)
      .Field("names", &Probe::listNames)
      .Field("onClick", &Probe::onClick)
      .Setter("title", &Probe::SetTitle)
      .Operation("Bump", &Probe::Bump)
      .Operation("Add", &Probe::Add)
      .Operation("Say", &Probe::Say)
      .Operation("Toggle", &Probe::Toggle)
      .Operation("Scale", &Probe::Scale);
}

// Reads the first line only, without its line break. A file that cannot be opened gives null with
// the reason in request.error; an empty file gives a Note with empty text.
std::shared_ptr<Note> LoadNote(const engine::AssetRequest& request) {
  std::ifstream in(request.file);
  if (!in) {
    request.error = "unreadable";
    return nullptr;
  }
  std::string text;
  std::getline(in, text);
  return std::make_shared<Note>(Note{text});
}

SPINSIGHT_REGISTER_ASSET_LOADER(Note, LoadNote, {".txt"});

std::shared_ptr<const engine::Kinds> ProbeKinds() {
  // The lambda runs on the first call only. Callers get a pointer to const, so one test cannot
  // change the set for the others.
  static const std::shared_ptr<const engine::Kinds> kinds = [] {
    auto k = std::make_shared<engine::Kinds>();
    engine::RegisterEngineKinds(*k);
    SpinsightRegisterEnum_Shape(k->registry);
    SpinsightRegisterEnum_ProbeMode(k->registry);
    SpinsightRegisterRecord_Step(k->registry);
    SpinsightRegisterKind_ProbeBase(k->registry);
    SpinsightRegisterKind_ProbeChild(k->registry);
    SpinsightRegisterKind_Probe(k->registry);
    SpinsightRegisterAssetLoader_Note(k->loaders);
    return std::shared_ptr<const engine::Kinds>(std::move(k));
  }();
  return kinds;
}

}  // namespace assets_test
