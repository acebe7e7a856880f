/*
 * Lets a test turn JSON text into live nodes and look at the errors this causes. Build parses the
 * text, stops with null if that fails, and otherwise instantiates the template under the holder;
 * Get then fetches a component by path. Error lines gather in listErrors over the fixture's whole
 * life.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/platform/log.h"
#include "probe_kinds.h"

namespace assets_test {

// A loader on the template fixtures, with its error lines captured.
struct LoaderFixture {
  LoaderFixture() : loader(std::string(SPINSIGHT_FIXTURES) + "/templates", &log, ProbeKinds()) {
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      if (level == engine::Log::Level::Error) listErrors.emplace_back(line);
    });
  }

  std::shared_ptr<const engine::Template> Parse(std::string_view text,
                                                const std::string& label = "case.json") {
    return loader.ParseTemplateText(text, label);
  }
  // Builds a parsed template under a fresh holder node.
  engine::Node* Build(std::string_view text) {
    auto tpl = Parse(text);
    return tpl ? loader.Instantiate(*tpl, &holder) : nullptr;
  }

  // Declared before the loader, which is given its address: members are built in this order and
  // destroyed in reverse.
  engine::Log log{false};
  std::vector<std::string> listErrors;
  engine::ResourceLoader loader;
  engine::Node holder{"Holder"};
};

template <class T>
T* Get(engine::Node* root, std::string_view path) {
  // A null root, as from a failed Build, and an unknown path both end in null.
  engine::Node* n = root ? root->Find(path) : nullptr;
  return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace assets_test
