/*
 * Translates SDL keyboard and controller events into Input calls and owns the open controller
 * handles. The constructor starts the controller subsystem and opens the pads already there; after
 * that Handle opens and closes them as device events come in. Keys go through KeyOf, while pad
 * buttons are cast straight from SDL's numbers.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/log.h"

namespace engine {

// The casts to PadButton need both enums to share their numbering; these sample points stop the
// build if the order shifts.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(PadButton::Touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD);

namespace {

// Android's back button arrives as SDLK_AC_BACK and so acts as Backspace.
Key KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return Key::Backspace;
    case SDLK_q: return Key::Q;
    case SDLK_e: return Key::E;
    case SDLK_r: return Key::R;
    case SDLK_h: return Key::H;
    default: return Key::Other;
  }
}

}  // namespace

// The copy gives SDL the terminating null that a string_view may lack. A key SDL knows but the
// game does not read, such as "F1", gives Key::Other, not nullopt.
std::optional<Key> KeyFromName(std::string_view name) {
  const SDL_Keycode code = SDL_GetKeyFromName(std::string(name).c_str());
  if (code == SDLK_UNKNOWN) return std::nullopt;
  return KeyOf(code);
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  return static_cast<PadButton>(button);
}

struct SdlInput::Impl {
  Log* log = nullptr;
  bool hasSubsystem = false;
  std::vector<SDL_GameController*> listPad;

  // Matches by instance id, which stays with a pad while it is connected; device indices shift as
  // pads come and go.
  [[nodiscard]] std::vector<SDL_GameController*>::iterator Find(SDL_JoystickID id) {
    return std::find_if(listPad.begin(), listPad.end(), [id](SDL_GameController* pad) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
    });
  }

  void Open(int deviceIndex) {
    // Joysticks without a controller mapping are skipped.
    if (!SDL_IsGameController(deviceIndex)) return;
    // Pads plugged in before the start arrive once more as "added" events.
    if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != listPad.end()) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
      log->Error(std::string("cannot open gamepad: ") + SDL_GetError());
      return;
    }
    listPad.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    log->Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
  }

  void Close(SDL_JoystickID id) {
    const auto it = Find(id);
    if (it == listPad.end()) return;
    SDL_GameControllerClose(*it);
    listPad.erase(it);
    log->Info("gamepad disconnected");
  }
};

SdlInput::SdlInput(Log& log) : impl_(std::make_unique<Impl>()) {
  impl_->log = &log;
  // Remembered so that the destructor quits only a subsystem that did start. On failure the
  // keyboard still works, since Handle does not depend on it.
  impl_->hasSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl_->hasSubsystem) {
    log.Error(std::string("no gamepads: ") + SDL_GetError());
    return;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) impl_->Open(i);
}

// Handles are closed before the subsystem that backs them shuts down.
SdlInput::~SdlInput() {
  for (SDL_GameController* pad : impl_->listPad) SDL_GameControllerClose(pad);
  if (impl_->hasSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlInput::OpenGamepadCount() const noexcept { return static_cast<int>(impl_->listPad.size()); }

bool SdlInput::Handle(const SDL_Event& e, Input* input) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // Auto-repeat events are dropped here, which keeps a held key to a single press.
      if (input && e.key.repeat == 0)
        input->FeedKey({KeyOf(e.key.keysym.sym), (e.key.keysym.mod & KMOD_SHIFT) != 0});
      return true;
    case SDL_KEYUP:
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device SDL puts a device index in `which`; for a removed one it is the
      // instance id, hence the different lookups.
      impl_->Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      impl_->Close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (input && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
        input->FeedPadButton(static_cast<PadButton>(e.cbutton.button));
      return true;
    default:
      return false;
  }
}

}  // namespace engine
