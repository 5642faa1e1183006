#pragma once
#include "document/document.h"
#include "overlay/overlay_window.h"
#include "platform/input_state.h"
#include "ui/panel.h"

struct SkeletonModule;

// The cut-out skeletal animator's state lives behind these calls.
SkeletonModule* initSkeletonModule();
void releaseSkeletonModule(SkeletonModule* module);
void skeletonSetup(SkeletonModule& module, Document& document, Panel& viewPanel, Panel& timelinePanel);
void skeletonPass(SkeletonModule& module, InputState& input, OverlayWindow& overlay);
