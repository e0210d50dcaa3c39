// Keyboard keys: USB HID usage ids (SDL scancodes) to PC set-1 slots and
// Windows virtual keys, and the characters a key-down makes by itself.
#include <array>

#include "platform/desktop/window.h"

namespace platform {
namespace {

constexpr int kExtended = 256;

struct KeyRow {
  int usage;
  int key;
  int virtualKey;
};

// Usage ids are those of the USB HID keyboard page, which SDL's scancodes
// keep. Windows departs from raw set 1 for Pause (69, not extended) and
// Num Lock (325).
constexpr KeyRow kRows[] = {
    // Letters: slots by position; the virtual key comes from the layout.
    {4, 0x1E, 'A'}, {5, 0x30, 'B'}, {6, 0x2E, 'C'}, {7, 0x20, 'D'}, {8, 0x12, 'E'}, {9, 0x21, 'F'},
    {10, 0x22, 'G'}, {11, 0x23, 'H'}, {12, 0x17, 'I'}, {13, 0x24, 'J'}, {14, 0x25, 'K'}, {15, 0x26, 'L'},
    {16, 0x32, 'M'}, {17, 0x31, 'N'}, {18, 0x18, 'O'}, {19, 0x19, 'P'}, {20, 0x10, 'Q'}, {21, 0x13, 'R'},
    {22, 0x1F, 'S'}, {23, 0x14, 'T'}, {24, 0x16, 'U'}, {25, 0x2F, 'V'}, {26, 0x11, 'W'}, {27, 0x2D, 'X'},
    {28, 0x15, 'Y'}, {29, 0x2C, 'Z'},
    // Digit row 1..9, 0.
    {30, 0x02, '1'}, {31, 0x03, '2'}, {32, 0x04, '3'}, {33, 0x05, '4'}, {34, 0x06, '5'}, {35, 0x07, '6'},
    {36, 0x08, '7'}, {37, 0x09, '8'}, {38, 0x0A, '9'}, {39, 0x0B, '0'},
    {40, 0x1C, vk::Return}, {41, 0x01, vk::Escape}, {42, 0x0E, vk::Back}, {43, 0x0F, vk::Tab},
    {44, 0x39, vk::Space}, {45, 0x0C, 0xBD}, {46, 0x0D, 0xBB}, {47, 0x1A, 0xDB}, {48, 0x1B, 0xDD},
    {49, 0x2B, 0xDC}, {50, 0x2B, 0xDC}, {51, 0x27, 0xBA}, {52, 0x28, 0xDE}, {53, 0x29, 0xC0},
    {54, 0x33, 0xBC}, {55, 0x34, 0xBE}, {56, 0x35, 0xBF}, {57, 0x3A, vk::Capital},
    // F1..F12.
    {58, 0x3B, vk::F1}, {59, 0x3C, vk::F1 + 1}, {60, 0x3D, vk::F1 + 2}, {61, 0x3E, vk::F1 + 3},
    {62, 0x3F, vk::F1 + 4}, {63, 0x40, vk::F1 + 5}, {64, 0x41, vk::F1 + 6}, {65, 0x42, vk::F1 + 7},
    {66, 0x43, vk::F1 + 8}, {67, 0x44, vk::F1 + 9}, {68, 0x57, vk::F1 + 10}, {69, 0x58, vk::F1 + 11},
    {70, kExtended + 0x37, vk::Snapshot}, {71, 0x46, vk::Scroll}, {72, 0x45, vk::Pause},
    {73, kExtended + 0x52, vk::Insert}, {74, kExtended + 0x47, vk::Home}, {75, kExtended + 0x49, vk::Prior},
    {76, kExtended + 0x53, vk::Delete}, {77, kExtended + 0x4F, vk::End}, {78, kExtended + 0x51, vk::Next},
    {79, kExtended + 0x4D, vk::Right}, {80, kExtended + 0x4B, vk::Left}, {81, kExtended + 0x50, vk::Down},
    {82, kExtended + 0x48, vk::Up}, {83, kExtended + 0x45, vk::NumLock},
    // Keypad: / * - + Enter, then 1..9, 0 and the point (their Num Lock
    // forms are chosen in IdentifyKey).
    {84, kExtended + 0x35, vk::Divide}, {85, 0x37, vk::Multiply}, {86, 0x4A, vk::Subtract},
    {87, 0x4E, vk::Add}, {88, kExtended + 0x1C, vk::Return},
    {89, 0x4F, vk::Numpad0 + 1}, {90, 0x50, vk::Numpad0 + 2}, {91, 0x51, vk::Numpad0 + 3},
    {92, 0x4B, vk::Numpad0 + 4}, {93, 0x4C, vk::Numpad0 + 5}, {94, 0x4D, vk::Numpad0 + 6},
    {95, 0x47, vk::Numpad0 + 7}, {96, 0x48, vk::Numpad0 + 8}, {97, 0x49, vk::Numpad0 + 9},
    {98, 0x52, vk::Numpad0}, {99, 0x53, vk::Decimal},
    {100, 0x56, 0xE2}, {101, kExtended + 0x5D, vk::Apps}, {103, 0x59, 0x0C},
    // F13..F24.
    {104, 0x64, vk::F1 + 12}, {105, 0x65, vk::F1 + 13}, {106, 0x66, vk::F1 + 14}, {107, 0x67, vk::F1 + 15},
    {108, 0x68, vk::F1 + 16}, {109, 0x69, vk::F1 + 17}, {110, 0x6A, vk::F1 + 18}, {111, 0x6B, vk::F1 + 19},
    {112, 0x6C, vk::F1 + 20}, {113, 0x6D, vk::F1 + 21}, {114, 0x6E, vk::F1 + 22}, {115, 0x76, vk::F1 + 23},
    // Modifiers: Windows reports the shared virtual key of each pair.
    {224, 0x1D, vk::Control}, {225, 0x2A, vk::Shift}, {226, 0x38, vk::Menu}, {227, kExtended + 0x5B, vk::LWin},
    {228, kExtended + 0x1D, vk::Control}, {229, 0x36, vk::Shift}, {230, kExtended + 0x38, vk::Menu},
    {231, kExtended + 0x5C, vk::RWin},
};

constexpr std::array<KeyIdentity, 256> BuildTable() {
  std::array<KeyIdentity, 256> table{};
  for (const KeyRow& row : kRows) table[static_cast<size_t>(row.usage)] = {row.key, row.virtualKey};
  return table;
}

constexpr std::array<KeyIdentity, 256> kTable = BuildTable();

// The keypad's digit and point keys without Num Lock: the cursor keys.
int KeypadCursorKey(int usage) {
  switch (usage) {
    case 89: return vk::End;
    case 90: return vk::Down;
    case 91: return vk::Next;
    case 92: return vk::Left;
    case 93: return vk::Clear;
    case 94: return vk::Right;
    case 95: return vk::Home;
    case 96: return vk::Up;
    case 97: return vk::Prior;
    case 98: return vk::Insert;
    case 99: return vk::Delete;
    default: return 0;
  }
}

}  // namespace

KeyIdentity IdentifyKey(int usage, int layoutKey, bool numLock) {
  if (usage < 0 || usage >= static_cast<int>(kTable.size())) return {};
  KeyIdentity id = kTable[static_cast<size_t>(usage)];
  if (id.key == 0) return {};
  if (usage >= 4 && usage <= 29) {
    // A letter's virtual key follows the layout when the layout puts a
    // letter there; otherwise it keeps the position's letter.
    if (layoutKey >= 'a' && layoutKey <= 'z') id.virtualKey = 'A' + (layoutKey - 'a');
  }
  if (!numLock && KeypadCursorKey(usage) != 0) id.virtualKey = KeypadCursorKey(usage);
  return id;
}

bool TextInputDropped(bool ctrl, bool leftAlt, bool rightAlt) { return (ctrl || leftAlt) && !rightAlt; }

std::vector<Event> EventsForKeyDown(const KeyPress& press) {
  std::vector<Event> out;
  KeyIdentity id = IdentifyKey(press.usage, press.layoutKey, press.numLock);
  bool altHeld = press.leftAlt || press.rightAlt;
  if (id.key != 0) out.push_back(KeyDownEvent(id.key, id.virtualKey, press.repeat, altHeld));

  // Characters SDL sends no text for.
  int c = 0;
  switch (press.usage) {
    case 42: c = 8; break;            // Backspace
    case 43: c = press.ctrl ? 0 : 9;  // Tab; Ctrl+Tab is the engine's own key rule
      break;
    case 40:
    case 88:  // Enter, keypad Enter
      // Alt+Enter switches the screen mode (on its key-up) and types
      // nothing: a dialog's default button is not pressed as well.
      c = altHeld ? 0 : 13;
      break;
    case 41: c = 27; break;  // Escape
    default: break;
  }
  if (c == 0 && TextInputDropped(press.ctrl, press.leftAlt, press.rightAlt)) {
    bool letter = press.layoutKey >= 'a' && press.layoutKey <= 'z';
    if (press.ctrl && !press.leftAlt) {
      if (letter) c = press.layoutKey - 'a' + 1;  // Ctrl+A..Z: 1..26
    } else if (press.leftAlt && !press.ctrl) {
      // Alt+key: the character the key types without Alt.
      if (letter)
        c = press.shift ? press.layoutKey - 'a' + 'A' : press.layoutKey;
      else if (press.layoutKey >= 32 && press.layoutKey < 127)
        c = press.layoutKey;
    }
  }
  if (c != 0) out.push_back(CharacterEvent(c, altHeld));
  return out;
}

}  // namespace platform
