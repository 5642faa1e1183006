// Reading a widget set from gui/<set>.im, .bu, .story, .drb, .ch and .ni.
#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/draw.h"
#include "storage/text_items.h"
#include "ui/gui.h"

namespace {

// A widget picture larger than any screen is refused rather than allocated, and so is one
// past what a set's pictures may take together: a few bytes of a file may ask for them.
constexpr int kMaxWidgetImageSide = 4096;
constexpr int64_t kMaxSetPicturePixels = int64_t(1) << 24;
// Most widgets of one kind, lines of one story and entries of one drop box read; the rest
// of a longer list is ignored.
constexpr int32_t kMaxListLength = 4096;

// Counts come from a file a user may have edited: a negative one means none.
int32_t readCount(ItemReader& reader) { return std::clamp(readIntItem(reader), 0, kMaxListLength); }

// A file that ends early still gives all the records it declares (missing numbers read as 0,
// missing texts as empty); the count limit bounds what that allocates. Past the end every
// nested count reads 0, so only the record the file ends in can hold a long inner list.
bool anotherRecord(size_t done, int32_t count) { return done < static_cast<size_t>(count); }

void readBase(ItemReader& reader, Button& widget) {
  widget.x = readIntItem(reader);
  widget.y = readIntItem(reader);
  widget.width = readIntItem(reader);
  widget.height = readIntItem(reader);
}

constexpr const char* kPictureFolder = "gui/images";

// Pictures are looked up only inside gui/images, sub-folders included: a name that is
// absolute, climbs out with "..", or leads out through a symbolic link is treated like a
// missing file. Gives the path to read, or an empty text.
std::string picturePath(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find(':') != std::string::npos)
    return {};
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    if (name.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  const std::string path = std::string(kPictureFolder) + "/" + name;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(kPictureFolder, error);
  if (error) return {};
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
  if (error) return {};
  // Compared part by part, so gui/images2 is not taken for a folder inside gui/images.
  const auto [folderEnd, targetPos] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
  if (folderEnd != folder.end() || targetPos == target.end()) return {};
  return path;
}

void readImages(Gui& gui, ItemReader& reader) {
  const int32_t count = readCount(reader);
  int64_t pixels = 0;
  while (anotherRecord(gui.images.size(), count)) {
    ImageWidget& widget = gui.images.emplace_back();
    readBase(reader, widget);
    widget.fileName = readTextItem(reader);
    widget.label = readTextItem(reader);
    if (widget.width < 1 || widget.height < 1 || widget.width > kMaxWidgetImageSide ||
        widget.height > kMaxWidgetImageSide || pixels + int64_t(widget.width) * widget.height > kMaxSetPicturePixels)
      continue;  // no picture; the caption still shows
    pixels += int64_t(widget.width) * widget.height;
    widget.image = createImage(widget.width, widget.height);
    const std::string path = widget.image ? picturePath(widget.fileName) : std::string();
    if (!path.empty()) loadBmp(widget.image, path);
  }
}

void readButtons(Gui& gui, ItemReader& reader) {
  const int32_t count = readCount(reader);
  while (anotherRecord(gui.buttons.size(), count)) {
    Button& button = gui.buttons.emplace_back();
    readBase(reader, button);
    button.label = readTextItem(reader);
  }
}

void readStories(Gui& gui, ItemReader& reader) {
  const int32_t count = readCount(reader);
  while (anotherRecord(gui.stories.size(), count)) {
    Story& story = gui.stories.emplace_back();
    readBase(reader, story);
    const int32_t lineCount = readCount(reader);
    // The count ends its line, so what follows are the raw text lines. Only blank lines
    // can be left when the items run out, and those show nothing.
    while (anotherRecord(story.lines.size(), lineCount)) story.lines.push_back(readRawLine(reader));
  }
}

void readDropBoxes(Gui& gui, ItemReader& reader) {
  const int32_t count = readCount(reader);
  while (anotherRecord(gui.dropBoxes.size(), count)) {
    DropBox& box = gui.dropBoxes.emplace_back();
    const int32_t entries = readCount(reader);
    readBase(reader, box);
    std::vector<std::string> items;
    while (anotherRecord(items.size(), entries)) items.push_back(readTextItem(reader));
    setDropBoxItems(box, items);
  }
}

void readCheckBoxes(Gui& gui, ItemReader& reader) {
  const int32_t count = readCount(reader);
  while (anotherRecord(gui.checkBoxes.size(), count)) {
    CheckBox& box = gui.checkBoxes.emplace_back();
    readBase(reader, box);
    readIntItem(reader);  // two fields kept for the file layout, unused
    readIntItem(reader);
    box.label = readTextItem(reader);
  }
}

void readNumberInputs(Gui& gui, ItemReader& reader) {
  const int32_t count = readCount(reader);
  while (anotherRecord(gui.numberInputs.size(), count)) {
    NumberInput& input = gui.numberInputs.emplace_back();
    readBase(reader, input);
    input.value = readFloatItem(reader);
    // Two small buttons stacked against the right edge of the value box.
    const int32_t sideX =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t(input.x) + input.width, INT32_MIN, INT32_MAX));
    const int32_t lowerY = static_cast<int32_t>(std::min<int64_t>(int64_t(input.y) + 15, INT32_MAX));
    input.plusButton = Button{sideX, input.y, 20, 15, "+"};
    input.minusButton = Button{sideX, lowerY, 20, 15, "-"};
  }
}

void readFile(Gui& gui, const std::string& path, void (*read)(Gui&, ItemReader&)) {
  ItemReader reader;
  openItemFile(reader, path);  // a missing file reads as empty: no widgets of its kind
  read(gui, reader);
  closeItemFile(reader);
}

}  // namespace

void loadGui(Gui& gui, const std::string& setName) {
  releaseGui(gui);
  const std::string base = "gui/" + setName;
  readFile(gui, base + ".im", readImages);
  readFile(gui, base + ".bu", readButtons);
  readFile(gui, base + ".story", readStories);
  readFile(gui, base + ".drb", readDropBoxes);
  readFile(gui, base + ".ch", readCheckBoxes);
  readFile(gui, base + ".ni", readNumberInputs);
}

void releaseGui(Gui& gui) {
  for (ImageWidget& widget : gui.images) destroyImage(widget.image);
  gui = Gui{};
}

void setDropBoxItems(DropBox& dropBox, const std::vector<std::string>& names) {
  dropBox.items = names;
  dropBox.itemCount = static_cast<int32_t>(names.size());
  dropBox.itemHover.assign(names.size(), 0);
  dropBox.itemPressed.assign(names.size(), 0);
  dropBox.itemWasPressed.assign(names.size(), 0);
  dropBox.selected = 0;
}
