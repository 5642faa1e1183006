#pragma once
#include <cstdint>
#include <string>
#include "platform/backend.h"

// Pointer position and button flags; panels keep copies in their own coordinates.
struct MouseState {
  int32_t x = 0, y = 0;
  int32_t previousX = 0, previousY = 0;  // position at the start of the pass
  int32_t fromX = 0, fromY = 0;          // before the latest move, or where a button went down
  int32_t pressX = 0, pressY = 0;        // where the left button last went down (moves leave it)
  uint8_t leftPressed = 0, leftDown = 0, leftReleased = 0, leftHeld = 0;
  uint8_t rightPressed = 0, rightDown = 0, rightReleased = 0, rightHeld = 0;
  uint8_t middlePressed = 0, middleDown = 0, middleReleased = 0, middleHeld = 0;
};

// No key taken in the pass: nothing but a held-back event ends its events.
constexpr uint64_t kNoPassKey = UINT64_MAX;

// The program's one view of keyboard, mouse and window.
struct InputState {
  int32_t windowX = 0, windowY = 0;
  int32_t screenCentreX = 0, screenCentreY = 0;
  std::string lastKey;
  MouseState mouse;
  Event event;
  int32_t monitorIndex = 0;
  int32_t screenWidth = 0, screenHeight = 0;
  uintptr_t windowHandle = 0;
  // The arrival number of this pass's key: input that came after it waits for the next pass,
  // so a key acts after everything that came before it and before everything after it.
  uint64_t passKeyArrival = kNoPassKey;
};

void initInputState(InputState& input);
void releaseInputState(InputState& input);
// Once at the start of a pass: takes the oldest waiting key text, unless a mouse event before
// it waits for the next pass; the keys after it wait for the next passes.
//
// A button's second change within one pass (its release after its press, or a new press
// after its release) waits for the next pass with everything after it, so a click shorter
// than a pass is still seen as a press in one pass and a release in the next.
void pollKeys(InputState& input);
// Applies at most one window event; false when none waits or the next one belongs to the
// next pass.
bool pollEvent(InputState& input);
// Applies one event to a MouseState (what pollEvent does for the input's mouse).
void applyMouseEvent(MouseState& mouse, const Event& event);
// The centred message box of every prompt; drawn straight onto the screen.
void showPrompt(const InputState& input, const std::string& message);

// Key texts of the extended keys: character 255 and the set-1 scan code.
inline std::string extendedKey(char scan) { return std::string(1, char(0xFF)) + scan; }
inline const std::string kKeyDelete = extendedKey('S');
inline const std::string kKeyLeft = extendedKey('K');
inline const std::string kKeyRight = extendedKey('M');
inline const std::string kKeyUp = extendedKey('H');
inline const std::string kKeyDown = extendedKey('P');
// Ctrl with the "=" (or "+") key and with the "-" key: the back-ends give them a key text of
// their own, by the keys' set-1 codes, and drop the character they would type.
inline const std::string kKeyCtrlEquals = extendedKey(0x0D);
inline const std::string kKeyCtrlMinus = extendedKey(0x0C);
// Shift+Tab, apart from Tab (9), by the Tab key's set-1 code.
inline const std::string kKeyShiftTab = extendedKey(0x0F);
// Alt with a key: character 254 and the character the key types unshifted (Delete: 127).
// The back-ends give these for the keys of frames and layers only, and drop what they type.
inline std::string altKey(char c) { return std::string(1, char(0xFE)) + c; }
inline const std::string kKeyAltDelete = altKey(char(0x7F));
// Ctrl+Delete, apart from Delete, by the Delete key's set-1 code with the top bit set.
inline const std::string kKeyCtrlDelete = extendedKey(char(0xD3));

// Held-key scan codes (PC set 1).
constexpr int kScanEscape = 1, kScanKey1 = 2, kScanKey3 = 4, kScanCtrl = 29, kScanAlt = 56;
constexpr int kScanT = 20, kScanI = 23, kScanF = 33, kScanG = 34, kScanH = 35;
constexpr int kScanJ = 36, kScanK = 37, kScanL = 38;
constexpr int kScanUp = 72, kScanLeft = 75, kScanRight = 77, kScanDown = 80;
