/*
 * Reports a message on stderr before the back-end shows its box, and separately breaks text into
 * lines that fit a grid of columns and rows. ShowMessageBox passes the text on unwrapped.
 */
#include "platform/desktop/dialog.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/host/box_child.h"
#include "platform/host/end_watch.h"
#include "platform/text.h"

namespace platform {

int ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
  std::fflush(stderr);
  // Once a signal asked for the end nothing waits for a person: the line
  // above says it all.
  if (detail::EndSignalCame()) return 1;
  detail::BoxInChildScope child;
  Ops().show_box(kind, caption, text);
  return 1;
}

std::string WrapBoxText(const std::string& text, size_t columns, size_t rows) {
  columns = std::max<size_t>(columns, 20);
  rows = std::max<size_t>(rows, 2);
  // The lines are views of the text: nothing is copied until the result.
  const std::string_view all(text);
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = all.find('\n', start);
    std::string_view line = all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (line.size() > columns) {
      // The search includes index `columns` itself: with 20 columns and a blank at index 20, a
      // full 20 characters are kept and the blank is dropped.
      size_t cut = line.find_last_of(' ', columns);
      size_t next = cut + 1;
      // Without a blank, next has wrapped to 0 and the loop would never shorten the line. A blank
      // at index 0 alone would give an empty line.
      if (cut == std::string_view::npos || cut == 0) {
        cut = columns;
        next = columns;
      }
      lines.push_back(line.substr(0, cut));
      line.remove_prefix(next);
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const bool cut_short = lines.size() > rows;
  // With 10 rows and 14 lines, 9 are kept and the notice takes the tenth.
  if (cut_short) lines.resize(rows - 1);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) out += '\n';
    out += lines[i];
  }
  if (cut_short) out += "\n(The whole text is on the error output.)";
  return out;
}

}  // namespace platform
