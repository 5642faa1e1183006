#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A JSON document read into plain values, for the sheet JSON that import cuts a sheet by.
// Objects keep their members in the file's order (a hash-form sheet lists its frames so).
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;  // an array's; an object's values, in order
  std::vector<std::string> keys;  // an object's keys, one for each of its items
  // (Two lists rather than one of pairs: a pair cannot hold the type it is declared in.)

  // The member of that name, or null (also when this is not an object).
  const JsonValue* member(const std::string& name) const;
};

// Reads JSON text; false with `why` (and the byte offset) when it is not JSON or nests deeper
// than a sheet's JSON could need.
bool parseJson(const std::string& text, JsonValue& value, std::string& why);

// Largest JSON file read.
constexpr size_t kMaxJsonBytes = size_t(16) << 20;
