#pragma once

namespace engine {

class Clock;
class Log;
class PrefsStore;
class ResourceLoader;
class Input;
class PhysicsWorld;
class Renderer;
class AudioSystem;
class Random;
class Settings;
class Camera;
class Canvas;
class HttpClient;
class DataFolder;
class LinkOpener;
class Reachability;
class Automation;
class StringTable;

// The engine services a scene's components reach. A World owns them and fills every one, with
// a null object where no real service was installed, so none is ever null.
struct EngineContext {
  Clock* clock = nullptr;
  Log* log = nullptr;
  PrefsStore* prefs = nullptr;
  ResourceLoader* resources = nullptr;
  Input* input = nullptr;
  PhysicsWorld* physics = nullptr;
  Renderer* renderer = nullptr;
  AudioSystem* audio = nullptr;
  Random* random = nullptr;
  Settings* settings = nullptr;
  HttpClient* http = nullptr;
  DataFolder* dataFolder = nullptr;
  LinkOpener* links = nullptr;
  Reachability* reachability = nullptr;
  Automation* automation = nullptr;
  StringTable* strings = nullptr;
  Camera* mainCamera = nullptr;  // the one service that may be missing: no camera yet
};

// What a component outside any scene reaches: the calling thread's world of null objects
// (engine/world), so that even then no service is missing.
[[nodiscard]] EngineContext& NullContext();

}  // namespace engine
