/*
 * Copies part of a window's client area into an image through GDI: a blit from the window's DC
 * into a bitmap, then GetDIBits straight into the image's memory. The DCs and the bitmap stay in
 * State between captures and are remade when the window or the bitmap size changes. Whatever the
 * requested rectangle covers outside the client area comes out opaque black.
 */
#include <windows.h>

#include <algorithm>

#include "platform/win32/win32_desktop_state.h"

namespace {

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

Area intersect(const Area& a, const Area& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// On success the bitmap is left selected into memoryDC, ready for the blit. On failure the stored
// size is 0 and the bitmap null, so the next capture tries again.
bool ensureBitmap(Win32Desktop::State& s, int width, int height) {
  if (s.bitmap && s.bitmapWidth == width && s.bitmapHeight == height) return true;
  if (s.bitmap) {
    SelectObject(s.memoryDC, s.oldBitmap);
    DeleteObject(s.bitmap);
  }
  s.bitmap = CreateCompatibleBitmap(s.videoDC, width, height);
  s.oldBitmap = s.bitmap ? SelectObject(s.memoryDC, s.bitmap) : nullptr;
  s.bitmapWidth = s.bitmap ? width : 0;
  s.bitmapHeight = s.bitmap ? height : 0;
  return s.bitmap != nullptr;
}

// Alpha 255 where the window gave pixels; opaque black where the rectangle left it.
void finishPixels(Image& into, int width, int height, const Area& copied) {
  for (int y = 0; y < height; ++y) {
    uint32_t* __restrict row = into.row(y);
    if (copied.width == 0 || y < copied.y || y >= copied.y + copied.height) {
      std::fill(row, row + width, 0xFF000000u);
      continue;
    }
    std::fill(row, row + copied.x, 0xFF000000u);
    for (int x = copied.x; x < copied.x + copied.width; ++x) row[x] |= 0xFF000000u;
    std::fill(row + copied.x + copied.width, row + width, 0xFF000000u);
  }
}

}  // namespace

// ReleaseDC needs the window its DC came from, so State is reset last. The reset also lets this be
// called again with nothing to release.
void releaseCaptureObjects(Win32Desktop::State& s) {
  if (s.memoryDC) {
    if (s.oldBitmap) SelectObject(s.memoryDC, s.oldBitmap);
    DeleteDC(s.memoryDC);
  }
  if (s.bitmap) DeleteObject(s.bitmap);
  if (s.videoDC) ReleaseDC(s.window, s.videoDC);
  s = Win32Desktop::State{};
}

// Ends with the window and both DCs set, or with an empty State, so captureWindow needs to test
// only memoryDC. The bitmap waits for a capture to give its size.
void Win32Desktop::prepareCapture(WindowId id) {
  State& s = *state_;
  releaseCaptureObjects(s);
  HWND window = reinterpret_cast<HWND>(uintptr_t(id));
  if (!window || !IsWindow(window)) return;
  s.window = window;
  s.videoDC = GetDC(window);
  s.memoryDC = s.videoDC ? CreateCompatibleDC(s.videoDC) : nullptr;
  if (!s.memoryDC) releaseCaptureObjects(s);
}

bool Win32Desktop::captureWindow(WindowId id, int sourceX, int sourceY, int width, int height, Image& into) {
  State& s = *state_;
  HWND window = reinterpret_cast<HWND>(uintptr_t(id));
  if (!window || !into.pixels || into.pitch % 4 != 0) return false;
  width = std::min(width, into.width);
  height = std::min(height, into.height);
  if (width <= 0 || height <= 0 || !IsWindow(window)) return false;
  if (s.window != window) prepareCapture(id);
  if (!s.memoryDC) return false;

  // The bitmap's rows are as long as the Image's, so GetDIBits writes them in place.
  const int rowWidth = into.pitch / 4;
  if (!ensureBitmap(s, rowWidth, height)) return false;

  RECT client{};
  GetClientRect(window, &client);
  const Area wanted{sourceX, sourceY, width, height};
  const Area inside = intersect(wanted, {0, 0, int(client.right - client.left), int(client.bottom - client.top)});
  // The same area in image coordinates: sourceX = -10 and width 100 on a client 60 wide give
  // inside.x 0 and target.x 10, so columns 0 to 9 and 70 to 99 turn black.
  const Area target{inside.x - sourceX, inside.y - sourceY, inside.width, inside.height};
  if (inside.width > 0 && !BitBlt(s.memoryDC, target.x, target.y, inside.width, inside.height, s.videoDC, inside.x,
                                  inside.y, SRCCOPY | CAPTUREBLT))
    return false;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);  // 40
  info.bmiHeader.biWidth = rowWidth;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // GetDIBits wants the bitmap out of every device context while it reads.
  SelectObject(s.memoryDC, s.oldBitmap);
  const int rows = GetDIBits(s.memoryDC, s.bitmap, 0, UINT(height), into.pixels, &info, DIB_RGB_COLORS);
  // Selected again before the row count is tested, so a failed read still leaves the bitmap in
  // place for the next blit.
  SelectObject(s.memoryDC, s.bitmap);
  if (rows != height) return false;
  finishPixels(into, width, height, target);
  return true;
}
