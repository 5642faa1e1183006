#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "document/document.h"
#include "overlay/overlay_window.h"
#include "platform/input_state.h"
#include "skeleton/bone.h"
#include "skeleton/skin.h"
#include "skeleton/view_memory.h"
#include "ui/gui.h"
#include "ui/panel.h"

// The skeletal animator's whole state; the main program holds one.
struct SkeletonModule {
  std::string skeletonName = "human";
  std::string skinName = "zelvane";
  std::string animationName = "walk";
  Skin skin;
  int32_t pickStart = 0;
  int32_t currentBone = 0;
  int32_t originX = 0, originY = 0;
  int32_t playCounter = 0;
  int32_t playDelay = 3;
  int32_t lastFolderSelection = 0;
  std::vector<int32_t> drawOrder;
  int32_t timelineScroll = 0;
  uint8_t play = 0;
  uint8_t showBones = 0;
  uint8_t pixelPreview = 0;
  uint8_t showSkin = 0;
  uint8_t mirrorReference = 0;
  uint8_t simpleRotation = 0;
  int32_t currentFrame = 0;
  double zoom = 4.5;
  int32_t previewX = 0, previewY = 0;
  double previewScale = 1.0;
  Panel* viewPanel = nullptr;
  Panel* timelinePanel = nullptr;
  std::vector<Bone> bones;
  std::vector<Bone> clipboard;
  int32_t clipboardFrame = 0;
  Gui edit;
  int32_t lastFrame = 0;  // frames are 0 .. lastFrame in every bone's lists
  std::string message;    // what the last load, save or command had to tell the user
  SkeletonViewMemory viewShown;
  // "Quit (no save)" was clicked: the run ends after this pass, deliberately, without the exit dialogue.
  bool quitAsked = false;
};

void initSkeletonModule(SkeletonModule& module);
void releaseSkeletonModule(SkeletonModule& module);
// Once, in a run that began without a project: skin, widgets, skeleton, view origin.
void skeletonSetup(SkeletonModule& module, Document& document, Panel& viewPanel, Panel& timelinePanel);
// Every pass; it draws both panels, each only as far as what it shows changed.
void skeletonPass(SkeletonModule& module, InputState& input, OverlayWindow& overlay);
// A pass left out for having nothing new still counts towards the playback delay.
void skeletonIdlePass(SkeletonModule& module);
// The widgets that show the current bone's keys at the current frame follow the state.
void syncWidgets(SkeletonModule& module);
