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
class StringTable;

// The engine services a scene's components reach. Each service is owned elsewhere (the app,
// or a test); a missing one is null and the features that need it do nothing.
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
  StringTable* strings = nullptr;
  Camera* mainCamera = nullptr;
};

}  // namespace engine
