#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/image.h"
#include "platform/input_state.h"

// Widget records; every one begins with the fields of Button.
struct Button {
  int32_t x = 0, y = 0, width = 0, height = 0;
  std::string label;
  uint8_t hover = 0, armed = 0, clicked = 0;
  uint8_t latched = 0;  // drawn pressed while its owner says so (the current tool's button)
};

struct ImageWidget : Button {
  std::string fileName;
  Image* image = nullptr;  // owned
};

struct DropBox : Button {
  int32_t itemCount = 0;
  uint8_t open = 0;
  std::vector<std::string> items;
  int32_t selected = 0;
  std::vector<uint8_t> itemHover, itemPressed, itemWasPressed;
};

struct Story : Button {
  std::vector<std::string> lines;
};

struct CheckBox : Button {
  uint8_t checked = 0;
};

struct NumberInput : Button {
  float value = 0;
  Button plusButton, minusButton;
};

// One widget set, read from gui/<set>.im, .bu, .drb, .story, .ch, .ni.
struct Gui {
  std::vector<ImageWidget> images;
  std::vector<Button> buttons;
  std::vector<DropBox> dropBoxes;
  std::vector<Story> stories;
  std::vector<CheckBox> checkBoxes;
  std::vector<NumberInput> numberInputs;
};

// Reads gui/<setName>.* and the pictures in gui/images, following no link; `notice` then
// names each link (or other file that is not plain) that was refused.
void loadGui(Gui& gui, const std::string& setName, std::string* notice = nullptr);
void releaseGui(Gui& gui);
// Updates and draws every widget; gives the index of the button clicked this pass, or -1.
int32_t processGui(Gui& gui, const MouseState& mouse, Image* target);
// The two halves of processGui: the widgets follow the mouse, then are drawn as they are.
int32_t updateGui(Gui& gui, const MouseState& mouse);
void drawGui(const Gui& gui, Image* target);
void setDropBoxItems(DropBox& dropBox, const std::vector<std::string>& names);
