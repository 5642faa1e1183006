#pragma once
#include <string>
#include <vector>

// Reads the words after a command's name from left to right, as getopt-style tools do. A word
// that starts with '-' (other than "-" alone) is an option; "--opt=value" gives the option its
// value in the same word; "--" ends the options, so every word after it is a place even when it
// starts with '-'. Every other word is a place (a file, folder or name), kept in order. The
// command says what each option means and which take a value.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::string>& words) : words_(words) {}

  // The next option, collecting the places before it; false once the words are used up or at
  // a fault (see fault()).
  bool nextOption(std::string& option);
  // The current option's value: the part after '=' or the next word; null when there is none.
  const std::string* value();
  // The current option's value, or false with "OPTION needs a value" in `why`.
  bool value(std::string& out, std::string& why);

  const std::vector<std::string>& places() const { return places_; }
  // Every option met so far, in order.
  const std::vector<std::string>& given() const { return given_; }
  // Why reading stopped early ("--sheet takes no value"), or empty.
  const std::string& fault() const { return fault_; }

 private:
  const std::vector<std::string>& words_;
  std::vector<std::string> places_;
  std::vector<std::string> given_;
  size_t next_ = 0;
  std::string option_;
  std::string inlineValue_;
  bool hasInlineValue_ = false;
  bool optionsEnded_ = false;
  std::string fault_;
};
