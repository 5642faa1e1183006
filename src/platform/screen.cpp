/*
 * Keeps the program's one screen in gScreen: the frame that is drawn into, the damage done to it,
 * and the input that goes with it. Drawing marks damage and sets dirty; flushes, waits and the
 * outermost unlockScreen lead to presentNow, which shows the damage when a refresh slot is free
 * and otherwise leaves it for a later call. At a scale above 1 the frame is enlarged into a
 * second, window-sized one. attachPlatform has to come before setScreenMode.
 */
#include "platform/screen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/draw.h"
#include "platform/pixel_scale.h"

namespace {
Screen gScreen;

DamageRect wholeScreen() { return gScreen.image ? DamageRect{0, 0, gScreen.image->width, gScreen.image->height} : DamageRect{}; }

int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// True when a present may go now; books the next refresh slot. Slots stay on a fixed beat
// so that presents keep to the refresh rate instead of drifting below it.
bool presentSlotFree() {
  // A true answer uses the slot up, so this is asked only on the way to a present.
  Screen& s = gScreen;
  const int interval = s.backend ? s.backend->presentIntervalMicros() : 0;
  if (interval <= 0) return true;
  const int64_t now = nowMicros();
  if (now < s.nextPresentMicros) return false;
  // With an interval of 16667, a slot at 100000 taken at 103000 books 116667, not 119667; taken at
  // 150000, more than an interval late, the beat restarts and books 166667.
  s.nextPresentMicros = now - s.nextPresentMicros > interval ? now + interval : s.nextPresentMicros + interval;
  return true;
}

void presentNow() {
  Screen& s = gScreen;
  if (!presentSlotFree()) return;
  if (s.damage.empty()) s.damage.add(wholeScreen());  // marked dirty by hand
  s.damage.clipTo(s.image ? s.image->width : 0, s.image ? s.image->height : 0);
  if (s.backend && s.image && !s.damage.empty()) {
    ++s.presents;
    s.lastPresentMicros = nowMicros();
    s.presentedRects += int64_t(s.damage.rects.size());
    for (const DamageRect& r : s.damage.rects) s.presentedPixels += r.area();
    if (s.shown) {
      // Only the damaged rectangles are enlarged and presented.
      Damage enlarged;
      // The see-through bits follow from the framebuffer's pixels as they are enlarged, so the
      // four times as many enlarged ones are not read again for the window's shape.
      KeyMask* mask = s.shownLent ? s.lentMask.forEnlarging(*s.shown) : nullptr;
      for (const DamageRect& r : s.damage.rects) {
        const DamageRect big{r.x0 * s.scale, r.y0 * s.scale, r.x1 * s.scale, r.y1 * s.scale};
        // The keyed form refuses scales that do not divide 64 and masks of another size; the plain
        // one then enlarges the rectangle and its bits are marked stale.
        if (!mask || !scaleRectUpKeyed(*s.image, *s.shown, s.scale, r.x0, r.y0, r.x1, r.y1, *mask, s.lentMask.changed)) {
          scaleRectUp(*s.image, *s.shown, s.scale, r.x0, r.y0, r.x1, r.y1);
          if (s.shownLent) s.lentMask.stale.add(big);
        }
        enlarged.add(big);
      }
      if (s.shownLent) {
        s.backend->presentLent(enlarged, s.lentMask.forPresent(*s.shown));
      } else {
        s.backend->presentRects(*s.shown, enlarged);
      }
    } else if (s.imageLent) {
      s.backend->presentLent(s.damage, s.lentMask.forPresent(*s.image));
    } else {
      s.backend->presentRects(*s.image, s.damage);
    }
  }
  s.dirty = false;
  s.damage.clear();
}

// Takes a close event while a prompt waits; other events mean nothing to a prompt.
constexpr int kEscapeScanCode = 1;

void watchForClose() {
  if (!gScreen.backend) return;
  Event e;
  while (gScreen.backend->nextEvent(e)) {
    if (e.kind == EventKind::Close) terminateProgram(0);
  }
}

// The lent parts go back while the frame still exists. Frames lent by the back-end are only
// forgotten, since they are not ours to destroy.
void dropFrames(Screen& s) {
  giveBackScreenPartsAsTheyAre();
  if (!s.imageLent) destroyImage(s.image);
  if (!s.shownLent) destroyImage(s.shown);
  s.image = s.shown = nullptr;
  s.imageLent = s.shownLent = false;
}

// The window's buffer when the back-end lends one of this size, else one of our own.
Image* windowSizedFrame(Screen& s, int width, int height, bool& lent) {
  Image* frame = s.backend->lendScreen(width, height);
  lent = frame != nullptr;
  if (!frame) return createImage(width, height, 0xFF000000);
  fillImage(frame, 0xFF000000);
  return frame;
}
}  // namespace

Screen& screen() { return gScreen; }
// At a scale above 1 this is the small frame, not the window-sized one. A successful setScreenMode
// replaces it, so fetch it again afterwards.
Image* screenImage() { return gScreen.image; }

void attachPlatform(Backend* backend, Desktop* desktop) {
  gScreen.backend = backend;
  gScreen.desktop = desktop;
}

void detachPlatform() {
  // Our own frames are destroyed first, because the fresh Screen below overwrites the pointers to
  // them.
  dropFrames(gScreen);
  gScreen = Screen{};
}

// A refused size leaves the old mode in place. If the window fails to open, our own frames survive
// but lent ones are already gone.
bool setScreenMode(int width, int height, bool shaped, bool onTop) {
  Screen& s = gScreen;
  if (!s.backend || !imageSizeAcceptable(width, height)) return false;
  // A lent buffer goes with the window it belongs to.
  if (s.imageLent || s.shownLent) dropFrames(s);
  if (!s.backend->openWindow(width, height, shaped, onTop)) return false;
  dropFrames(s);
  if (s.scale > 1) {
    s.shown = windowSizedFrame(s, width, height, s.shownLent);
    if (!s.shown) return false;
    // The division rounds down: a window 801 wide at scale 2 gets a frame of 400, and the last
    // window column keeps its black fill.
    s.image = createImage(width / s.scale, height / s.scale, 0xFF000000);
  } else {
    s.image = windowSizedFrame(s, width, height, s.imageLent);
  }
  s.lentMask.restart(shaped && (s.imageLent || s.shownLent));
  s.lockDepth = 0;
  s.textX = s.textY = 0;
  s.damage.clear();
  s.drawnOutside.clear();
  touchScreen();
  return s.image != nullptr;
}

// Set this before setScreenMode, which sizes the frames by it; presents and pointer positions use
// the new value at once.
void setScreenScale(int scale) { gScreen.scale = std::max(1, scale); }
int screenScale() { return gScreen.scale; }

void setWindowPosition(int x, int y) {
  if (gScreen.backend) gScreen.backend->moveWindow(x, y);
}

uintptr_t nativeWindowHandle() { return gScreen.backend ? gScreen.backend->nativeHandle() : 0; }

void setForegroundColour(uint32_t colour) { gScreen.foreground = colour; }
void setBackgroundColour(uint32_t colour) { gScreen.background = colour; }

void clearScreen() {
  if (!gScreen.image) return;
  // Has to come before touchScreen, which marks parts still lent as lost.
  giveBackScreenParts();
  fillImage(gScreen.image, gScreen.background);
  touchScreen();
}

void lockScreen() { ++gScreen.lockDepth; }

// Locks nest: after two lockScreen calls the first unlock presents nothing, and the second does if
// something was drawn and a slot is free. An unlock too many is ignored.
void unlockScreen() {
  if (gScreen.lockDepth > 0 && --gScreen.lockDepth == 0 && gScreen.dirty) presentNow();
}

void touchScreen() {
  // Drawing that should have given the lent parts back first: what it covered is lost.
  for (ScreenLease* lease : gScreen.leases) lease->lost = true;
  giveBackScreenPartsAsTheyAre();
  gScreen.dirty = true;
  gScreen.damage.add(wholeScreen());
  gScreen.drawnOutside.add(wholeScreen());
  // An enlarged screen needs no mark here: its mask is brought up to date in presentNow.
  if (gScreen.imageLent) gScreen.lentMask.stale.add(wholeScreen());
}

// Unlike touchScreen, this leaves the leases and drawnOutside alone, so takeScreenDrawnOutside
// does not report these rectangles.
void touchScreenRects(const Damage& damage) {
  if (damage.empty()) return;
  gScreen.dirty = true;
  gScreen.damage.add(damage);
  if (gScreen.imageLent) gScreen.lentMask.stale.add(damage);
}

void touchScreenRectsMasked(const Damage& damage, const Damage& unmasked, bool maskChanged) {
  if (damage.empty()) return;
  gScreen.dirty = true;
  gScreen.damage.add(damage);
  // Only these are marked stale; the caller has already set the mask bits of the rest.
  gScreen.lentMask.stale.add(unmasked);
  gScreen.lentMask.changed |= maskChanged;
}

KeyMask* screenMaskForComposing() {
  Screen& s = gScreen;
  return s.imageLent ? s.lentMask.forComposing() : nullptr;
}

Damage takeScreenDrawnOutside() {
  Damage taken = std::move(gScreen.drawnOutside);
  gScreen.drawnOutside.clear();
  return taken;
}

void flushScreen() {
  if (gScreen.lockDepth == 0 && gScreen.dirty) presentNow();
}

InputQueue* pendingInput() {
  flushScreen();
  return gScreen.backend ? &gScreen.backend->pendingInput() : nullptr;
}

// At scale 2 a pointer at 101 becomes 50, while -1 stays -1 and is not taken for column 0.
Event inFramebufferPixels(Event event) {
  if (event.kind == EventKind::MouseMove) {
    event.a = toFramebuffer(event.a, gScreen.scale);
    event.b = toFramebuffer(event.b, gScreen.scale);
  } else if ((event.kind == EventKind::ButtonDown || event.kind == EventKind::ButtonUp) && event.b == 1) {
    // A button event that carries its position has it at (c, d).
    event.c = toFramebuffer(event.c, gScreen.scale);
    event.d = toFramebuffer(event.d, gScreen.scale);
  }
  return event;
}

std::string nextKeyText() {
  std::string text;
  if (InputQueue* q = pendingInput()) q->takeKey(text);
  return text;
}

bool nextEvent(Event& event) {
  InputQueue* q = pendingInput();
  if (!q || !q->takeEvent(event)) return false;
  event = inFramebufferPixels(event);
  return true;
}

bool keyHeld(int scancode) { return gScreen.backend && gScreen.backend->keyHeld(scancode); }

// Gives the first byte of the key's text as 0 to 255, or 0 without a back-end. A close event
// meanwhile ends the program.
int waitKey() {
  for (;;) {
    std::string text = nextKeyText();
    if (!text.empty()) return static_cast<unsigned char>(text[0]);
    watchForClose();
    if (!gScreen.backend) return 0;
    gScreen.backend->sleepUntilKey(20);
  }
}

void waitForKeyPress() {
  // The key that ends the wait is taken, so it does not act again in the next pass.
  waitKey();
}

std::optional<std::string> readLine() {
  Screen& s = gScreen;
  giveBackScreenParts();
  std::string line;
  const int x = s.textX, y = s.textY;
  const int maxShown = s.image ? std::max(1, (s.image->width - x) / 8 - 1) : 1;
  const size_t shownColumns = size_t(std::min(maxShown, kAnswerColumns - 1));  // one column for the "_"
  // The answer's row of the message box, up to but not over its right border.
  auto clearField = [&] {
    // The colour is the message box's fill, so the cleared field blends in; the two have to stay
    // the same.
    if (s.image) fillBox(s.image, x, y, x + 8 * kAnswerColumns - 1, y + 8, 0xFF1E1E1E);
  };
  auto echo = [&] {
    if (!s.image) return;
    std::string shown = line.size() > shownColumns ? line.substr(line.size() - shownColumns) : line;
    clearField();
    drawText(s.image, x, y, shown + "_", s.foreground);
  };
  echo();
  for (;;) {
    std::string text = nextKeyText();
    if (text.empty()) {
      watchForClose();
      if (!s.backend) return line;
      s.backend->sleepUntilKey(20);
      continue;
    }
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == 13) break;
    // Longer text that begins with byte 27 does not cancel; it matches no branch below and leaves
    // the line as it was.
    if (c == 27 && text.size() == 1) {
      clearField();
      // The loop ends on a held Escape: the one that cancelled is let go of first.
      while (s.backend && s.backend->keyHeld(kEscapeScanCode)) {
        watchForClose();
        s.backend->sleep(10);
      }
      return std::nullopt;
    }
    if (c == 8) {
      if (!line.empty()) line.pop_back();
    } else if (c >= 32 && c < 127 && text.size() == 1) {
      // One byte a character: the column count in echo and the pop_back for Backspace rely on it.
      line += static_cast<char>(c);
    }
    echo();
  }
  clearField();
  return line;
}

void printLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  Screen& s = gScreen;
  if (!s.image) return;
  giveBackScreenParts();
  // At height 480 a row at 470 still fits and the next, at 480, goes back to 0 over the older
  // text.
  if (s.textY + 8 > s.image->height) s.textY = 0;
  drawText(s.image, s.textX, s.textY, text, s.foreground);
  s.textY += 10;
}

void setTextCursor(int x, int y) {
  gScreen.textX = x;
  gScreen.textY = y;
}

int64_t monotonicMs() { return gScreen.backend ? gScreen.backend->nowMs() : 0; }

void sleepMs(int milliseconds) {
  flushScreen();
  if (gScreen.backend) gScreen.backend->sleep(milliseconds);
}

bool waitForInput(int milliseconds) {
  flushScreen();
  if (!gScreen.backend) return false;
  // A frame held back for its slot cuts the wait short: with 100 ms asked and a slot in 5, the
  // wait ends after 5 and the flush below can present it.
  const int due = presentDueInMs();
  if (due >= 0) milliseconds = std::min(milliseconds, due);
  if (gScreen.desktop && gScreen.desktop->changeNoticeWaiting()) return true;
  const intptr_t notices = gScreen.desktop ? gScreen.desktop->changeNoticeHandle() : -1;
  const bool woken = gScreen.backend->waitForInput(std::max(milliseconds, 0), notices);
  flushScreen();
  return woken;
}

// Without a back-end these two say yes, unlike keyHeld, so a loop that waits for a key ends.
bool inputWaiting() { return !gScreen.backend || gScreen.backend->inputWaiting(); }
bool anyKeyHeld() { return !gScreen.backend || gScreen.backend->anyKeyHeld(); }

int presentDueInMs() {
  if (!gScreen.dirty) return -1;
  const int64_t left = gScreen.nextPresentMicros - nowMicros();
  // Rounded up: 1200 microseconds give 2 ms, since waking after 1 would find the slot not yet
  // free.
  return left <= 0 ? 0 : int((left + 999) / 1000);
}

// True only when it slept. It neither books the slot nor presents; a flush has to follow.
bool waitForPresentSlot() {
  Screen& s = gScreen;
  if (!s.backend || !s.image || s.backend->presentIntervalMicros() <= 0) return false;
  const int64_t left = s.nextPresentMicros - nowMicros();
  if (left <= 0) return false;
  s.backend->sleep(int((left + 999) / 1000));
  return true;
}

void sleepOrKey(int milliseconds) {
  flushScreen();
  if (gScreen.backend) gScreen.backend->sleepUntilKey(milliseconds);
}

void terminateProgram(int status) {
  if (gScreen.backend) gScreen.backend->terminate(status);
  std::fflush(stdout);
  std::exit(status);
}
