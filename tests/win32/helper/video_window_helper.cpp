// A stand-in for the video player: a window of known pixels that logs the keys it gets.
// video_window_helper TITLE X Y WIDTH HEIGHT LOGFILE [SECONDS]
// The title is set only after the first paint, so whoever finds the window can copy it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_pattern.h"

namespace {

struct Helper {
  std::string title;
  int width = 0, height = 0;
  FILE* log = nullptr;
  std::vector<uint32_t> pixels;
  bool titled = false;
};

void logLine(Helper& h, const char* what, unsigned a, unsigned b) {
  if (!h.log) return;
  std::fprintf(h.log, "%s %u %u\n", what, a, b);
  std::fflush(h.log);
}

LRESULT CALLBACK helperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* h = reinterpret_cast<Helper*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    h = reinterpret_cast<Helper*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(h));
  }
  if (!h) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = h->width;
      info.bmiHeader.biHeight = -h->height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, h->width, h->height, 0, 0, 0, h->height, h->pixels.data(), &info, DIB_RGB_COLORS);
      EndPaint(window, &ps);
      if (!h->titled) {
        h->titled = true;
        SetWindowTextA(window, h->title.c_str());
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_KEYDOWN:
      logLine(*h, "keydown", unsigned(wParam), unsigned(lParam >> 16) & 0xFF);
      // Like a player stepping a frame: the picture changes (its top-left pixel only), so
      // whoever waits for the new picture sees it.
      if ((wParam == VK_OEM_PERIOD || wParam == VK_OEM_COMMA) && !h->pixels.empty()) {
        h->pixels[0] ^= 0x00000080u;
        RECT corner{0, 0, 1, 1};
        InvalidateRect(window, &corner, FALSE);
      }
      return 0;
    case WM_KEYUP:
      logLine(*h, "keyup", unsigned(wParam), unsigned(lParam >> 16) & 0xFF);
      return 0;
    case WM_CHAR:
      logLine(*h, "char", unsigned(wParam), 0);
      return 0;
    case WM_TIMER:
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: video_window_helper TITLE X Y WIDTH HEIGHT LOGFILE [SECONDS]\n");
    return 2;
  }
  Helper h;
  h.title = argv[1];
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  h.width = std::atoi(argv[4]);
  h.height = std::atoi(argv[5]);
  const int seconds = argc > 7 ? std::atoi(argv[7]) : 120;
  if (h.width <= 0 || h.height <= 0 || h.width > 4096 || h.height > 4096) return 2;
  h.log = std::fopen(argv[6], "wb");  // plain LF lines for the shell scripts that read it
  h.pixels.resize(size_t(h.width) * size_t(h.height));
  // The fourth byte stays 0, as most programs leave it: whoever copies us must set alpha.
  for (int py = 0; py < h.height; ++py)
    for (int px = 0; px < h.width; ++px)
      h.pixels[size_t(py) * size_t(h.width) + size_t(px)] = testPatternPixel(px, py) & 0x00FFFFFFu;

  WNDCLASSA wc{};
  wc.lpfnWndProc = helperProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "video_window_helper";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "starting", WS_POPUP | WS_VISIBLE, x, y, h.width, h.height,
                                nullptr, nullptr, wc.hInstance, &h);
  if (!window) return 1;
  // Never outlives a test that forgot it.
  SetTimer(window, 1, UINT(seconds > 0 ? seconds : 120) * 1000u, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (h.log) std::fclose(h.log);
  return 0;
}
