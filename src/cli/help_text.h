/*
 * Declares the usage and version texts, returned as strings.
 */
#pragma once
#include <string>

std::string helpText();
std::string versionText();
