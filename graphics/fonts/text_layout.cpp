// Line fitting, word wrap and justified paragraphs of CFont, measured
// through the glyph widths.
#include <vector>

#include "graphics/fonts/font.h"
#include "graphics/frame/frame_interface.h"

namespace {

// Breaks text into lines by glyph width, then draws, counts or measures them. FitLine is the core:
// it says how many characters the next line takes, and its callers go on from there until it takes
// none. LayOutParagraph adds margins, justification and a separate first line, and hands the lines
// to a sink that either draws them or keeps the widest extent. Layout runs the measuring sink over
// a whole text and keeps the last result in m_Layout, which the height and width queries share.
constexpr char16_t kBlank = u' ';
constexpr char16_t kLineFeed = u'\n';

// Widths are compared as unsigned numbers: a negative width holds anything.
bool Below(int32_t sum, int32_t maximum) { return static_cast<uint32_t>(sum) < static_cast<uint32_t>(maximum); }

// The next word from `start`: one blank, or the characters up to a blank or
// a line feed with that separator.
struct Word {
  // Counts the ending blank or line feed too.
  int32_t length = 0;
  // Includes an ending blank but not a line feed, which takes no room.
  int32_t width = 0;
  bool lineFeed = false;
};

// With glyphs 10 wide, "ab cd" from 0 gives length 3 and width 30, blank included; "ab\ncd" gives
// length 3, width 20 and lineFeed set. Leading blanks come back one at a time, so a run of them
// can be split between lines. A start at or past the end gives the zero word.
Word ScanWord(CFont& font, const CString& text, int32_t start) {
  Word word;
  const int32_t length = text.GetLength();
  if (start >= length) return word;
  const char16_t first = text.CharAt(start);
  if (first == kBlank) {
    word.length = 1;
    word.width = font.GetCharWidth(kBlank);
    return word;
  }
  int32_t at = start;
  while (at < length) {
    const char16_t c = text.CharAt(at);
    if (c == kLineFeed) {
      word.lineFeed = true;
      ++at;
      break;
    }
    word.width += font.GetCharWidth(c);
    ++at;
    if (at < length && text.CharAt(at) == kBlank) {
      // The blank that ends the word belongs to it.
      word.width += font.GetCharWidth(kBlank);
      ++at;
      break;
    }
  }
  word.length = at - start;
  return word;
}

// The paragraphs of a text, split at line feeds; a final line feed adds no
// empty paragraph (an empty text is one empty paragraph).
std::vector<CString> SplitParagraphs(const CString& text) {
  std::vector<CString> paragraphs;
  const int32_t length = text.GetLength();
  int32_t start = 0;
  // Goes one step past the last character, so that a final paragraph without a line feed is pushed
  // too.
  for (int32_t i = 0; i <= length; ++i) {
    if (i == length || text.CharAt(i) == kLineFeed) {
      // For "a\n" the feed at 1 pushes "a" and sets start to 2, which is the length, so nothing
      // more is added. "a\n\nb" still gives its empty middle paragraph.
      if (i == length && start == length && length > 0) break;
      paragraphs.push_back(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  return paragraphs;
}

// Skips blanks at *position, at most *limit of them, lowering the limit by
// one for each.
void SkipBlanks(const CString& text, int32_t* position, int32_t* limit) {
  while (*limit > 0 && *position < text.GetLength() && text.CharAt(*position) == kBlank) {
    ++*position;
    --*limit;
  }
}

// The settings of the line being laid out.
struct LineSettings {
  // The room left between both margins, not the full paragraph width.
  int32_t width;
  int32_t margin;
  int32_t justification;
};

// What a laid-out paragraph gives per line.
struct LineSink {
  virtual ~LineSink() = default;
  // `line` is placed at x with the settings; lineX is x + margin + the
  // justification's share of the width.
  virtual void Line(const CString& line, const LineSettings& settings, int32_t lineX, int32_t top) = 0;
  virtual void EmptyFirstLine() {}
};

// The paragraph algorithm shared by drawing and measuring.
int32_t LayOutParagraph(CFont& font, int32_t x, int32_t* y, const CString& paragraph, int32_t spacing,
                        const LineSettings& first, const LineSettings& following, LineSink& sink) {
  // Line tops are *y + height; *y itself moves only once, after the last line.
  LineSettings current = first;
  bool onFirstLine = true;
  int32_t height = 0;
  int32_t lines = 0;
  int32_t position = 0;
  // Before the first line all leading blanks may be skipped; later the limit is the number of
  // characters the previous line took.
  int32_t limit = paragraph.GetLength();
  for (;;) {
    if (position < paragraph.GetLength() && paragraph.CharAt(position) == kBlank)
      SkipBlanks(paragraph, &position, &limit);
    CString line;
    // With a first width of 100 and a following width of 200, a first word 150 wide is not cut but
    // moves down to the wider line. Once current equals following the widths are equal, so later
    // lines are always forced.
    const bool force = static_cast<uint32_t>(current.width) >= static_cast<uint32_t>(following.width);
    const int32_t n = font.FitLine(paragraph.MidFrom(position), current.width, &line, force);
    limit = n;
    if (n > 0) {
      // For x 10, margin 20 and width 100 the anchor is 30 at the left, 80 centred and 130 at the
      // right; DrawText gets the same justification to place the line around it.
      int32_t lineX = x + current.margin;
      if (current.justification == kJustifyCenter) {
        lineX += current.width / 2;
      } else if (current.justification == kJustifyRight) {
        lineX += current.width;
      }
      sink.Line(line, current, lineX, *y + height);
      ++lines;
      height += font.GetLineAdvance() + spacing;
      current = following;
      onFirstLine = false;
      // n also covers the blanks trimmed from the line, so the position must not be moved by the
      // line's own length.
      position += n;
      continue;
    }
    // A narrower first line that takes nothing is an empty line; the text
    // goes on below at the following width. Any other line that takes
    // nothing ends the paragraph.
    if (onFirstLine && !force) {
      sink.EmptyFirstLine();
      ++lines;
      height += font.GetLineAdvance() + spacing;
      current = following;
      onFirstLine = false;
      continue;
    }
    break;
  }
  *y += height;
  return lines;
}

// With a null frame nothing is drawn, yet the layout still counts lines and moves y.
class DrawSink : public LineSink {
 public:
  DrawSink(CFont& font, CFrameInterface* frame) : m_Font(font), m_Frame(frame) {}
  void Line(const CString& line, const LineSettings& settings, int32_t lineX, int32_t top) override {
    if (m_Frame) m_Font.DrawText(*m_Frame, lineX, top, line, settings.justification, 0);
  }

 private:
  CFont& m_Font;
  CFrameInterface* m_Frame;
};

class MeasureSink : public LineSink {
 public:
  explicit MeasureSink(CFont& font) : m_Font(font) {}
  void Line(const CString& line, const LineSettings& settings, int32_t, int32_t) override {
    const int32_t lineWidth = m_Font.GetTextWidth(line);
    int32_t extent = lineWidth + settings.margin;
    if (settings.justification == kJustifyCenter) {
      extent = (settings.width + lineWidth) / 2 + settings.margin;
    } else if (settings.justification == kJustifyRight) {
      extent = settings.width + settings.margin;
    }
    Take(extent);
  }
  // An empty first line repeats the previous extent.
  void EmptyFirstLine() override { Take(m_Previous); }
  int32_t GetWidest() const { return m_Widest; }

 private:
  // One sink serves all paragraphs of a text, so the previous extent an empty first line repeats
  // comes from the paragraph before, or is 0 at the start.
  void Take(int32_t extent) {
    m_Previous = extent;
    if (static_cast<uint32_t>(extent) > static_cast<uint32_t>(m_Widest)) m_Widest = extent;
  }
  CFont& m_Font;
  int32_t m_Widest = 0;
  int32_t m_Previous = 0;
};

}  // namespace

// Takes whole words while they fit and returns the characters used, trailing blanks and line feed
// included. The text is appended to *line, so callers pass an empty string, or null to count only.
// A return of 0 means that nothing was taken, and callers must stop on it or they would loop
// forever.
int32_t CFont::FitLine(const CString& text, int32_t maximumWidth, CString* line, bool force) {
  const int32_t length = text.GetLength();
  int32_t accepted = 0;
  int32_t acceptedWidth = 0;
  int32_t position = 0;
  Word pending;
  bool lastHadLineFeed = false;
  for (;;) {
    // The sum must stay below the maximum, ending blank included. At 10 per glyph "ab cd" needs 30
    // + 20 = 50: a maximum of 50 takes only "ab ", 51 takes both words. The first pass tests the
    // empty word, so a maximum of 0 takes nothing.
    if (!Below(acceptedWidth + pending.width, maximumWidth)) break;
    if (line && pending.length > 0) line->Append(text.Mid(position, pending.length));
    accepted += pending.length;
    position += pending.length;
    acceptedWidth += pending.width;
    if (pending.lineFeed) break;
    if (position >= length || text.CharAt(position) == 0) break;
    pending = ScanWord(*this, text, position);
    lastHadLineFeed = pending.lineFeed;
  }

  if (accepted == 0 && !lastHadLineFeed) {
    if (!force) return 0;
    // Nothing fits whole: cut the first word where it still fits.
    int32_t width = 0;
    // At 10 per glyph and a maximum of 35 three characters are taken, since 40 is too wide. If not
    // even the first one fits, the result stays 0.
    while (accepted < length && text.CharAt(accepted) != 0) {
      const int32_t next = width + GetCharWidth(text.CharAt(accepted));
      if (!Below(next, maximumWidth)) break;
      width = next;
      ++accepted;
    }
    if (line && accepted > 0) line->Append(text.Left(accepted));
  }
  // Trimmed only after counting, so the returned count can exceed the line's length.
  if (line) line->TrimRight();
  return accepted;
}

// Puts a line feed between the fitted lines and drops the blanks and line feeds that ended them.
// At 10 per glyph and width 40, "ab cd" becomes "ab\ncd".
CString CFont::WrapText(const CString& text, int32_t width) {
  CString result;
  result.Reserve(text.GetLength());
  int32_t consumed = 0;
  int32_t n = FitLine(text, width, nullptr, true);
  while (n > 0) {
    int32_t keep = n;
    while (keep > 0) {
      const char16_t c = text.CharAt(consumed + keep - 1);
      if (c != kBlank && c != kLineFeed) break;
      --keep;
    }
    result.Append(text.Mid(consumed, keep));
    // Moves on by n rather than keep, so the dropped characters do not start the next line.
    consumed += n;
    const CString remaining = text.MidFrom(consumed);
    if (remaining.IsEmpty()) break;
    result.AppendText("\n");
    n = FitLine(remaining, width, nullptr, true);
  }
  return result;
}

CString CFont::WrapText(const char* text, int32_t width) { return WrapText(CString(text), width); }

// Does not skip blanks before a line as DrawWrappedText does. At 10 per glyph and width 35, "ab
// cd" counts 3 lines here, the second one blank, but draws as 2.
int32_t CFont::CountWrappedLines(const CString& text, int32_t width) {
  int32_t position = 0;
  int32_t count = 0;
  while (position < text.GetLength() && text.CharAt(position) != 0) {
    const int32_t n = FitLine(text.MidFrom(position), width, nullptr, true);
    if (n == 0) break;
    ++count;
    position += n;
  }
  return count;
}

int32_t CFont::CountWrappedLines(const char* text, int32_t width) { return CountWrappedLines(CString(text), width); }

// Returns the height used, with spacing added after the last line as well. A null frame gives the
// height without drawing.
int32_t CFont::DrawWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const CString& text, int32_t width,
                               int32_t spacing, int32_t justification) {
  int32_t total = 0;
  int32_t position = 0;
  int32_t limit = text.GetLength();
  for (;;) {
    SkipBlanks(text, &position, &limit);
    CString line;
    const int32_t n = FitLine(text.MidFrom(position), width, &line, true);
    limit = n;
    if (n == 0) break;
    if (frame) DrawText(*frame, x, y + total, line, justification, 0);
    total += spacing + GetLineAdvance();
    position += n;
  }
  return total;
}

// Moves *y below the paragraph and returns its line count. With width 300 and first margins 20 and
// 10, the first line has 270 to fill, starting 20 right of x.
int32_t CFont::DrawParagraph(CFrameInterface* frame, int32_t x, int32_t* y, const CString& paragraph, int32_t width,
                             int32_t spacing, int32_t firstJustification, int32_t firstLeftMargin,
                             int32_t firstRightMargin, int32_t justification, int32_t leftMargin, int32_t rightMargin) {
  const LineSettings first{width - firstLeftMargin - firstRightMargin, firstLeftMargin, firstJustification};
  const LineSettings following{width - leftMargin - rightMargin, leftMargin, justification};
  DrawSink sink(*this, frame);
  return LayOutParagraph(*this, x, y, paragraph, spacing, first, following, sink);
}

int32_t CFont::DrawJustifiedText(CFrameInterface& frame, int32_t x, int32_t y, const CString& text, int32_t width,
                                 int32_t spacing, int32_t firstJustification, int32_t firstLeftMargin,
                                 int32_t firstRightMargin, int32_t justification, int32_t leftMargin,
                                 int32_t rightMargin) {
  int32_t lines = 0;
  // Carried through the paragraphs, so each starts where the last one ended.
  int32_t top = y;
  for (const CString& paragraph : SplitParagraphs(text))
    lines += DrawParagraph(&frame, x, &top, paragraph, width, spacing, firstJustification, firstLeftMargin,
                           firstRightMargin, justification, leftMargin, rightMargin);
  return lines;
}

// p holds width, spacing, the first line's justification, left and right margin, then the same
// three for the following lines. The reference is to the single cache entry, which the next
// differing call overwrites.
const FontLayoutCache& CFont::Layout(const CString* text, const int32_t (&p)[8]) {
  FontLayoutCache& cache = m_Layout;
  const CString& content = text ? *text : CString();
  // The pointer alone is not enough, since the same string object may have been edited in place. A
  // null text is measured as empty and is laid out anew each time.
  if (cache.textIdentity && cache.textIdentity == text && content.Compare(cache.text) == 0 && cache.width == p[0] &&
      cache.spacing == p[1] && cache.firstJustification == p[2] && cache.firstLeftMargin == p[3] &&
      cache.firstRightMargin == p[4] && cache.justification == p[5] && cache.leftMargin == p[6] &&
      cache.rightMargin == p[7])
    return cache;

  ++m_LayoutCount;
  cache.textIdentity = text;
  cache.text = content;
  cache.width = p[0];
  cache.spacing = p[1];
  cache.firstJustification = p[2];
  cache.firstLeftMargin = p[3];
  cache.firstRightMargin = p[4];
  cache.justification = p[5];
  cache.leftMargin = p[6];
  cache.rightMargin = p[7];

  const LineSettings first{p[0] - p[3] - p[4], p[3], p[2]};
  const LineSettings following{p[0] - p[6] - p[7], p[6], p[5]};
  MeasureSink sink(*this);
  int32_t lines = 0;
  int32_t top = 0;
  for (const CString& paragraph : SplitParagraphs(content))
    lines += LayOutParagraph(*this, 0, &top, paragraph, p[1], first, following, sink);
  // Spacing counts only between lines: 3 lines with advance 12 and spacing 2 give 40, where top
  // has reached 42.
  cache.totalHeight = lines * GetLineAdvance() + (lines - 1) * p[1];
  cache.widestLine = sink.GetWidest();
  return cache;
}

int32_t CFont::GetLayoutHeight(const CString* text, int32_t width, int32_t spacing, int32_t firstJustification,
                               int32_t firstLeftMargin, int32_t firstRightMargin, int32_t justification,
                               int32_t leftMargin, int32_t rightMargin) {
  // The order must match the indexes Layout reads.
  const int32_t parameters[8] = {width,         spacing,    firstJustification, firstLeftMargin, firstRightMargin,
                                 justification, leftMargin, rightMargin};
  return Layout(text, parameters).totalHeight;
}

// Asked after GetLayoutHeight with the same text and settings, it is answered from the cache.
int32_t CFont::GetLayoutWidth(const CString* text, int32_t width, int32_t spacing, int32_t firstJustification,
                              int32_t firstLeftMargin, int32_t firstRightMargin, int32_t justification,
                              int32_t leftMargin, int32_t rightMargin) {
  const int32_t parameters[8] = {width,         spacing,    firstJustification, firstLeftMargin, firstRightMargin,
                                 justification, leftMargin, rightMargin};
  return Layout(text, parameters).widestLine;
}
