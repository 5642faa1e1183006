// Reading a widget set from gui/<set>.im, .bu, .story, .drb, .ch and .ni.
#include <algorithm>
#include <string>

#include "platform/draw.h"
#include "storage/file_layer.h"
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

constexpr const char* kGuiFolder = "gui";
constexpr const char* kPictureFolder = "gui/images";
// A widget-set file or picture far past what any could need is not read.
constexpr size_t kMaxSetFileBytes = size_t(16) << 20;
constexpr size_t kMaxPictureFileBytes = size_t(4096) * 4096 * 4 + 4096;

// gui/ is read the way projects are: folders opened one by one without following links,
// files never read through a link, and every link met named for the user.
struct GuiReading {
  FileLayer& files;
  std::vector<std::string>& notes;
  void noteRefused(const std::string& path) {
    const std::string note = path + " is a link or not a plain file: not read (links are never followed)";
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  }
  // The folder at a relative path; empty, with the link named, when one stands on the way.
  FolderHandle folder(const std::string& path) {
    FolderHandle handle = openFolderPath(files, path, false);
    if (handle) return handle;
    FolderHandle at(files, files.workingFolder());
    std::string sofar;
    for (size_t start = 0; start <= path.size();) {
      const size_t end = std::min(path.find('/', start), path.size());
      const std::string part = path.substr(start, end - start);
      start = end + 1;
      sofar += (sofar.empty() ? "" : "/") + part;
      const EntryKind kind = files.entryKind(at.get(), part);
      if (kind == EntryKind::Other) noteRefused(sofar);
      if (kind != EntryKind::Folder) break;
      at = FolderHandle(files, files.openFolder(at.get(), part, false));
      if (!at) break;
    }
    return {};
  }
  // A plain file's bytes; false when it is missing, refused or unreadable.
  bool read(const std::string& folderPath, const std::string& name, size_t limit, std::vector<unsigned char>& out) {
    FolderHandle at = folder(folderPath);
    if (!at) return false;
    const EntryKind kind = files.entryKind(at.get(), name);
    if (kind == EntryKind::Other) noteRefused(folderPath + "/" + name);
    return kind == EntryKind::File && files.readFile(at.get(), name, limit, out);
  }
};

// Pictures are looked up only inside gui/images, sub-folders included: a name that is
// absolute or climbs out with ".." is treated like a missing file, and so is one behind a
// link (which is named).
bool readPicture(GuiReading& reading, const std::string& name, Image* into) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find(':') != std::string::npos)
    return false;
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  std::string folder, file;
  splitPath(std::string(kPictureFolder) + "/" + name, folder, file);
  std::vector<unsigned char> bytes;
  return reading.read(folder, file, kMaxPictureFileBytes, bytes) && decodeBmp(into, bytes.data(), bytes.size());
}

void readImages(Gui& gui, ItemReader& reader, GuiReading& reading) {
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
    if (widget.image) readPicture(reading, widget.fileName, widget.image);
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

void readFile(Gui& gui, GuiReading& reading, const std::string& name, void (*read)(Gui&, ItemReader&)) {
  std::vector<unsigned char> bytes;
  reading.read(kGuiFolder, name, kMaxSetFileBytes, bytes);  // a missing file reads as empty: no widgets of its kind
  const std::string text(bytes.begin(), bytes.end());
  ItemReader reader;
  openItemText(reader, text);
  read(gui, reader);
  closeItemFile(reader);
}

void readImageFile(Gui& gui, GuiReading& reading, const std::string& name) {
  std::vector<unsigned char> bytes;
  reading.read(kGuiFolder, name, kMaxSetFileBytes, bytes);
  const std::string text(bytes.begin(), bytes.end());
  ItemReader reader;
  openItemText(reader, text);
  readImages(gui, reader, reading);
  closeItemFile(reader);
}

}  // namespace

void loadGui(Gui& gui, const std::string& setName, std::string* notice) {
  releaseGui(gui);
  std::vector<std::string> notes;
  GuiReading reading{systemFileLayer(), notes};
  readImageFile(gui, reading, setName + ".im");
  readFile(gui, reading, setName + ".bu", readButtons);
  readFile(gui, reading, setName + ".story", readStories);
  readFile(gui, reading, setName + ".drb", readDropBoxes);
  readFile(gui, reading, setName + ".ch", readCheckBoxes);
  readFile(gui, reading, setName + ".ni", readNumberInputs);
  if (notice) {
    notice->clear();
    for (const std::string& note : notes) *notice += (notice->empty() ? "" : "; ") + note;
  }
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
