#pragma once
#include <cstdint>

// The physical memory of the machine in bytes (0 when it cannot be asked).
uint64_t physicalMemoryBytes();
