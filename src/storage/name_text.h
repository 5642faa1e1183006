#pragma once
#include <string>

// A name the user gives a project, skin, skeleton or animation is written into the item
// files that point at it (the save journal among them). The item format has no escapes, so
// a name must be text it can hold as it is: valid UTF-8 with no control character and no '"'.
// Empty when the name's characters can be used; else why not, for a message.
std::string nameTextRefusal(const std::string& name);
