/*
 * Stands in for a real window by replaying queued passes and recording what the program does. The
 * builder methods append passes to script_; sleeps and waits call beginPass, which moves the front
 * pass into input_ and held_, where the program reads it. Frames arrive by one of two paths:
 * rectangles copied into lastFrame with the mask kept here, or lastFrame itself lent out, with the
 * mask coming from the caller.
 */
#include "platform/scripted/scripted_backend.h"

#include <cstring>

namespace {
bool sameShape(const std::vector<ShapeRect>& a, const std::vector<ShapeRect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width || a[i].height != b[i].height) return false;
  return true;
}
}  // namespace

ScriptedBackend::ScriptedBackend() = default;

ScriptedBackend::~ScriptedBackend() { destroyImage(lastFrame); }

// The reference survives further appends, since a deque does not move its elements then, but not
// the pass being taken by beginPass.
ScriptedPass& ScriptedBackend::addPass() {
  script_.emplace_back();
  return script_.back();
}

void ScriptedBackend::addKeys(const std::vector<std::string>& keys) { addPass().keys = keys; }

void ScriptedBackend::typeLine(const std::string& line) {
  ScriptedPass& p = addPass();
  for (char c : line) p.keys.emplace_back(1, c);
  p.keys.emplace_back(1, '\r');
}

void ScriptedBackend::addIdlePasses(int count) {
  for (int i = 0; i < count; ++i) addPass();
}

void ScriptedBackend::addMove(int x, int y) { addPass().events.push_back({EventKind::MouseMove, x, y}); }

void ScriptedBackend::addPress(int x, int y, int button) {
  ScriptedPass& p = addPass();
  // The button event is given only the button, so the move queued ahead of it supplies the
  // position.
  p.events.push_back({EventKind::MouseMove, x, y});
  p.events.push_back({EventKind::ButtonDown, button});
}

void ScriptedBackend::addRelease(int x, int y, int button) {
  ScriptedPass& p = addPass();
  p.events.push_back({EventKind::MouseMove, x, y});
  p.events.push_back({EventKind::ButtonUp, button});
}

void ScriptedBackend::addInOrder(std::vector<ScriptedInput> input) {
  addPass();
  script_.back().inOrder = std::move(input);
}

void ScriptedBackend::addHeld(const std::set<int>& scancodes, const std::vector<std::string>& keys) {
  ScriptedPass& p = addPass();
  p.held = scancodes;
  p.keys = keys;
}

bool ScriptedBackend::openWindow(int width, int height, bool, bool) {
  windowWidth = width;
  windowHeight = height;
  ++windowsOpened;
  return true;
}

void ScriptedBackend::moveWindow(int x, int y) {
  windowX = x;
  windowY = y;
}

Image* ScriptedBackend::lendScreen(int width, int height) {
  if (!lendsScreen) return nullptr;
  // A frame lent earlier dies here, so the caller must switch to the new pointer.
  destroyImage(lastFrame);
  lastFrame = createImage(width, height, 0);
  return lastFrame;
}

void ScriptedBackend::presentLent(const Damage& damage, const KeyMask* mask) {
  ++presentCount;
  lastDamage = damage;
  if (mask) takeShape(*mask);
  if (onPresent && lastFrame) onPresent(*lastFrame);
}

void ScriptedBackend::takeShape(const KeyMask& mask) {
  std::vector<ShapeRect> fresh = shapeRectangles(mask);
  // The zero test makes the first shape count as an update even when it is empty and so equal to
  // the initial one.
  if (shapeUpdates == 0 || !sameShape(fresh, shape)) {
    shape = std::move(fresh);
    ++shapeUpdates;
  }
}

void ScriptedBackend::present(const Image& framebuffer, bool) {
  Damage all;
  all.add({0, 0, framebuffer.width, framebuffer.height});
  presentRects(framebuffer, all);
}

void ScriptedBackend::presentRects(const Image& framebuffer, const Damage& damage) {
  ++presentCount;
  lastDamage = damage;
  Damage shown = damage;
  if (!lastFrame || lastFrame->width != framebuffer.width || lastFrame->height != framebuffer.height) {
    destroyImage(lastFrame);
    lastFrame = createImage(framebuffer.width, framebuffer.height, 0);
    // A new frame holds nothing yet, so the whole framebuffer is copied; lastDamage still records
    // the caller's rectangles.
    shown.clear();
    shown.add({0, 0, framebuffer.width, framebuffer.height});
  }
  if (lastFrame && copyRectsUpdatingMask(framebuffer, shown, lastFrame->pixels, lastFrame->pitch, shownMask))
    takeShape(shownMask);
  if (onPresent) onPresent(framebuffer);
}

bool ScriptedBackend::keyHeld(int scancode) { return held_.count(scancode) != 0; }

void ScriptedBackend::beginPass() {
  // Runs before the script is tested for emptiness, so a pass added here can play at once; the
  // first call gets 0.
  if (onPass) onPass(passNumber);
  ++passNumber;
  held_.clear();
  if (script_.empty()) {
    // With a limit of 3, the fourth empty pass throws. The count is not reset when passes are
    // added later, so idle passes add up over the whole run.
    if (idlePassLimit > 0 && ++idlePasses_ > idlePassLimit) throw ScriptExhausted{};
    return;
  }
  QueuedPass p = std::move(script_.front());
  script_.pop_front();
  for (const Event& e : p.events) input_.pushEvent(e.kind, e.a, e.b, e.c, e.d);
  for (std::string& k : p.keys) input_.pushKey(std::move(k));
  for (auto& item : p.inOrder) {
    if (const Event* e = std::get_if<Event>(&item)) input_.pushEvent(e->kind, e->a, e->b, e->c, e->d);
    else input_.pushKey(std::move(std::get<std::string>(item)));
  }
  held_ = std::move(p.held);
}

void ScriptedBackend::sleep(int milliseconds) {
  sleptMilliseconds += milliseconds;
  beginPass();
}

bool ScriptedBackend::waitForInput(int, intptr_t) {
  // A pass of the script stands for one millisecond, as the loop's sleep of old did, so the
  // clock (nowMs) counts passes.
  sleptMilliseconds += 1;
  beginPass();
  return inputWaiting();
}

// Plays one pass however long the wait, and returns even if it brought no key. An onPass callback
// may still add keys, so having one prevents the throw.
void ScriptedBackend::sleepUntilKey(int milliseconds) {
  // A wait for a key with nothing left to give would never end.
  if (input_.keyCount() == 0 && script_.empty() && !onPass) throw ScriptExhausted{};
  sleptMilliseconds += milliseconds;
  beginPass();
}

void ScriptedBackend::terminate(int status) { throw ScriptedExit{status}; }
