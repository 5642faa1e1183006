/*
 * Walks the words with one position shared by nextOption and value, so a command must ask for an
 * option's value before it asks for the next option.
 */
#include "cli/argument_reader.h"

bool ArgumentReader::nextOption(std::string& option) {
  while (next_ < words_.size()) {
    const std::string& w = words_[next_++];
    if (w.size() > 1 && w[0] == '-') {
      option_ = option = w;
      return true;
    }
    places_.push_back(w);
  }
  return false;
}

const std::string* ArgumentReader::value() {
  // The word is taken as it stands, even if it starts with '-'.
  if (next_ >= words_.size()) return nullptr;
  return &words_[next_++];
}

bool ArgumentReader::value(std::string& out, std::string& why) {
  const std::string* v = value();
  if (!v) {
    why = option_ + " needs a value";
    return false;
  }
  out = *v;
  return true;
}
