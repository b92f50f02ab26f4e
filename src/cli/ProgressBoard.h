// Several progress lines at the foot of a terminal, one a programmer of a gang run. Text
// written meanwhile goes above them: the writer clears the board first and draws it again
// after.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tarkon::cli {

class ProgressBoard {
 public:
  // One line for each label, drawn on stream (a terminal).
  ProgressBoard(std::vector<std::string> labels, std::FILE* stream);

  // The percentage a line shows; nothing: that programmer runs no operation.
  void Set(std::size_t line, std::optional<int> percent);
  // Takes the board off the terminal, before other text is written.
  void Clear();
  // Draws the board when a line shows an operation and it is not on the terminal as it is.
  void Draw();

 private:
  std::vector<std::string> m_labels;
  std::vector<std::optional<int>> m_percents;
  std::FILE* m_stream;
  std::size_t m_shownLines = 0;  // lines on the terminal now
  bool m_changed = false;
};

}  // namespace tarkon::cli
