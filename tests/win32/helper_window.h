#pragma once
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "helper/test_pattern.h"

// The stand-in video window, run as a process of its own, found by its title. The
// title appears only after its first paint, so once found it can be copied.
class HelperWindow {
 public:
  HelperWindow(const std::string& title, int x, int y, int width, int height) : title_(title) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::filesystem::path helper = std::filesystem::path(exe).parent_path() / "video_window_helper.exe";
    log_ = std::filesystem::temp_directory_path() /
           ("rotopix_helper_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(x) + ".log");
    std::filesystem::remove(log_);
    // Built by appending: GCC 12 warns falsely on chains of "literal" + string.
    std::string command;
    auto quoted = [&](const std::string& part) {
      command += '"';
      command += part;
      command += "\" ";
    };
    quoted(helper.string());
    quoted(title);
    for (int n : {x, y, width, height}) command += std::to_string(n) + " ";
    quoted(log_.string());
    command += "60";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
      return;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!window_ && std::chrono::steady_clock::now() < limit) {
      window_ = FindWindowA(nullptr, title.c_str());
      if (!window_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~HelperWindow() {
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    std::error_code ignored;
    std::filesystem::remove(log_, ignored);
  }
  HelperWindow(const HelperWindow&) = delete;
  HelperWindow& operator=(const HelperWindow&) = delete;

  HWND window() const { return window_; }
  // What the helper logged: "keydown VK SCAN", "keyup VK SCAN", "char CODE 0" lines.
  std::string log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Waits until the log holds `line` (the helper gets keys asynchronously).
  bool waitForLogLine(const std::string& line, int milliseconds = 3000) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
      if (log().find(line + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < limit);
    return false;
  }

 private:
  std::string title_;
  std::filesystem::path log_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};
