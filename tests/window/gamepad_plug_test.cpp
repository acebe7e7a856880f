// The window's keyboard and gamepads as SDL reports them: keys with their shift, held keys not
// repeating, and gamepads plugged in and pulled out while the game runs (a virtual pad stands
// in for a real one).
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/log.h"

namespace {

// What a frame of the window does with SDL's queue.
void Pump(engine::SdlInput& pads, engine::Input& input) {
  // Empties SDL's queue before BeginFrame, since the tests read a frame's presses only after that
  // call.
  SDL_Event e;
  while (SDL_PollEvent(&e)) pads.Handle(e, &input);
  input.BeginFrame();
}

// Zeroes the whole event first, so fields not set here hold no leftover values.
SDL_Event KeyDown(SDL_Keycode key, Uint16 mod, Uint8 repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

TEST(WindowKeys, APressCountsOnceWithItsShiftAndUnusedKeysAsOther) {
  engine::Log log;
  log.SetStderr(false);
  engine::Input input;
  engine::SdlInput keys(log);
  // Four events make three presses: the second Tab is marked as a repeat and adds none, though
  // Handle still returns true for it. Keypad Enter counts as Return, and F5 as Other.
  for (const SDL_Event& e : {KeyDown(SDLK_TAB, KMOD_LSHIFT, 0), KeyDown(SDLK_TAB, KMOD_LSHIFT, 1),
                             KeyDown(SDLK_KP_ENTER, KMOD_NONE, 0), KeyDown(SDLK_F5, KMOD_NONE, 0)})
    EXPECT_TRUE(keys.Handle(e, &input));
  input.BeginFrame();
  ASSERT_EQ(input.KeyPresses().size(), 3u);
  EXPECT_EQ(input.KeyPresses()[0].key, engine::Key::Tab);
  EXPECT_TRUE(input.KeyPresses()[0].isShift);
  EXPECT_EQ(input.KeyPresses()[1].key, engine::Key::Return);
  EXPECT_EQ(input.KeyPresses()[2].key, engine::Key::Other);
}

TEST(GamepadPlug, APadPluggedInLaterIsOpenedItsButtonsCountAndPullingItOutClosesIt) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  engine::Log log;
  log.SetStderr(false);
  engine::Input input;
  engine::SdlInput pads(log);
  // Takes in the pads already connected to the machine, so the count below is a baseline and the
  // test need not assume zero.
  Pump(pads, input);
  const int before = pads.OpenGamepadCount();

  // Six axes, every controller button and no hats. The result is a device index, negative on
  // failure.
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  Pump(pads, input);
  ASSERT_EQ(pads.OpenGamepadCount(), before + 1);

  // SDL finds a joystick by instance id only once it has been opened, so this relies on the Pump
  // above having opened the pad.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_PRESSED);
  // A virtual button's new state becomes an event only when SDL updates its joysticks, so this
  // must come between setting the button and Pump.
  SDL_JoystickUpdate();
  Pump(pads, input);
  EXPECT_EQ(input.PadPresses(), std::vector<engine::PadButton>{engine::PadButton::RightShoulder});
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_RELEASED);
  SDL_JoystickUpdate();
  Pump(pads, input);
  EXPECT_TRUE(input.PadPresses().empty()) << "a release presses nothing";

  // Detaching queues a removal event; the pad is closed when the next Pump handles it, bringing
  // the count back to the baseline.
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  Pump(pads, input);
  EXPECT_EQ(pads.OpenGamepadCount(), before);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
