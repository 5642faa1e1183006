#pragma once
#include <string>

// Whole decimal numbers and plain decimals from the command line; anything else (signs where
// none belong, trailing text, values outside [low, high]) is refused.
bool parseWholeNumber(const std::string& text, long low, long high, long& value);
bool parseDecimal(const std::string& text, double low, double high, double& value);
// "WxH" with both parts whole numbers in [1, high].
bool parseSize(const std::string& text, long high, long& width, long& height);
