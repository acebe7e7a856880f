/*
 * Turns an authored path into a path on disk by walking it part by part from the root: each part
 * before the last must match a folder, the last a file. Every step goes through Search, which
 * takes the folder's listing from Get and reads the folder again if a kept listing gives no
 * answer. Threads share the map of listings under the mutex; a listing is not changed once stored,
 * so it is searched without the lock.
 */
#include "engine/assets/path_resolver.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

enum class Kind { Folder, File, Other };

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, and bytes outside ASCII can be
  // negative as plain char, hence the unsigned char cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Kind KindOf(const fs::directory_entry& entry) {
  // Follows links, as opening the file will; the type usually comes with the listing itself.
  std::error_code ec;
  if (entry.is_directory(ec)) return Kind::Folder;
  if (entry.is_regular_file(ec)) return Kind::File;
  return Kind::Other;
}

}  // namespace

struct PathResolver::Listing {
  struct Entry {
    std::string name;
    std::string lower;
    Kind kind;
  };
  std::vector<Entry> entries;  // by name, so that "the first match ignoring case" is one answer

  // The entry of this kind named exactly `name`, else the first whose name matches ignoring case.
  [[nodiscard]] const Entry* Find(std::string_view name, Kind kind) const {
    const auto byName = [](const Entry& e, std::string_view n) { return e.name < n; };
    const auto exact = std::lower_bound(entries.begin(), entries.end(), name, byName);
    // An exact name of the wrong kind falls through to the scan, so a folder "Main" does not hide
    // a file "main".
    if (exact != entries.end() && exact->name == name && exact->kind == kind) return &*exact;
    const std::string lower = Lower(name);
    for (const Entry& e : entries)
      if (e.kind == kind && e.lower == lower) return &e;
    return nullptr;
  }
};

PathResolver::PathResolver(std::string root) : root_(std::move(root)) {}

std::shared_ptr<const PathResolver::Listing> PathResolver::Read(const fs::path& dir) const {
  auto listing = std::make_shared<Listing>();
  std::error_code ec;
  // A folder that cannot be opened gives an empty listing, which is kept like any other; an error
  // midway keeps the names read so far.
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string lower = Lower(name);
    listing->entries.push_back({std::move(name), std::move(lower), KindOf(*it)});
  }
  std::sort(listing->entries.begin(), listing->entries.end(),
            [](const Listing::Entry& a, const Listing::Entry& b) { return a.name < b.name; });
  ++folderReads_;
  // Locked only after the disk work, so a slow folder does not hold up other threads. Two threads
  // may read the same folder; the later listing replaces the earlier, which lives on while someone
  // holds it.
  std::lock_guard lock(mutex_);
  listings_.insert_or_assign(dir.native(), listing);
  return listing;
}

PathResolver::Kept PathResolver::Get(const fs::path& dir) const {
  {
    std::lock_guard lock(mutex_);
    if (auto it = listings_.find(dir.native()); it != listings_.end()) return {it->second, false};
  }
  return {Read(dir), true};
}

template <class Find>
fs::path PathResolver::Search(const fs::path& dir, Find find) const {
  Kept kept = Get(dir);
  fs::path found = find(*kept.listing);
  if (found.empty() && !kept.isFresh) found = find(*Read(dir));
  return found;
}

std::string PathResolver::Resolve(std::string_view path,
                                  const std::vector<std::string>& extensions) const {
  std::vector<std::string_view> parts;
  for (std::string_view rest = path; !rest.empty();) {
    const auto slash = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return {};  // stay under the root
    parts.push_back(part);
  }
  if (parts.empty()) return {};

  fs::path dir = root_;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    dir = Search(dir, [&](const Listing& listing) {
      const Listing::Entry* e = listing.Find(parts[i], Kind::Folder);
      // Continues with the name as the disk spells it, which a case-sensitive file system needs.
      return e ? dir / e->name : fs::path{};
    });
    if (dir.empty()) return {};
  }

  std::vector<std::string> names{std::string(parts.back())};
  // Extensions are appended as they are, so each brings its own dot: "main" with ".json" gives
  // "main", then "main.json".
  for (const std::string& ext : extensions) names.push_back(names.front() + ext);
  // The first name that is a file; a kept name is still looked at on disk, as it may be gone.
  const fs::path file = Search(dir, [&](const Listing& listing) {
    for (const std::string& name : names) {
      const Listing::Entry* e = listing.Find(name, Kind::File);
      if (!e) continue;
      fs::path candidate = dir / e->name;
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return fs::path{};
  });
  return file.string();
}

}  // namespace engine
