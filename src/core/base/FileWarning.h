// Something a file load noticed that does not stop it but that the user should read: a file
// that may be cut short, an end record that is not the last. The loaders return these with
// their result, and the front ends show them beside the log lines.
#pragma once

#include <cstdint>
#include <string>

namespace tarkon {

struct FileWarning {
  std::string file;   // the file name without its directory
  uint32_t line = 0;  // the line of a text file it concerns, 0 for the file as a whole
  std::string text;   // one sentence naming the file (and the line)
};

}  // namespace tarkon
