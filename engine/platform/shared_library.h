#pragma once
#include <string>

namespace engine {

class Log;

// Opens a shared library at run time by its soname and keeps it open for the rest of the
// process. SPINSIGHT_LIBRARY_DIR, when set, makes it look in that folder only: a way to try
// the game with a library missing. Null, with the reason in `why`, when it cannot.
void* OpenSharedLibrary(const std::string& soname, std::string& why);

// A function of a library OpenSharedLibrary opened; null, with the reason in `why`.
void* FindSharedSymbol(void* library, const char* name, std::string& why);

// Writes the one line that says a library is missing and what does not work without it;
// to standard error when there is no log.
void ReportMissingLibrary(Log* log, const std::string& line);

}  // namespace engine
