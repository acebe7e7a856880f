#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class BackgroundJobs;
class Log;
class Node;
class PathResolver;
class Template;
class ResourceLoader;
struct Kinds;

// What an asset loader gets: the path as authored, the file it resolved to, and the loader
// (for the data root, the log, or assets this one depends on). On failure it returns null and
// may say why in `error`.
struct AssetRequest {
  std::string path;
  std::string file;
  ResourceLoader& loader;
  std::string& error;
};

template <class T>
using AssetLoaderFn = std::function<std::shared_ptr<T>(const AssetRequest&)>;

struct AssetLoaderEntry {
  std::function<std::shared_ptr<void>(const AssetRequest&)> load;
  // Tried in order when the authored path has none ("sprites/star" -> "sprites/star.png").
  std::vector<std::string> listExtensions;
};

// The asset loaders of the modules' lists (SPINSIGHT_REGISTER_ASSET_LOADER, kinds.h); a
// ResourceLoader reads them from the Kinds it is given.
class AssetLoaderTable {
 public:
  void Add(std::type_index type, AssetLoaderEntry entry) {
    entries_.insert_or_assign(type, std::move(entry));
  }
  [[nodiscard]] const std::map<std::type_index, AssetLoaderEntry>& Entries() const noexcept {
    return entries_;
  }

 private:
  std::map<std::type_index, AssetLoaderEntry> entries_;
};

// Loads what lives under the data root: assets of registered types (cached by path) and
// templates (parsed once, instantiated any number of times). Failures log one error line and
// return null; the caller carries on.
class ResourceLoader {
 public:
  // Without `kinds` it knows no kind and no asset type until given some (UseKinds; a World
  // gives its own to the loader installed in it).
  ResourceLoader(std::string dataRoot, Log* log, std::shared_ptr<const Kinds> kinds = nullptr);
  ~ResourceLoader();
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;

  [[nodiscard]] const std::string& DataRoot() const noexcept { return dataRoot_; }
  [[nodiscard]] Log* GetLog() const noexcept { return log_; }
  [[nodiscard]] const Kinds& GetKinds() const noexcept { return *kinds_; }
  void UseKinds(std::shared_ptr<const Kinds> kinds);

  // --- assets
  // Replaces the loader of T for this ResourceLoader only.
  template <class T>
  void RegisterLoader(AssetLoaderFn<T> fn, std::vector<std::string> extensions = {}) {
    loaders_.insert_or_assign(typeid(T), Erase<T>(std::move(fn), std::move(extensions)));
  }
  template <class T>
  [[nodiscard]] std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), path, nullptr));
  }
  // With `error` null a failure is logged; otherwise it is described there and not logged.
  [[nodiscard]] std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path,
                                                 std::string* error);
  // Drops cached assets and templates that nobody else holds; returns how many.
  std::size_t UnloadUnused();
  [[nodiscard]] std::size_t CachedAssetCount() const noexcept { return assets_.size(); }
  // The cached assets of type T, in path order.
  template <class T>
  [[nodiscard]] std::vector<std::shared_ptr<T>> CachedAssets() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& [key, asset] : assets_)
      if (key.first == typeid(T)) out.push_back(std::static_pointer_cast<T>(asset));
    return out;
  }

  // --- templates
  // "Levels/Level_7" finds <data>/levels/Level_7.json (names matched ignoring case); a
  // relative file path ("levels/Level_7.json") works too.
  [[nodiscard]] std::shared_ptr<const Template> LoadTemplate(std::string_view resourcePath);
  [[nodiscard]] std::shared_ptr<const Template> LoadTemplate(std::string_view resourcePath,
                                                             std::string* error);
  // Parses a template given in code; `label` names it in error lines.
  [[nodiscard]] std::shared_ptr<const Template> ParseTemplate(const nlohmann::json& doc,
                                                              const std::string& label);
  [[nodiscard]] std::shared_ptr<const Template> ParseTemplateText(std::string_view text,
                                                                  const std::string& label);
  // The new root under `parent`, or null (nothing created) when the template does not load.
  Node* Instantiate(const Template& tpl, Node* parent);
  Node* Instantiate(std::string_view resourcePath, Node* parent);

  // --- files
  // The regular file for a path under the data root: the name as given, then with each of
  // `extensions`; every part is matched exactly first, then ignoring case (a leading part only
  // to a folder, the last only to a file). Empty when none. Safe from any thread.
  [[nodiscard]] std::string ResolveFile(std::string_view path,
                                        const std::vector<std::string>& extensions = {}) const;
  // How many times a folder under the data root has been read to resolve paths (each is read
  // once and kept, and again only when a name is not found in what was kept).
  [[nodiscard]] std::size_t FolderReads() const noexcept;
  // Reads a whole file under the data root; false (and nothing logged) when missing.
  [[nodiscard]] bool ReadText(std::string_view path, std::string& out) const;

  // --- ahead of use
  // Where assets finish loading off this thread (a picture's pixels); joined when the loader
  // goes. Jobs must not touch the loader itself.
  [[nodiscard]] BackgroundJobs& Background();

 private:
  template <class T>
  static AssetLoaderEntry Erase(AssetLoaderFn<T> fn, std::vector<std::string> extensions) {
    return {[fn = std::move(fn)](const AssetRequest& r) -> std::shared_ptr<void> { return fn(r); },
            std::move(extensions)};
  }
  void ReportError(const std::string& line) const;
  std::shared_ptr<const Template> LoadTemplateFile(const std::string& relative, std::string& error);

  std::string dataRoot_;
  Log* log_;
  std::shared_ptr<const Kinds> kinds_;
  std::unique_ptr<PathResolver> paths_;  // after dataRoot_, which it is made from
  std::map<std::type_index, AssetLoaderEntry> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;  // by file
  std::map<std::string, std::string, std::less<>> resolved_;  // resource path -> file
  std::vector<std::string> listLoading_;                      // nesting guard
  std::unique_ptr<BackgroundJobs> background_;  // last: its jobs end before anything above goes
};

namespace detail {
template <class T>
void AddAssetLoader(AssetLoaderTable& table, AssetLoaderFn<T> fn,
                    std::vector<std::string> extensions = {}) {
  table.Add(
      typeid(T), {[fn = std::move(fn)](const AssetRequest& r) -> std::shared_ptr<void> {
                    return fn(r);
                  },
                  std::move(extensions)});
}
}  // namespace detail

}  // namespace engine

// SPINSIGHT_REGISTER_ASSET_LOADER(Sprite, LoadSprite, {".png", ".jpg"});
// where LoadSprite is std::shared_ptr<Sprite>(const engine::AssetRequest&), defines
// SpinsightRegisterAssetLoader_<id>(AssetLoaderTable&) for the module's list.
#define SPINSIGHT_REGISTER_ASSET_LOADER_AS(id, T, ...)                                   \
  void SpinsightRegisterAssetLoader_##id(::engine::AssetLoaderTable& table);            \
  void SpinsightRegisterAssetLoader_##id(::engine::AssetLoaderTable& table) {           \
    ::engine::detail::AddAssetLoader<T>(table, __VA_ARGS__);                            \
  }                                                                                     \
  static_assert(true)
#define SPINSIGHT_REGISTER_ASSET_LOADER(T, ...) \
  SPINSIGHT_REGISTER_ASSET_LOADER_AS(T, T, __VA_ARGS__)
