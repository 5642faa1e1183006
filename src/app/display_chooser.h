#pragma once
#include <string>
#include <vector>
#include "platform/desktop.h"
#include "platform/input_state.h"

// Lists the monitors, opens the window on the first, lets the user pick one (a click on
// its box, or Enter for the current one) and opens the window again on the chosen one.
// False when no window could be opened at all.
bool chooseDisplay(InputState& input);

// Opens (or re-opens) the window over the monitor's work area and fills the input's window fields.
bool openMainWindow(InputState& input, const MonitorInfo& monitor);

// The six lines of text shown in monitor k's box.
std::vector<std::string> monitorLines(const MonitorInfo& monitor, int k);
