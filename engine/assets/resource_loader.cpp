#include "engine/assets/resource_loader.h"

#include "engine/assets/kinds.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/assets/background_jobs.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// `dir/name` exactly if it exists, else the one entry of dir whose name matches ignoring case.
bool FindEntry(const fs::path& dir, std::string_view name, fs::path& out) {
  std::error_code ec;
  fs::path exact = dir / std::string(name);
  if (fs::exists(exact, ec)) {
    out = std::move(exact);
    return true;
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsIgnoreCase(it->path().filename().string(), name)) {
      out = it->path();
      return true;
    }
  }
  return false;
}

// For each name, the first entry of dir whose name matches it ignoring case (empty if none).
std::vector<fs::path> MatchesIgnoringCase(const fs::path& dir, const std::vector<std::string>& names) {
  std::vector<fs::path> out(names.size());
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (out[i].empty() && EqualsIgnoreCase(entry, names[i])) out[i] = it->path();
  }
  return out;
}

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

ResourceLoader::ResourceLoader(std::string dataRoot, Log* log, std::shared_ptr<const Kinds> kinds)
    : dataRoot_(std::move(dataRoot)), log_(log) {
  UseKinds(std::move(kinds));
}

void ResourceLoader::UseKinds(std::shared_ptr<const Kinds> kinds) {
  kinds_ = kinds ? std::move(kinds) : std::make_shared<const Kinds>();
}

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
  std::vector<std::string_view> parts;
  for (std::string_view rest = path; !rest.empty();) {
    const auto slash = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return {};  // stay under the data root
    parts.push_back(part);
  }
  if (parts.empty()) return {};
  fs::path cur = dataRoot_;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    if (!FindEntry(cur, parts[i], cur)) return {};
  std::vector<std::string> names{std::string(parts.back())};
  for (const std::string& ext : extensions) names.push_back(names.front() + ext);
  // Each name exactly, else its match ignoring case, in this order; the folder is read at
  // most once for all of them (an asset named without its extension used to read it twice).
  std::vector<fs::path> ignoringCase;
  bool isScanned = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::error_code ec;
    fs::path found = cur / names[i];
    if (!fs::exists(found, ec)) {
      if (!isScanned) ignoringCase = MatchesIgnoringCase(cur, names);
      isScanned = true;
      found = ignoringCase[i];
      if (found.empty()) continue;
    }
    if (IsRegularFile(found)) return found.string();
  }
  return {};
}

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
  auto key = std::make_pair(type, std::string(path));
  if (auto it = assets_.find(key); it != assets_.end()) return it->second;
  std::string why;
  std::shared_ptr<void> asset;
  const AssetLoaderEntry* entry = nullptr;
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
      AssetRequest request{key.second, file, *this, loaderError};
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
    const std::string file = ResolveFile(resourcePath, {".json"});
    if (file.empty()) {
      why = std::string(resourcePath) + ": no template at this path under " + dataRoot_;
      if (error) *error = why;
      return nullptr;
    }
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
  listLoading_.push_back(relative);
  std::shared_ptr<const Template> tpl = ParseTemplateDocument(doc, relative, this, error);
  listLoading_.pop_back();
  if (tpl) templates_.emplace(relative, tpl);
  return tpl;
}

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
  return engine::Instantiate(tpl, parent);
}

Node* ResourceLoader::Instantiate(std::string_view resourcePath, Node* parent) {
  auto tpl = LoadTemplate(resourcePath);
  return tpl ? Instantiate(*tpl, parent) : nullptr;
}

}  // namespace engine
