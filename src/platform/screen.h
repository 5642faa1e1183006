#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/screen_lease.h"
#include "platform/window_mask.h"
#include "platform/image.h"

// The graphics layer's one screen: the framebuffer Image plus the back-ends that show it.
// Drawing between lockScreen and unlockScreen becomes visible at the unlock; drawing
// outside a lock marks the screen dirty and shows at the next wait, sleep, key read or poll.
struct Screen {
  Image* image = nullptr;  // the framebuffer; none before the window opens
  int lockDepth = 0;
  bool dirty = false;
  Damage damage;         // to be presented
  Damage drawnOutside;   // drawn by others than the panel compositor since it last ran
  int64_t nextPresentMicros = 0;  // steady clock; presents before it are held back
  // What has been handed to the back-end so far, for measuring the loop from outside.
  int64_t presents = 0, presentedRects = 0, presentedPixels = 0;
  int64_t lastPresentMicros = 0;  // steady clock
  uint32_t foreground = 0xFFFFFFFF;
  uint32_t background = 0xFF000000;
  int textX = 0, textY = 0;  // text cursor for printLine and readLine
  Backend* backend = nullptr;
  Desktop* desktop = nullptr;
  // The window shows the framebuffer this many times enlarged (a large monitor); the
  // pointer comes back divided. `shown` is the enlarged copy handed to the back-end.
  int scale = 1;
  Image* shown = nullptr;
  // The window's own buffer, lent by the back-end, serves as the framebuffer (or, enlarged,
  // as `shown`): what is drawn there is presented without a copy. Lent images are not ours
  // to destroy.
  bool imageLent = false, shownLent = false;
  WindowMask lentMask;  // the see-through area of the lent buffer
  std::vector<ScreenLease*> leases;  // parts of the framebuffer lent to panels' Images
  // Asked before others draw on the screen (a prompt, a message) to show the panels as their
  // producers left them (see giveBackScreenParts); set by whoever keeps the panels.
  std::function<void()> beforeDrawingOutside;
  bool showingBeforeOutside = false;
};

Screen& screen();
Image* screenImage();  // nullptr before the window opens

void attachPlatform(Backend* backend, Desktop* desktop);
void detachPlatform();

// Opens the window at width x height (always on top; shaped: see-through on the key colour).
// With a scale above 1 (setScreenScale before) the framebuffer is width / scale x height / scale.
bool setScreenMode(int width, int height, bool shaped, bool onTop);
void setScreenScale(int scale);
int screenScale();
void setWindowPosition(int x, int y);
uintptr_t nativeWindowHandle();

void setForegroundColour(uint32_t colour);
void setBackgroundColour(uint32_t colour);
void clearScreen();  // fills with the background colour (the lent parts given back first)

void lockScreen();
void unlockScreen();
// Marks the screen as drawn on; called by the primitives when their target is the screen.
void touchScreen();
// The panel compositor's own drawing: only these rectangles are presented again.
void touchScreenRects(const Damage& damage);
// The same when the compositor kept the see-through bits in screenMaskForComposing() as it
// drew, except in `unmasked` (`maskChanged`: a bit changed).
void touchScreenRectsMasked(const Damage& damage, const Damage& unmasked, bool maskChanged);
// The window's see-through mask, for the compositor to keep up as it draws; nullptr when
// the screen cannot take it so (the window lends no buffer, or shows it enlarged).
KeyMask* screenMaskForComposing();
// What others drew on the screen since the last call (prompts, messages): the compositor
// paints over it, as a full clear would.
Damage takeScreenDrawnOutside();
// Presents now if drawing happened outside a lock.
void flushScreen();

// Keys and events (the screen is flushed first so prompts show while the program waits).
// The oldest key text, or event, wherever it waits: what came around it stays.
std::string nextKeyText();  // empty when none
bool nextEvent(Event& event);
// Everything waiting, in the order it came (nullptr without a back-end); the input state's
// passes read it to keep keys in step with events. Events there are in window pixels.
InputQueue* pendingInput();
Event inFramebufferPixels(Event event);
bool keyHeld(int scancode);
int waitKey();            // blocks until a key, takes it and gives its character code
void waitForKeyPress();   // blocks until a key is pressed, without taking it
// Typed in the window, echoed at the text cursor, ended by Enter; nothing when Escape
// cancels it (given once the Escape key is up, so it does not act again).
std::optional<std::string> readLine();
// Columns of the answer's row, the "_" cursor included.
constexpr int kAnswerColumns = 49;
void printLine(const std::string& text);  // to the window's text output and standard output
void setTextCursor(int x, int y);

int64_t monotonicMs();                  // the back-end's clock
void sleepMs(int milliseconds);         // plain
// Waits for input, a change report from the desktop or the time (presenting first what is
// due); true when woken early.
bool waitForInput(int milliseconds);
bool inputWaiting();
bool anyKeyHeld();
// Presents are paced to the display: a present asked for sooner than one refresh after the
// last is held back until then (flushScreen and unlockScreen keep it pending).
// Milliseconds until the held-back present is due; -1 when none is pending.
int presentDueInMs();
// Sleeps, handling window messages but not woken by input, until a present may go: what is
// drawn sooner could not be shown before then anyway. Nothing held back is presented. True
// when it slept (presents paced and the last one less than a refresh ago).
bool waitForPresentSlot();
void sleepOrKey(int milliseconds);      // ended early by a key press
[[noreturn]] void terminateProgram(int status);
