/*
 * Walks a borrowed word list with a single cursor: nextOption() stops at an option and value()
 * moves the same cursor on, so a value must be asked for before the next option.
 */
#include "cli/argument_reader.h"

bool ArgumentReader::nextOption(std::string& option) {
  if (hasInlineValue_) {
    // The option before took no value, so "=..." was given to a switch.
    fault_ = option_ + " takes no value (" + option_ + "=" + inlineValue_ + ")";
    return false;
  }
  while (next_ < words_.size()) {
    const std::string& w = words_[next_++];
    if (!optionsEnded_ && w == "--") {
      optionsEnded_ = true;
      continue;
    }
    if (!optionsEnded_ && w.size() > 1 && w[0] == '-') {
      // Only a word starting with "--" is split, at its first '=': "--a=b=c" gives "--a" and
      // "b=c", while "-a=b" stays whole because substr() up to npos keeps everything.
      const size_t equals = w.rfind("--", 0) == 0 ? w.find('=') : std::string::npos;
      option_ = w.substr(0, equals);
      hasInlineValue_ = equals != std::string::npos;
      inlineValue_ = hasInlineValue_ ? w.substr(equals + 1) : std::string();
      option = option_;
      given_.push_back(option_);
      return true;
    }
    places_.push_back(w);
  }
  return false;
}

const std::string* ArgumentReader::value() {
  if (hasInlineValue_) {
    hasInlineValue_ = false;
    return &inlineValue_;
  }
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
