#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "document/animation_records.h"
#include "document/cell_changes.h"
#include "document/document_caches.h"
#include "document/side_file_keeper.h"
#include "document/onion_skin.h"
#include "document/tool_settings.h"
#include "platform/image.h"

struct Panel;
struct CellFileCache;
class FileLayer;

// Canvas tools; the number is what the tools panel's buttons and the history record.
enum Tool : int32_t {
  Pencil = 0, Fill = 1, Eraser = 2, Picker = 3, Line = 4, Circle = 5,
  Select = 6, Recolor = 7, Brush = 8, Move = 9, Ellipse = 10,
};
enum SelectMode : int32_t { SelectRectangle = 0, SelectDisc = 1, SelectRegion = 2, SelectSameColor = 3 };

// The animation being edited: a grid of equally sized cells (frames x layers)
// and the editing state the canvas, timeline, colour panel, files and history share.
struct Document {
  int32_t width = 0;
  int32_t height = 0;
  Image* clipboard = nullptr;
  // Frame-major: cells[f][l].
  std::vector<std::vector<Image*>> cells;
  // The frames', layers' and tags' properties (durations, visibility, names), saved beside the project.
  AnimationRecords records;
  int32_t currentLayer = 0;
  int32_t currentFrame = 0;
  float zoom = 1.0f;
  int32_t panX = 0;
  int32_t panY = 0;
  // Lines between the pixels on the canvas from zoom 4 up; never in the cells.
  bool pixelGrid = false;
  int32_t drawingAlpha = 255;
  uint32_t primaryColor = 0;
  uint32_t secondaryColor = 0;
  Tool tool = Pencil;
  int32_t anchorX = -1;
  int32_t anchorY = -1;
  // The left press came with Alt held: until its release it takes the drawing colour from
  // the reference under the pointer, and no tool acts.
  bool referencePick = false;
  Image* viewImage = nullptr;
  Image* strokeLayer = nullptr;
  Image* selectionPreview = nullptr;
  Image* selectionMask = nullptr;
  Image* selectionOutline = nullptr;
  Image* movePiece = nullptr;
  int32_t selectMode = SelectRectangle;
  ToolSettings toolSettings;
  // The held onion key shows the previous frame in red and the next in blue instead of as paint.
  bool onionTinted = false;
  OnionSkin onion;
  int32_t historyPosition = 0;
  int32_t historyTop = 0;
  // Where the undo snapshots go: the run's own folder under temp/ (see storage/run_folder.h),
  // through these files (the system's when null).
  std::string historyFolder = "temp";
  FileLayer* historyFiles = nullptr;
  std::string historyFailure;  // why the latest snapshot could not be written, with the system's reason
  Panel* canvasPanel = nullptr;  // not owned
  bool externalCells = false;    // cells are lent by the skeleton module, never freed here
  // The revision of every cell's pixels: each edit marks the cells it touched.
  CellChanges changes;
  DocumentCaches caches;
  // Those who keep state in files beside the project: every save writes theirs, every load
  // and undo gives them back what it read.
  std::vector<SideFileKeeper> sideFileKeepers;
};

// Largest grid accepted from any source (a file, the user): beyond it a load is refused,
// whatever the machine, so a hostile file cannot ask for absurd counts.
constexpr int kMaxFrames = 10000;
constexpr int kMaxLayers = 256;
// Cells of a document (frames x layers): each is a file to open, snapshot and save, and a
// thumbnail to draw, so their number bounds the time of opening, of a snapshot and of a pass.
constexpr int64_t kMaxCells = 10000;
// Pixels of one cell (4096 x 4096): each of the seven working Images is that size too.
constexpr int64_t kMaxCellPixels = int64_t(1) << 24;
// Pixels the readers of outside pictures (GIF frames) hold before a project's own limit applies.
constexpr int64_t kMaxDocumentPixels = int64_t(1) << 28;
// The share of the machine's physical memory a document may take, in quarters: the rest is
// left to the system, the program and the export's encoders.
constexpr uint64_t kDocumentMemoryQuarters = 3;

inline int frameCount(const Document& d) { return static_cast<int>(d.cells.size()); }
inline int layerCount(const Document& d) { return d.cells.empty() ? 0 : static_cast<int>(d.cells[0].size()); }
inline int lastFrameIndex(const Document& d) { return frameCount(d) - 1; }
inline int lastLayerIndex(const Document& d) { return layerCount(d) - 1; }
inline Image* currentCell(Document& d) { return d.cells[d.currentFrame][d.currentLayer]; }
// The current cell, for an edit that is about to change its pixels.
inline Image* editedCell(Document& d) {
  Image* cell = currentCell(d);
  markCellChanged(d.changes, cell);
  return cell;
}

void initDocument(Document& document);
// Creates the seven working Images at the document's size, replacing any before.
// False (the old ones kept) when they cannot all be made.
bool createWorkingImages(Document& document);
// Exchanges the seven working Images of two Documents (to make new ones before giving them up).
void swapWorkingImages(Document& a, Document& b);
// Releases the cells the Document owns (never lent ones) and empties the grid.
void releaseCells(Document& document);
void destroyDocument(Document& document);
// A new cell of the document's size filled with the blank pixel, marked as changed (nullptr when memory is short).
Image* newBlankCell(Document& document);
// Why a grid of frames x layers cells of width x height cannot be a document, if it cannot.
enum class ShapeProblem { None, NoGrid, CellTooLarge, TooManyFrames, TooManyLayers, TooManyCells, TooLittleMemory };
ShapeProblem documentShapeProblem(int64_t width, int64_t height, int64_t frames, int64_t layers,
                                  uint64_t memoryBudget);
// The memory such a document holds: its cells and the seven working Images.
uint64_t documentBytes(int64_t width, int64_t height, int64_t frames, int64_t layers);
// The memory a document may take on this machine (kDocumentMemoryQuarters of its memory).
uint64_t documentMemoryBudget();
// True when the shape has no problem on this machine.
bool documentShapeAcceptable(int64_t width, int64_t height, int64_t frames, int64_t layers);
// "2.1 GB", "640 MB": a memory figure for messages.
std::string memoryText(uint64_t bytes);
