/*
 * Wraps dlopen and dlsym so that a failure comes back as text in `why`, and logs the line about a
 * missing library.
 */
#include "engine/platform/shared_library.h"

#include <dlfcn.h>

#include <cstdlib>

#include "engine/platform/log.h"

namespace engine {

void* OpenSharedLibrary(const std::string& soname, std::string& why) {
  std::string file = soname;
  // A variable that is set but empty counts as unset, leaving the loader its usual search.
  if (const char* dir = std::getenv("SPINSIGHT_LIBRARY_DIR"); dir && *dir)
    file = std::string(dir) + "/" + soname;
  // Local, so that its symbols cannot stand in for another library's of the same name.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    why = error ? error : file + ": cannot be opened";
  }
  return library;
}

void* FindSharedSymbol(void* library, const char* name, std::string& why) {
  // Clears any older error, so the text read after a failed dlsym belongs to this lookup.
  dlerror();
  void* symbol = dlsym(library, name);
  if (!symbol) {
    const char* error = dlerror();
    why = error ? error : std::string(name) + ": not found";
  }
  return symbol;
}

void ReportMissingLibrary(Log* log, const std::string& line) {
  static Log stderrLog;
  (log ? *log : stderrLog).Error(line);
}

}  // namespace engine
