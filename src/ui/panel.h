#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "platform/damage.h"
#include "platform/screen_lease.h"
#include "platform/image.h"
#include "platform/input_state.h"

// Rows above a panel's content that its title strip takes.
constexpr int kPanelTitleStrip = 20;
// What clearPanelImage fills a panel with.
constexpr uint32_t kPanelClearColour = 0xFF191919;

// An Image held by a shared_ptr that destroys it.
std::shared_ptr<Image> sharedImage(Image* image);

// What a producer knows of the pixels it drew since the compositor last ran: inside each
// `drawn` rectangle none is the key colour, except perhaps inside `unsure`. Where its image
// is lent its place on the screen, the compositor then sets the see-through bits there
// without reading the pixels. The drawn rectangles are kept apart: a box around two of them
// would claim pixels nobody drew.
struct KeyFreeNote {
  std::vector<DamageRect> drawn;
  Damage unsure;
  void clear() {
    drawn.clear();
    unsure.clear();
  }
};

// Where panels behind a panel reach its image (screen coordinates, inside the outline), and
// whether the image held no key colour there when last looked at (with nothing behind, it
// holds none there). Lent its place on the screen, the image must hold none there: it is keyed
// in place, which cannot show what lies behind a key pixel. Forgotten whenever the image may
// be replaced or was drawn unseen.
struct BehindCheck {
  std::vector<DamageRect> rects;
  bool keyFree = true;
};

// How the screen last showed a panel: when any of it differs the panel is drawn again
// whole, at its old place and its new one.
struct PanelShown {
  bool valid = false;
  int32_t x = 0, y = 0, width = 0, height = 0, state = 0;
  const Image* image = nullptr;
  int32_t imageWidth = 0, imageHeight = 0;
  size_t depth = 0;  // position in the z-order
  std::string title;
  bool hidden = false;
  bool operator==(const PanelShown&) const = default;
};

// One screen panel with its backing Image and a 20-pixel title strip above it.
struct Panel {
  int32_t x = 0, y = 0;           // screen position of the content's top-left pixel
  int32_t width = 0, height = 0;  // content size
  Image* image = nullptr;         // owned
  // Its producer reports all it draws as damage, so the image may be lent its place in the
  // framebuffer while nothing else shows there (see keepScreenLeases).
  bool drawsOnScreen = false;
  std::shared_ptr<ScreenLease> lease;
  int32_t state = 0;              // 0 idle, 1 being moved, 2 being resized
  int32_t grabX = 0, grabY = 0;
  MouseState mouse;               // panel-local copy of the mouse
  std::string lastKey;            // this pass's key text when in front, else empty
  uint8_t mouseInside = 0;
  uint8_t front = 0;              // the panel was in front at the last routing
  // The left press that brought the panel to the front is still held: that press, its drag
  // and its release are not the panel's content's.
  bool pressBroughtForward = false;
  // The left press that moves or resizes the panel is still held: its owner sees no buttons
  // and no mouse inside until it is let go, so a drag ending over the content is no click.
  bool framePress = false;
  std::string title;    // shown in the title strip
  bool hidden = false;  // neither drawn nor hit: the screen shows what lies below
  // Parts of the image (panel coordinates) changed since the screen last showed them.
  Damage damage;
  KeyFreeNote keyFree;  // panel coordinates too
  BehindCheck behind;
  PanelShown shown;
  // What the producer of the image last drew it from, so it can leave an image whose inputs
  // did not change as it is: a key of its inputs and, where it needs one, a picture. The
  // picture goes with the panel however the panel goes.
  std::vector<int64_t> drawnKey;
  std::shared_ptr<Image> drawnFrom;
};

struct PanelSet {
  std::vector<int32_t> zOrder;  // front to back
  std::vector<Panel> panels;    // by fixed index
};

void createPanels(PanelSet& set, int lastIndex);
void releasePanels(PanelSet& set);
bool panelHitTest(const Panel& panel, const InputState& input);
// Whether this pass's left press (in panel-local coordinates) grabs the resize corner or the
// title strip of the idle panel.
bool pressResizesPanel(const Panel& panel, const MouseState& local);
bool pressMovesPanel(const Panel& panel, const MouseState& local);
// Whether a panel-local point lies on the content (edges included, as toPanelLocal counts them).
bool insidePanel(const Panel& panel, int32_t localX, int32_t localY);
bool toPanelLocal(MouseState& mouse, int x, int y, int width, int height);
void routePanelInput(PanelSet& set, const InputState& input);
void givePanelInput(Panel& panel, const InputState& input);
// Puts the idle panel at a place and size, with a new image when the size changes (drawn by
// its owner at its next pass).
void placePanel(Panel& panel, int32_t x, int32_t y, int32_t width, int32_t height);
// The next shown panel comes to the front; the one in front goes to the back.
void bringNextPanelForward(PanelSet& set);
void clearPanelImage(Panel& panel);
// Lends the framebuffer under them to the panels that draw in the frame, idle, where no panel
// lies in front of them and their pixels hide every panel behind; takes back the others' (and
// what the screen gave back). Before any composing, as the lent pixels must still be the
// panels' own.
void keepScreenLeases(PanelSet& set);
// The panel's image in its own memory again (before it is destroyed or replaced).
void takeBackScreenLease(Panel& panel);
// Brings the screen up to date with the panels, back to front on the background colour:
// only where a panel changed, moved, or others drew on the screen. What it shows is what
// clearing the screen and drawing every panel would show.
void drawPanels(PanelSet& set);
// The reference drawPanels is checked against: every lease taken back, the screen cleared
// and every panel drawn back to front, using nothing known from earlier passes.
void drawPanelsInFull(PanelSet& set);
// Whether a panel changed since the screen last showed it (drawn on, moved, resized, ...).
bool panelsChangedSinceShown(const PanelSet& set);
void drawPanel(Panel& panel);
// The panel as drawPanel draws it, onto any target, moved by (dx, dy).
void drawPanelOn(Image* target, const Panel& panel, int dx, int dy);
// The screen rectangle drawPanel may touch, for the panel as it is and as it was shown.
DamageRect panelBounds(const PanelShown& panel);
// The panel's damage becomes exactly what differs from the image as it was at the last
// call (kept in drawnFrom): for producers that redraw a small panel whole every pass.
void settlePanelDamage(Panel& panel);
// The producer draws the panel again in full at its next pass (and the screen shows it).
void forgetPanelDrawing(Panel& panel);
// Marks the whole image, or a part of it, as changed.
void markPanelDirty(Panel& panel);
void markPanelDirty(Panel& panel, const DamageRect& part);
