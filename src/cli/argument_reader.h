#pragma once
#include <string>
#include <vector>

// Reads the words after a command's name from left to right. A word that starts with '-'
// (other than "-" alone) is an option; every other word is a place (a file, folder or name),
// kept in order. The command says what each option means and which take a value.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::string>& words) : words_(words) {}

  // The next option, collecting the places before it; false once the words are used up.
  bool nextOption(std::string& option);
  // The word after the current option, taken as its value; null when the option was the last word.
  const std::string* value();
  // The current option's value, or false with "OPTION needs a value" in `why`.
  bool value(std::string& out, std::string& why);

  const std::vector<std::string>& places() const { return places_; }

 private:
  const std::vector<std::string>& words_;
  std::vector<std::string> places_;
  size_t next_ = 0;
  std::string option_;
};
