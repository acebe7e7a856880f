/*
 * Turns authored paths under a data root into shared assets and parsed templates, each kept in a
 * cache after the first success. On a miss the path is resolved to a file, which is then handed to
 * an asset loader or to the template parser. Both get this object and may call back into it while
 * the outer load is still running. Failed loads are not cached, so the next request tries again.
 * The caches hold one reference to each entry, and UnloadUnused relies on that count.
 */
#include "engine/assets/resource_loader.h"

#include "engine/assets/kinds.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/background_jobs.h"
#include "engine/assets/path_resolver.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

ResourceLoader::ResourceLoader(std::string dataRoot, Log* log, std::shared_ptr<const Kinds> kinds)
    : dataRoot_(std::move(dataRoot)), log_(log), paths_(std::make_unique<PathResolver>(dataRoot_)) {
  UseKinds(std::move(kinds));
}

// Null becomes an empty Kinds, so kinds_ is never null and GetKinds and LoadErased can dereference
// it unchecked.
void ResourceLoader::UseKinds(std::shared_ptr<const Kinds> kinds) {
  kinds_ = kinds ? std::move(kinds) : std::make_shared<const Kinds>();
}

// Defined here because the header only forward-declares PathResolver and BackgroundJobs, and
// unique_ptr needs complete types to delete them.
ResourceLoader::~ResourceLoader() = default;

BackgroundJobs& ResourceLoader::Background() {
  // Two: the first frame's pictures are decoded beside the main thread's start-up, and no one
  // picture takes long on its own.
  if (!background_) background_ = std::make_unique<BackgroundJobs>(2);
  return *background_;
}

void ResourceLoader::ReportError(const std::string& line) const {
  if (log_)
    log_->Error(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::string ResourceLoader::ResolveFile(std::string_view path,
                                        const std::vector<std::string>& extensions) const {
  return paths_->Resolve(path, extensions);
}

std::size_t ResourceLoader::FolderReads() const noexcept { return paths_->FolderReads(); }

// On failure `out` keeps its old content. An empty file counts as a success and gives an empty
// string.
bool ResourceLoader::ReadText(std::string_view path, std::string& out) const {
  const std::string file = ResolveFile(path);
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = std::move(ss).str();
  return true;
}

std::shared_ptr<void> ResourceLoader::LoadErased(std::type_index type, std::string_view path,
                                                 std::string* error) {
  // The key is the type plus the path as authored, so two spellings of one file become two
  // entries, and one path can be cached under several types.
  auto key = std::make_pair(type, std::string(path));
  if (auto it = assets_.find(key); it != assets_.end()) return it->second;
  std::string why;
  std::shared_ptr<void> asset;
  const AssetLoaderEntry* entry = nullptr;
  // A loader registered on this object wins over the one in the shared kinds table.
  if (auto it = loaders_.find(type); it != loaders_.end())
    entry = &it->second;
  else if (auto g = kinds_->loaders.Entries().find(type); g != kinds_->loaders.Entries().end())
    entry = &g->second;
  if (!entry) {
    why = "no loader for the asset type of \"" + key.second + "\"";
  } else {
    const std::string file = ResolveFile(path, entry->listExtensions);
    if (file.empty()) {
      why = "missing asset \"" + key.second + "\"";
    } else {
      std::string loaderError;
      // The request refers to loaderError on this stack frame, so a loader must not keep the
      // request after it returns.
      AssetRequest request{key.second, file, *this, loaderError};
      // A std::exception from a loader becomes an ordinary failure, with its text replacing
      // whatever the loader had put in the error.
      try {
        asset = entry->load(request);
      } catch (const std::exception& e) {
        loaderError = e.what();
        asset.reset();
      }
      if (!asset)
        why = "could not load asset \"" + key.second + "\"" +
              (loaderError.empty() ? "" : ": " + loaderError);
    }
  }
  if (!asset) {
    if (error)
      *error = why;
    else
      ReportError(why);
    return nullptr;
  }
  assets_.emplace(std::move(key), asset);
  return asset;
}

std::size_t ResourceLoader::UnloadUnused() {
  std::size_t dropped = 0;
  // Templates first: they hold the assets their fields name.
  for (auto it = templates_.begin(); it != templates_.end();) {
    // A count of one means the cache is the sole owner. Entries in resolved_ stay, so a dropped
    // template is read again without resolving its path.
    if (it->second.use_count() == 1) {
      it = templates_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  for (auto it = assets_.begin(); it != assets_.end();) {
    if (it->second.use_count() == 1) {
      it = assets_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

std::shared_ptr<const Template> ResourceLoader::LoadTemplate(std::string_view resourcePath) {
  std::string error;
  auto tpl = LoadTemplate(resourcePath, &error);
  if (!tpl) ReportError(error);
  return tpl;
}

std::shared_ptr<const Template> ResourceLoader::LoadTemplate(std::string_view resourcePath,
                                                             std::string* error) {
  std::string why;
  std::string relative;
  if (auto it = resolved_.find(resourcePath); it != resolved_.end()) {
    relative = it->second;
  } else {
    // Only found paths are remembered; a missing one is looked up again on each request.
    const std::string file = ResolveFile(resourcePath, {".json"});
    if (file.empty()) {
      why = std::string(resourcePath) + ": no template at this path under " + dataRoot_;
      if (error) *error = why;
      return nullptr;
    }
    // Templates are cached by file, so "Levels/Level_7" and "levels/Level_7.json" share one parse.
    // With the root "data", "data/levels/Level_7.json" becomes "levels/Level_7.json"; a file with
    // no relative form inside the root keeps its full path.
    relative = fs::path(file).lexically_relative(dataRoot_).generic_string();
    if (relative.empty() || relative.starts_with("..")) relative = file;
    resolved_.emplace(std::string(resourcePath), relative);
  }
  auto tpl = LoadTemplateFile(relative, why);
  if (!tpl && error) *error = why;
  return tpl;
}

std::shared_ptr<const Template> ResourceLoader::LoadTemplateFile(const std::string& relative,
                                                                 std::string& error) {
  if (auto it = templates_.find(relative); it != templates_.end()) return it->second;
  // A template enters the cache only after parsing. If A nests B and B nests A, the second request
  // for A misses the cache but finds A here, which ends the recursion.
  if (std::find(listLoading_.begin(), listLoading_.end(), relative) != listLoading_.end()) {
    error = relative + ": template nests itself";
    return nullptr;
  }
  std::string text;
  if (!ReadText(relative, text)) {
    error = relative + ": cannot read the file";
    return nullptr;
  }
  nlohmann::json doc;
  if (!ParseJsonText(text, relative, doc, error)) return nullptr;
  // Pushed after the early returns above, so they need no matching pop. Nested loads push and pop
  // in pairs, which leaves this file last again for pop_back.
  listLoading_.push_back(relative);
  std::shared_ptr<const Template> tpl = ParseTemplateDocument(doc, relative, this, error);
  listLoading_.pop_back();
  if (tpl) templates_.emplace(relative, tpl);
  return tpl;
}

// Nothing is cached here: each call parses anew, and the label does not become a path that
// LoadTemplate can find.
std::shared_ptr<const Template> ResourceLoader::ParseTemplate(const nlohmann::json& doc,
                                                              const std::string& label) {
  std::string error;
  std::shared_ptr<const Template> tpl = ParseTemplateDocument(doc, label, this, error);
  if (!tpl) ReportError(error);
  return tpl;
}

std::shared_ptr<const Template> ResourceLoader::ParseTemplateText(std::string_view text,
                                                                  const std::string& label) {
  nlohmann::json doc;
  std::string error;
  if (!ParseJsonText(text, label, doc, error)) {
    ReportError(error);
    return nullptr;
  }
  return ParseTemplate(doc, label);
}

Node* ResourceLoader::Instantiate(const Template& tpl, Node* parent) {
  if (!parent) {
    ReportError(tpl.File() + ": instantiated without a parent");
    return nullptr;
  }
  // Qualified because the member functions of the same name hide the free function.
  return engine::Instantiate(tpl, parent);
}

Node* ResourceLoader::Instantiate(std::string_view resourcePath, Node* parent) {
  auto tpl = LoadTemplate(resourcePath);
  return tpl ? Instantiate(*tpl, parent) : nullptr;
}

}  // namespace engine
