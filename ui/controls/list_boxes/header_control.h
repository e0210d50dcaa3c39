// CJHeader: the column header of a multi-column list: a strip of column
// titles (or images) with draggable right edges. A list attached to it
// takes the column positions, widths, justifications and sort settings from
// it.
//
// Model
// - Columns run left to right; each column's left edge is the sum of the
//   widths before it (LayoutColumns). With a total width set, the last
//   column is stretched to end there, and SetColumnWidth keeps every other
//   column narrow enough that the last one stays at least 4 pixels wide.
// - Dragging a resizable column's right edge (within 3 pixels of it)
//   resizes the column, never below 4 pixels; each change sends the parent
//   event 1 and runs the resize callback.
// - Pressing a title and releasing over the same title makes that column
//   the sort column; doing it on the sort column again reverses its order.
//   The parent gets event 0 and the sort callback runs. Releasing over
//   another title changes nothing.
// - A locked header neither resizes nor sorts by mouse and shows the
//   default cursor everywhere.
// - Column widths are saved to and restored from the placement file, in
//   the section of the parent's placement name, one key per column: its
//   title followed by " Column Width". Without a placement file, a parent
//   or a placement name nothing is read or written.
// - The header owns its columns, their images and both callbacks; it never
//   owns a column's font.
// - Indexes past the last column answer 0 or false and change nothing.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "ui/window/window.h"

class CCallback;
class CFont;
class CFrame;

// One column of a header.
struct HeaderColumn {
  int32_t left = 0;
  int32_t width = 0;
  // The column's share of the header width when it was added; kept for the
  // list, not used for layout.
  float share = 0.0f;
  CString title;
  // Not owned; the header's font when none was given.
  CFont* font = nullptr;
  // Owned; drawn centred instead of the title when set, clipped to the
  // column.
  std::unique_ptr<CFrame> image;
  // The right edge can be dragged; a separator line is drawn there.
  bool resizable = true;
  // The list draws every digit of this column as wide as "8".
  bool fixedDigits = false;
  // 0 left, 1 centre, 2 right.
  int32_t justification = 0;
  // 0 numeric, otherwise text.
  int32_t sortKind = 0;
  // 1: this column sorts in reverse.
  int32_t descending = 0;

  HeaderColumn();
  ~HeaderColumn();
  HeaderColumn(const HeaderColumn&) = delete;
  HeaderColumn& operator=(const HeaderColumn&) = delete;
};

class CJHeader : public CJWindow {
 public:
  // Events the header sends its parent (OnEvent with the header as source).
  static constexpr int kSortChangedEvent = 0;
  static constexpr int kWidthChangedEvent = 1;
  // Columns are never narrower than this when resized with the limit.
  static constexpr int32_t kMinimumColumnWidth = 4;

  // ---- Construction ----
  // 100 pixels wide, as high as the font's point size (rounded up) + 1;
  // the text "~CJHeader" is never drawn.
  explicit CJHeader(CJWindow* parent);
  // Deletes both callbacks and every column with its image.
  ~CJHeader() override;

  // ---- Columns ----
  // Appends a column after the last one; its share is the width over the
  // header's current width. Font none = the header's font. Answers its
  // index.
  int AddColumn(const char* title, int32_t width, CFont* font, int32_t justification, int32_t sortKind,
                int32_t descending);
  // With limit: at least 4 pixels, and with a total width set, a column
  // other than the last is cut so that the last one keeps 4 pixels. Then
  // the columns are laid out, the parent gets event 1 and the resize
  // callback runs.
  void SetColumnWidth(int column, int32_t width, bool limit);
  // Lefts from the widths; with a total width the last column reaches it.
  void LayoutColumns();

  int GetColumnCount() const { return static_cast<int>(m_Columns.size()); }
  // 0 past the last column.
  int32_t GetColumnWidth(int column) const;
  int32_t GetColumnLeft(int column) const;
  int32_t GetJustification(int column) const;
  // False past the last column.
  bool HasFixedDigits(int column) const;
  // Sort kind 0.
  bool IsNumeric(int column) const;
  // The descending value; 0 past the last column.
  int32_t IsDescending(int column) const;
  bool IsResizable(int column) const;
  // The column's record; none past the last column.
  const HeaderColumn* GetColumn(int column) const;
  // The resizable flag.
  void SetColumnFlag(int column, bool resizable);
  void SetFixedDigits(int column, bool fixed);
  // The image drawn instead of the title (owned from now on, and deleted
  // at once past the last column; none removes it).
  void SetColumnImage(int column, CFrame* image);

  // ---- Settings ----
  // 0: no total width.
  void SetTotalWidth(int32_t width) { m_TotalWidth = width; }
  int32_t GetTotalWidth() const { return m_TotalWidth; }
  void SetLocked(bool locked) { m_Locked = locked; }
  bool IsLocked() const { return m_Locked; }
  int GetSortColumn() const { return m_SortColumn; }
  void SetSortColumn(int column) { m_SortColumn = column; }
  void SetTextMargin(int32_t margin) { m_TextMargin = margin; }
  void SetColumnLineColor(const Color& color) { m_ColumnLineColor = color; }
  Color GetColumnLineColor() const { return m_ColumnLineColor; }
  // Owned from now on; the previous one is deleted first.
  void SetSortCallback(CCallback* callback);
  void SetResizeCallback(CCallback* callback);

  // ---- Saved widths ----
  // Every width as a decimal number under "<title> Column Width".
  void SaveColumnWidths();
  // Every width read with the current one as default, then laid out.
  void LoadColumnWidths();

  // ---- CJWindow ----
  // Titles (clipped to their columns) or images, separators at resizable
  // edges and a line along the bottom.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // A press of the left button starts a resize at a resizable edge or
  // presses the title under it; nothing while locked.
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  // Ends a title press: over the pressed title it sorts by that column.
  bool OnMouseUp(int button, SPoint point) override;
  void OnDragEnd(SPoint point, int buttonMask) override;
  void OnCaptureCancelled(int buttonMask) override;
  // Cursor 7 near a resizable edge, else the default cursor.
  const CSequence* GetCursor(SPoint point) override;

 private:
  // The resizable column whose right edge is within 3 pixels of x; -1 when
  // none. x in own coordinates.
  int EdgeAt(int32_t x) const;
  // The first column whose right edge is at or past x; -1 when none.
  int ColumnAt(int32_t x) const;
  // x of a screen point in own coordinates.
  int32_t LocalX(SPoint point) const;
  void EndPress();

  std::vector<std::unique_ptr<HeaderColumn>> m_Columns;
  Color m_ColumnLineColor = Color::Constant(175, 146, 54, 255);
  int32_t m_TotalWidth = 0;
  int32_t m_TextMargin = 3;
  int m_SortColumn = 0;
  int m_ResizingColumn = -1;
  bool m_PressInside = false;
  bool m_Pressing = false;
  bool m_Locked = false;
  int m_PressedColumn = -1;
  std::unique_ptr<CCallback> m_SortCallback;
  std::unique_ptr<CCallback> m_ResizeCallback;
};
