// The widget-set loader on any set: the six definition files and the pictures they name.
// Loading never crashes or allocates beyond the limits, and the loaded set can be drawn and
// clicked on.
//
// Input: the .im, .bu, .story, .drb, .ch and .ni files in that order, then pictures, each
// starting with its name in gui/images on a line of its own (kPartMarker between parts).
#include "fuzz/fuzz_support.h"
#include "platform/draw.h"
#include "ui/gui.h"

namespace {
fuzz::Sandbox* sandbox = nullptr;
const char* const kKinds[6] = {".im", ".bu", ".story", ".drb", ".ch", ".ni"};

void checkSet(const Gui& gui) {
  for (const DropBox& box : gui.dropBoxes) {
    const size_t n = box.items.size();
    fuzz::check(box.itemCount == static_cast<int32_t>(n) && box.itemHover.size() == n &&
                    box.itemPressed.size() == n && box.itemWasPressed.size() == n,
                "a drop box's lists disagree");
  }
  for (const ImageWidget& widget : gui.images)
    if (widget.image)
      fuzz::check(widget.image->width == widget.width && widget.image->height == widget.height,
                  "a widget picture is not the widget's size");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!sandbox) sandbox = new fuzz::Sandbox;
  sandbox->clear();
  const std::vector<std::string> parts = fuzz::splitParts(data, size);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i < 6) {
      sandbox->write(std::string("gui/s") + kKinds[i], parts[i]);
    } else {
      const fuzz::NamedPart picture = fuzz::splitNamedPart(parts[i], 1);
      if (!picture.path.empty()) sandbox->write("gui/images/" + picture.path, picture.bytes);
    }
  }
  Gui gui;
  {
    fuzz::CurrentFolder inside(sandbox->root());
    loadGui(gui, "s");
  }
  checkSet(gui);
  // A press, a release and a move over the set, as the panels give them.
  Image* target = createImage(320, 240, kKeyColour);
  MouseState mouse;
  const int32_t spots[][2] = {{10, 10}, {100, 60}, {-5, 300}, {319, 239}};
  for (const auto& spot : spots) {
    mouse.previousX = mouse.x;
    mouse.previousY = mouse.y;
    mouse.x = spot[0];
    mouse.y = spot[1];
    mouse.leftPressed = mouse.leftDown = !mouse.leftDown;
    mouse.leftReleased = !mouse.leftDown;
    const int32_t clicked = processGui(gui, mouse, target);
    fuzz::check(clicked >= -1 && clicked < static_cast<int32_t>(gui.buttons.size()), "a click names no button");
    checkSet(gui);
  }
  destroyImage(target);
  releaseGui(gui);
  return 0;
}
