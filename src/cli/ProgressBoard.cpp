/*
 * Keeps the percentages apart from what the terminal shows: Set only notes a change, Draw puts the
 * whole board up again, and Clear takes it away using the count of lines last drawn. That count is
 * right only if other text is written between Clear and the next Draw.
 */
#include "cli/ProgressBoard.h"

#include <algorithm>

namespace tarkon::cli {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

ProgressBoard::ProgressBoard(std::vector<std::string> labels, std::FILE* stream)
    : m_labels(std::move(labels)), m_percents(m_labels.size()), m_stream(stream) {}

void ProgressBoard::Set(std::size_t line, std::optional<int> percent) {
  if (line >= m_percents.size() || m_percents[line] == percent) return;
  m_percents[line] = percent;
  m_changed = true;
}

void ProgressBoard::Clear() {
  if (m_shownLines == 0) return;
  // To the start of the board's first line, and away with everything below it.
  std::string erase = "\r";
  // The board ends without a newline, so the cursor is on its last line: three lines need two
  // steps up.
  for (std::size_t i = 1; i < m_shownLines; ++i) erase += "\033[A";
  erase += "\033[J";
  std::fputs(erase.c_str(), m_stream);
  std::fflush(m_stream);
  m_shownLines = 0;
  m_changed = true;
}

void ProgressBoard::Draw() {
  const bool running = std::any_of(m_percents.begin(), m_percents.end(),
                                   [](const std::optional<int>& p) { return p.has_value(); });
  if (!m_changed && (m_shownLines > 0 || !running)) return;
  Clear();
  m_changed = false;
  if (!running) return;
  std::string board;
  for (std::size_t i = 0; i < m_labels.size(); ++i) {
    if (i > 0) board += '\n';
    board += "[" + m_labels[i] + "] ";
    if (const auto percent = m_percents[i]) {
      // Rounded down, so the bar is full only at 100: 50 fills 15 of 30 places, 99 fills 29.
      const int filled = std::clamp(*percent, 0, 100) * kBarWidth / 100;
      board += '[';
      board.append(static_cast<std::size_t>(filled), '#');
      board.append(static_cast<std::size_t>(kBarWidth - filled), '.');
      board += "] " + std::to_string(*percent) + "%";
    } else {
      board += "idle";
    }
    board += "\033[K";
  }
  std::fputs(board.c_str(), m_stream);
  std::fflush(m_stream);
  m_shownLines = m_labels.size();
}

}  // namespace tarkon::cli
