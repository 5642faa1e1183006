#pragma once
#include <functional>

// Runs work(0) ... work(count - 1) on every core; returns when all are done. Each index runs once.
void forEachIndex(int count, const std::function<void(int)>& work);
