#include "platform/desktop/dialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/text.h"

namespace platform {

int ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
  std::fflush(stderr);
  Ops().show_box(kind, caption, text);
  return 1;
}

std::string WrapBoxText(const std::string& text, size_t columns, size_t rows) {
  columns = std::max<size_t>(columns, 20);
  rows = std::max<size_t>(rows, 2);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (line.size() > columns) {
      size_t cut = line.find_last_of(' ', columns);
      size_t next = cut + 1;
      if (cut == std::string::npos || cut == 0) {
        cut = columns;
        next = columns;
      }
      lines.push_back(line.substr(0, cut));
      line.erase(0, next);
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (lines.size() > rows) {
    lines.resize(rows - 1);
    lines.push_back("(The whole text is on the error output.)");
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace platform
