#pragma once
#include <memory>

#include "platform/image.h"

// Drawing straight on the screen, in two layers.
// 1. The window lends its own buffer as the screen (Backend::lendScreen; the X11 window's
//    shared memory): the compositor then writes what the window shows, and a present only
//    hands over rectangles and, where it changed, the see-through mask (window_mask.h), which
//    the compositor keeps up as it copies (key_mask_words.h), so few pixels are read twice.
// 2. A panel whose producer reports everything it draws as damage (Panel::drawsOnScreen: the
//    canvas, the skeleton view) may be lent its own place on that screen (ui/panel_screen_lease
//    .cpp, keepScreenLeases, at the start of drawPanels): its Image's pixels then point into
//    the screen, and the producer draws on the screen itself. It is lent only while it is idle,
//    at its image's size, wholly on the screen, with no panel in front of it, and where panels
//    behind reach it only where its image holds no key colour (the compositor keys it in
//    place and could not show what lies behind a key pixel).
// It is taken back (pixels copied to the Image's own memory) when any of that stops holding,
// before its image is replaced or destroyed (takeBackScreenLease), and before anyone else
// draws on the screen (giveBackScreenParts: the panels are composed first, so a prompt lies
// over them whole). Drawing that did not ask first marks the lease lost, and the producer
// draws its panel again in full. Who keys what: the producer draws and says where it drew no
// key colour (Panel::keyFree); the compositor keys the lent pixels in place, draws the outline
// over their edges and sets the mask; the present reads only what nobody vouched for.
//
// A part of the framebuffer lent to an Image: while lent, the Image's pixels are the
// framebuffer's at (x, y), so what is drawn into it is on screen without a copy. Before
// anyone else draws on the screen, and before the framebuffer goes, the screen gives every
// lease back: the pixels are copied into the Image's own memory again and it points there.
struct ScreenLease {
  Image* image = nullptr;
  uint32_t* ownPixels = nullptr;  // the Image's memory while its pixels are lent
  int ownPitch = 0;
  int x = 0, y = 0;
  bool lent = false;
  // The screen was drawn on while lent (by a drawer that gave nothing back first): what the
  // Image holds there is not what its owner drew.
  bool lost = false;

  ScreenLease() = default;
  ScreenLease(const ScreenLease&) = delete;
  ScreenLease& operator=(const ScreenLease&) = delete;
  ~ScreenLease();
};

// Puts image's pixels at (x, y) of the framebuffer and lends it that part; nullptr when there
// is no framebuffer or the image does not fit there. The image must outlive the lease.
std::shared_ptr<ScreenLease> lendScreenPart(Image* image, int x, int y);
void giveBack(ScreenLease& lease);
// Every lease, for drawing on the screen other than through the leases' Images. Whoever
// keeps the panels is first asked to show them as they are now (Screen::beforeDrawingOutside):
// what is drawn next lies over that, and a panel that drew straight on the screen this pass
// shows whole, outline and all, not half-drawn.
void giveBackScreenParts();
// The same without asking, for drawing already done (its pixels must not be drawn over) and
// for a window going away.
void giveBackScreenPartsAsTheyAre();
