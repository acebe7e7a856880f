#pragma once
// In the browser the data folder lives in memory and web/storage.js copies it to IndexedDB
// when told that a file in it changed; a native disk holds every write already.
namespace engine {

#ifdef __EMSCRIPTEN__
// Asks for a copy to IndexedDB soon (coalesced: at most one runs, one more follows it).
void PersistChanged() noexcept;
#else
inline void PersistChanged() noexcept {}
#endif

}  // namespace engine
