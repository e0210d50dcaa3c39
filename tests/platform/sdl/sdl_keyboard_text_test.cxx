// The characters of a key press on SDL's dummy video driver, where the whole
// press (key-down, its text, key-up, the modifier's key-up) waits in SDL's
// queue before the pump reads any of it, as on a busy frame: the text is
// judged by the modifiers held at its key-down, not by those SDL holds when
// the pump reaches it (the events are pushed, so SDL's own modifier state
// stays empty throughout).
//
// In the SDL back-end's program (not the platform suite, which runs on the
// null back-end).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/desktop/window.h"
#include "platform/platform.h"

namespace {

void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = scancode;
  ev.key.keysym.sym = sym;
  ev.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

void PushText(const char* text) {
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  std::strncpy(ev.text.text, text, sizeof ev.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

struct Typed {
  int character;
  bool system;
  bool operator==(const Typed& other) const { return character == other.character && system == other.system; }
};

void PrintTo(const Typed& typed, std::ostream* out) {
  *out << typed.character << (typed.system ? " with Alt" : "");
}

std::vector<Typed> DrainCharacters() {
  std::vector<Typed> out;
  platform::Event e;
  while (platform::PollEvent(e))
    if (e.type == platform::EventType::Character) out.push_back({e.character, e.system});
  return out;
}

TEST(SdlKeyboardText, AQueuedPressTypesItsCharacterOnceUnderTheModifiersOfItsKeyDown) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_STREQ(platform::BackendName(), "sdl");
  ASSERT_TRUE(platform::Startup());
  ASSERT_TRUE(platform::CreateGameWindow("keyboard test"));
  DrainCharacters();

  struct Row {
    const char* name;
    SDL_Scancode modifierKey;  // SDL_SCANCODE_UNKNOWN: none
    SDL_Keycode modifierSym;
    Uint16 mod;  // held during the letter
    SDL_Scancode letter;
    SDL_Keycode sym;
    const char* text;  // what SDL's text input brings for the letter
    std::vector<Typed> typed;
  };
  const Row rows[] = {
      {"p alone", SDL_SCANCODE_UNKNOWN, 0, KMOD_NONE, SDL_SCANCODE_P, SDLK_p, "p", {{'p', false}}},
      // The key-down makes Alt+P's character; the text SDL also sends for it
      // must not arrive a second time as a plain p.
      {"Alt+P", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, SDL_SCANCODE_P, SDLK_p, "p", {{'p', true}}},
      {"Ctrl+P", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, SDL_SCANCODE_P, SDLK_p, "p", {{16, false}}},
      // AltGr (right Alt, which X reports with Ctrl on some layouts) types
      // the layout's character through text input.
      {"AltGr+q", SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT | KMOD_LCTRL, SDL_SCANCODE_Q, SDLK_q, "@", {{'@', true}}},
  };
  for (const Row& r : rows) {
    if (r.modifierKey != SDL_SCANCODE_UNKNOWN) PushKey(SDL_KEYDOWN, r.modifierKey, r.modifierSym, r.mod);
    PushKey(SDL_KEYDOWN, r.letter, r.sym, r.mod);
    PushText(r.text);
    PushKey(SDL_KEYUP, r.letter, r.sym, r.mod);
    if (r.modifierKey != SDL_SCANCODE_UNKNOWN) PushKey(SDL_KEYUP, r.modifierKey, r.modifierSym, KMOD_NONE);
    EXPECT_EQ(DrainCharacters(), r.typed) << r.name;
  }

  platform::DestroyGameWindow();
  platform::Shutdown();
}

}  // namespace
