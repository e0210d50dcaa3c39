// CJWindow: the base of every window of the toolkit. Game screens, dialogs,
// controls and editor windows derive from it; the toolkit draws every window
// itself into frames.
//
// Model
// - A window is a node of a tree. It owns its children, kept in one list
//   whose first element is the front child (drawn last, asked first); next
//   sibling = toward the back, previous = toward the front. Deleting a
//   window closes its children first. The list is only ever rotated to bring
//   a child to the front, so the cyclic order of the children is the tab
//   order.
// - A window is built unattached: the parent given to the constructor only
//   lends its theme, font and transparent-background flag. AddChild or
//   AddChildOnTop link it into a tree.
// - Three coordinate systems: parent coordinates (the rectangle; relative to
//   the parent's client area and including the parent's scroll offset),
//   screen coordinates (relative to the root's top-left corner: the absolute
//   and the visible rectangle, mouse points, hit tests) and own coordinates
//   (relative to the window's top-left corner plus its own scroll offset:
//   the children's rectangles and drawing). SetRect keeps the absolute and
//   visible rectangles of the whole subtree current.
// - The visible rectangle is the absolute rectangle cut to the parent's
//   visible rectangle, all zero when nothing of the window can be seen; all
//   hit tests use it, so a window outside its parent gets no mouse events.
// - The focus is a chain from the root down through front children.
// - A window closes itself from inside its own event handling with
//   RequestClose: its next Update closes it (TryClose).
// - The theme and the font are never owned. Every new window gets the
//   default window font; without a parent it takes the default theme, and
//   the classic theme becomes the default when none was set.
// - Labels carry "&" accelerator marks: the first marks the accelerator
//   letter; a second one ends an underlined run that activates nothing
//   ("Delete &Del&").
// - Events: every handler answers whether it took the event; taking it ends
//   the search. Events go to the children from the front backward and never
//   past a modal child.
// - Drawing: each child is drawn in its own coordinates through the root's
//   offset-and-clip proxy, clipped to what can be seen of it; layer 0
//   before layer 1, back to front within a layer; a child's opacity scales
//   everything it and its children draw.
// - Nothing is reported: operations that need a parent or a root window do
//   nothing or answer false without one.
//
// Files, one job each: window.cpp the window as a node of the tree
// (construction, update and closing, the drawing walk over the children,
// events, visibility, the children and their order) and the toolkit's
// defaults and globals; window_text.cpp text and accelerator;
// window_geometry.cpp geometry and scrolling; window_drawing.cpp the
// window's own drawing and colours; window_input.cpp input routing and
// focus; window_placement.cpp place codes, growing, rows and the placement
// file; window_scroll_bars.cpp the automatic scroll bars.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "graphics/frame/rect.h"

class CFont;
class CFrame;
class CFrameCatalog;
class CFrameInterface;
class COffsetClippedProxyFrame;
class CSequence;
class CSequenceCatalog;
class CSkinTheme;

// A point in screen coordinates unless a name says otherwise.
struct SPoint {
  int32_t x = 0;
  int32_t y = 0;
  constexpr bool operator==(const SPoint&) const = default;
};

// Key codes of the keys without a character, as windows receive them.
// Printable and control characters arrive as their character codes.
namespace windowkeys {
inline constexpr int kF5 = 2;
inline constexpr int kHome = 5;
inline constexpr int kUp = 6;
inline constexpr int kPageUp = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kDown = 10;
inline constexpr int kLeft = 11;
inline constexpr int kRight = 12;
inline constexpr int kEnter = 13;
inline constexpr int kEnd = 14;
inline constexpr int kPageDown = 15;
inline constexpr int kInsert = 16;
inline constexpr int kDelete = 17;
inline constexpr int kContextMenu = 18;
inline constexpr int kF1 = 19;
inline constexpr int kF4 = 20;
inline constexpr int kF7 = 21;
inline constexpr int kF8 = 23;
inline constexpr int kF10 = 25;
inline constexpr int kF11 = 26;
inline constexpr int kEscape = 27;
inline constexpr int kF6 = 28;
inline constexpr int kF9 = 29;
inline constexpr int kF2 = 30;
}  // namespace windowkeys

// Place codes of AddChild, AddChildOnTop, Place and OpenPopup. "Given"
// codes are relative to the reference window passed with them, "Previous"
// codes to the sibling just in front of the placed window; offsets go away
// from that sibling (or from the parent's edge for the edge codes).
namespace placecodes {
inline constexpr int kNone = 0;               // no move, no growing
inline constexpr int kTopLeft = 1;            // top left of the client area
inline constexpr int kTopRight = 2;           // top right of the client area
inline constexpr int kTopRightOfWhole = 3;    // top right, title area included
inline constexpr int kBottomRight = 4;
inline constexpr int kAt = 5;                 // at (dx, dy) in the client area; see kPlaceKeepInside
inline constexpr int kCentred = 6;            // centred in the parent's visible area
inline constexpr int kBelowGivenLeft = 7;     // below, left edges aligned
inline constexpr int kBelowPreviousLeft = 8;  // (acts as kTopLeft for the first child)
inline constexpr int kBelowGivenRight = 9;    // below, right edges aligned
inline constexpr int kBelowPreviousRight = 10;
inline constexpr int kBelowGivenCentred = 11;  // below, centred in the parent's visible width
inline constexpr int kBelowPreviousCentred = 12;
inline constexpr int kRightOfGivenTop = 13;  // right of, tops aligned
inline constexpr int kRightOfPreviousTop = 14;
inline constexpr int kRightOfGivenCentred = 15;  // right of, centred on its height
inline constexpr int kRightOfPreviousCentred = 16;
inline constexpr int kRightOfGivenBottom = 17;  // right of, bottoms aligned
inline constexpr int kRightOfPreviousBottom = 18;
inline constexpr int kBesideParent = 19;  // right of the parent, its full height
inline constexpr int kLeftOfGivenTop = 20;  // left of, tops aligned
inline constexpr int kLeftOfPreviousTop = 21;
inline constexpr int kAtMouse = 22;
inline constexpr int kBottomLeft = 23;
inline constexpr int kAboveGiven = 24;  // centred above
inline constexpr int kAbovePrevious = 25;
inline constexpr int kOnGiven = 26;  // centred on
inline constexpr int kOnPrevious = 27;
}  // namespace placecodes

// Flags of AddChild and Place.
inline constexpr int kPlaceNoGrow = 1;        // do not grow the parent to fit
inline constexpr int kPlacePixels = 2;        // dx and dy are pixels, not fifths of the font height
inline constexpr int kPlaceGrowNoMargin = 4;  // grow the parent with margin 0
inline constexpr int kPlaceKeepInside = 8;    // code 5: keep the window inside the parent
// dx or dy: the default offset of the place code.
inline constexpr int kPlaceDefault = -1000;

// Width and height of a scroll bar.
inline constexpr int kScrollBarSize = 15;

class CJWindow {
 public:
  // The code of the notification a window receives from nobody (source
  // null) on its first draw.
  static constexpr int kOpenedCode = 2;

  // ---- Construction and destruction ----
  // The parent (or none) lends its theme and transparent-background flag
  // and, through the classic theme, its font; the window is not linked to
  // it. A text is set with SetText.
  CJWindow(CJWindow* parent, const char* text);
  CJWindow(CJWindow* parent, const CString& text);
  CJWindow(const CJWindow&) = delete;
  CJWindow& operator=(const CJWindow&) = delete;
  // A named window saves its placement; then every child is closed, the
  // window leaves its parent, and its scroll record goes.
  virtual ~CJWindow();

  // ---- Theme ----
  virtual void SetTheme(CSkinTheme* theme) { m_Theme = theme; }
  virtual CSkinTheme* GetTheme() { return m_Theme; }

  // ---- Update and closing ----
  // Every child's Update front to back (a child may delete itself), then a
  // requested close (TryClose).
  virtual void Update(float seconds);
  // Closes the window at its next Update.
  virtual void RequestClose() { m_CloseRequested = true; }
  // Close, then true; windows that may refuse answer false and stay.
  virtual bool TryClose();
  // Ends a capture, then deletes the window.
  virtual void Close();
  // Asks the back child to TryClose until none is left (true); false as
  // soon as one refuses.
  virtual bool TryCloseChildren();

  // ---- Drawing ----
  // Draws the children (layer 0, then layer 1; back to front), each in its
  // own coordinates and clipped to its visible part, sending each its
  // opened notification on its first draw. The frame is the root's drawing
  // proxy set to this window's own coordinates.
  virtual void Draw(COffsetClippedProxyFrame* frame);
  // False; when true the text is drawn faded.
  virtual bool IsDimmed() { return false; }
  // The rectangle grown by 1 on every side, outlined in parent coordinates.
  virtual void DrawFocusRect(CFrameInterface* frame, const Color* color);
  // The text at (x, y) in own coordinates: faded when disabled or dimmed,
  // the accelerator underlined, the glyph texts "/\", "\/" and "><" drawn
  // as small arrows and a cross. Justification as the fonts' (0 left,
  // 1 centre, 2 right).
  virtual void DrawText(CFrameInterface* frame, int32_t x, int32_t y, int justification);
  // The theme's texture for the window, else the toolkit's active or
  // inactive window texture; none when missing.
  virtual CFrame* GetWindowTexture();
  // The bevel of control frames: font height / 5 rings, light at the top
  // and left when raised; sides: bit 0 left, 1 top, 2 right, 3 bottom.
  static void DrawBevelBorder(CFont* font, CFrameInterface* frame, const Rect& rect, bool raised, int sides,
                              bool strong);
  // The toolkit's window textures from the window-texture catalog: the
  // window background or the title tile, active or inactive (an inactive
  // one missing falls back to the active one); none when missing.
  static CFrame* GetToolkitTexture(bool active, bool titleTile);

  // ---- Input (mouse points in screen coordinates; true = taken) ----
  virtual bool OnDoubleClick(int button, SPoint point, bool* alsoPress);
  virtual bool OnMouseDown(int button, SPoint point);
  virtual bool OnMouseUp(int button, SPoint point);
  // OnMouseDown.
  virtual bool OnMouseRepeat(int button, SPoint point) { return OnMouseDown(button, point); }
  // The cursor may be replaced by the window under the point.
  virtual bool OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor);
  // A drag of the captured buttons; false by default, so no capture begins.
  virtual bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor);
  virtual void OnDragEnd(SPoint point, int buttonMask) {}
  virtual void OnCaptureCancelled(int buttonMask) {}
  virtual bool OnMouseWheel(int notches, SPoint point);
  virtual bool OnKey(int key);
  // Accelerator letters: the deepest window whose letter matches.
  virtual bool OnAltKey(int key);
  // What an accelerator does to this window; false (buttons click).
  virtual bool OnAccelerator() { return false; }
  // Stores the flag and passes it to the front child.
  virtual void SetFocus(bool focused);
  // Nothing; SetVisible calls it.
  virtual void OnShow(bool visible) {}
  // Passes (source, code) to the parent; the opened notification
  // (kOpenedCode) stops here.
  virtual void OnEvent(CJWindow* source, int code);
  // Clipboard commands; with doIt false only whether it would act.
  virtual bool Cut(bool doIt);
  virtual bool Copy(bool doIt);
  virtual bool Paste(bool doIt);
  virtual bool Delete(bool doIt);
  // Whether the level editor exists: only then does Tab move the focus
  // between controls. Off until the editor says so.
  static void SetLevelEditorOpen(bool open);
  static bool IsLevelEditorOpen();

  // ---- Visibility and state ----
  // Nothing when unchanged. With notify and a parent, showing brings the
  // window to the front, hiding brings the sibling behind it to the front.
  virtual void SetVisible(bool visible, bool notify);
  virtual bool IsVisible() { return m_Visible; }
  // Visible and every ancestor visible.
  virtual bool IsShownOnScreen();
  // Every child's UpdateState.
  virtual void UpdateState();
  // The parent's answer; a window without a parent answers false.
  virtual bool IsActive();

  // ---- The tree ----
  // Links the child at the back and places it (code 0: its own rectangle);
  // unless kPlaceNoGrow, grows this window to fit it. The first child of a
  // focused window takes the focus.
  virtual void AddChild(CJWindow* child, int code, CJWindow* reference, int dx, int dy, int flags);
  // Links the child at the front and places it (Place may still grow this
  // window; the child itself asks for no growth), and moves the focus to it
  // when this window is focused.
  virtual void AddChildOnTop(CJWindow* child, int code, CJWindow* reference, int dx, int dy, int flags);
  // Unlinks the child; the focus passes to the new front child.
  virtual void RemoveChild(CJWindow* child);
  // Rotates the child list so that the child is first, activating this
  // window in its parent first; the focus follows.
  virtual void BringChildToFront(CJWindow* child);
  virtual void SendChildToBack(CJWindow* child);
  // The next visible tab stop behind this window among its siblings,
  // wrapping round; none when nothing qualifies.
  virtual CJWindow* NextTabStop();
  virtual CJWindow* PreviousTabStop();
  // The parent's OnEvent (this window, code).
  virtual void Notify(int code);
  virtual bool IsScreenWindow() { return false; }

  // ---- Text and accelerator ----
  virtual void SetAcceleratorKey(char key);
  // The accelerator position; without one, the first place the key occurs
  // (upper case, then lower case) becomes it; -1 when absent.
  virtual int FindAccelerator(char key);
  // Underlines the key's letter in the text, or appends " (name)" and
  // underlines the name, and makes it the accelerator key.
  virtual void SetShortcutKey(int key);
  virtual char GetAcceleratorKey() { return m_AcceleratorKey; }
  // Drops the accelerator; answers false.
  virtual bool ClearAccelerator();
  // Stores the text without its accelerator marks and sets the accelerator.
  virtual void SetText(const CString& text);
  virtual const char* GetText() { return m_Text.GetText(); }
  virtual CString GetTextString() { return m_Text; }
  virtual CFont* GetFont() { return m_Font; }
  virtual void SetFont(CFont* font) { m_Font = font; }
  virtual int GetTextInt();
  virtual float GetTextFloat();
  virtual void SetTextInt(int value);
  virtual void SetTextFloat(float value);

  // ---- Colours ----
  virtual void SetBackgroundColor(const Color& color) { m_BackgroundColor = color; }
  virtual void SetBackgroundRGB(uint8_t red, uint8_t green, uint8_t blue);
  virtual Color GetBackgroundColor() { return m_BackgroundColor; }
  virtual void SetLineRGB(uint8_t red, uint8_t green, uint8_t blue);
  virtual void SetHighlightColor(const Color& color) { m_HighlightColor = color; }
  virtual Color GetHighlightColor() { return m_HighlightColor; }
  virtual void SetFocusRGB(uint8_t red, uint8_t green, uint8_t blue);
  virtual void SetSelectRGB(uint8_t red, uint8_t green, uint8_t blue);
  virtual void SetOutlineRGB(uint8_t red, uint8_t green, uint8_t blue);

  // ---- Geometry ----
  // Stores the rectangle (parent coordinates) and brings the absolute and
  // visible rectangles of the window and its whole subtree up to date.
  virtual void SetRect(const Rect& rect);
  virtual Rect GetRect() { return m_Rect; }
  // Keeps the top-left corner.
  virtual void SetSize(int32_t width, int32_t height);
  // 0; frame windows answer their title height.
  virtual int32_t GetTopInset() { return 0; }
  virtual int32_t GetLeftInset() { return 0; }

  // ---- Placement ----
  // Puts the window by a place code relative to its parent's edges, its
  // visible area, the mouse or a sibling; dx, dy kPlaceDefault take the
  // code's default, otherwise fifths of the font height (pixels with
  // kPlacePixels). Unless kPlaceNoGrow the parent then grows to fit.
  virtual void Place(int code, CJWindow* reference, int dx, int dy, int flags);
  // Grows the window so the child plus the margin fits (margin
  // kPlaceDefault = the window's own margin, else fifths of the font
  // height); growth climbs to parents that allow it.
  virtual void GrowToFit(CJWindow* child, int margin);
  // Whether a descendant other than `except` has exactly this absolute
  // rectangle.
  virtual bool HasWindowAtRect(const Rect& absolute, CJWindow* except);
  virtual bool HasChildren() { return m_FirstChild != nullptr; }
  // Nothing; dialogs drop their hidden owner.
  virtual void ForgetReturnWindow() {}
  // The window's section of the placement file (name none = the text).
  // Restoring remembers the name, so the destructor saves under it.
  virtual void RestorePlacement(const char* name, bool withSize);
  virtual void SavePlacement(const char* name, bool withSize);

  // ---- Cursor and tooltips ----
  // The cursor over a point in own coordinates: the default cursor.
  virtual const CSequence* GetCursor(SPoint point);
  // The parent's answer; false without a parent.
  virtual bool UpdateToolTip(SPoint point);
  // False; buttons answer true (AssignAcceleratorKeys gives them letters).
  virtual bool WantsAutoAccelerator() { return false; }

  // ---- Tooltips and held-button repeats (through the root window) ----
  // These reach the root through the topmost ancestor and do nothing when
  // that is not the screen window. Mode 1 is the controls' default; mode 0
  // marks tooltips that may always go to the tooltip target. x = -1 puts
  // the tooltip under the mouse pointer.
  void ShowToolTip(int mode, const char* text, int32_t x, int32_t y);
  // The same with `length` characters from `underlineStart` underlined
  // (-1: none).
  void ShowToolTipEx(int mode, int underlineStart, const char* text, int32_t x, int32_t y, int length);
  // Asks the root to send OnMouseRepeat for the button being pressed, first
  // after `delayMs`, then every `intervalMs` while it is held over this
  // window; 0 takes the keyboard's repeat settings.
  void RequestMouseRepeat(uint32_t delayMs, uint32_t intervalMs);
  // Whether a repeat was sent for the current press.
  bool IsMouseRepeating();

  // ---- Flags and simple state ----
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  bool IsEnabled() const { return m_Enabled; }
  // Enabled, and the parent enabled (one level only).
  bool IsEnabledInParent() const;
  bool HasFocus() const { return m_Focused; }
  void SetModal(bool modal) { m_Modal = modal; }
  bool IsModal() const { return m_Modal; }
  // On the window and all its descendants.
  void SetTransparent(bool transparent);
  bool IsTransparent() const { return m_TransparentBackground; }
  void SetTabStop(bool tabStop) { m_TabStop = tabStop; }
  bool IsTabStop() const { return m_TabStop; }
  void SetLayer(uint8_t layer) { m_Layer = layer; }
  uint8_t GetLayer() const { return m_Layer; }
  void SetOutlined(bool outlined) { m_Outlined = outlined; }
  void SetTooltipOwner(bool owner) { m_TooltipOwner = owner; }
  bool IsTooltipOwner() const { return m_TooltipOwner; }
  void SetKeepsAccelerator(bool keeps) { m_KeepsAccelerator = keeps; }
  void SetHoverWhenDisabled(bool hover) { m_HoverWhenDisabled = hover; }
  void SetOpacity(float opacity) { m_Opacity = opacity; }
  float GetOpacity() const { return m_Opacity; }
  bool IsOpened() const { return m_Opened; }
  void SetAcceleratorMarks(bool on) { m_AcceleratorMarks = on; }
  void SetPlacementFlags(int flags) { m_PlacementFlags = flags; }
  int GetPlacementFlags() const { return m_PlacementFlags; }
  const char* GetPlacementName() const { return m_PlacementName.IsEmpty() ? nullptr : m_PlacementName.GetText(); }

  // ---- Tree queries ----
  CJWindow* GetParent() const { return m_Parent; }
  CJWindow* GetFirstChild() const { return m_FirstChild; }
  CJWindow* GetLastChild() const { return m_LastChild; }
  CJWindow* GetNextSibling() const { return m_NextSibling; }
  CJWindow* GetPreviousSibling() const { return m_PreviousSibling; }
  // The topmost ancestor (the window itself without a parent).
  CJWindow* GetRoot();
  // The topmost ancestor when it is the root window, else none.
  CJWindow* GetScreenWindow();
  // The first child, front to back, whose text equals the text exactly.
  CJWindow* FindChildByText(const char* text);
  // The first visible child, front to back, whose rectangle contains the
  // point (own coordinates).
  CJWindow* ChildAtPoint(SPoint point);
  // AddChildOnTop (window, code, none, -1000, -1000, 0) on the parent, or on
  // this window without one.
  void OpenPopup(CJWindow* window, int code);
  // The same with the window made modal.
  void OpenModal(CJWindow* window, int code);

  // ---- Message boxes (ui/dialogs/message_box.cpp) ----
  // A modal message box with this window as theme parent, centred on the
  // parent, or on this window without one.
  void ShowMessageBox(const char* title, const char* text);

  // ---- Text helpers ----
  void ClearText();
  void SetTextString(const char* text);
  // Gives every child that wants one (WantsAutoAccelerator) and has no
  // accelerator key the first character of its text that no child uses.
  void AssignAcceleratorKeys();

  // ---- Geometry helpers ----
  int32_t GetWidth() const { return m_Rect.Width(); }
  int32_t GetHeight() const { return m_Rect.Height(); }
  const Rect& GetVisibleRect() const { return m_VisibleRect; }
  const Rect& GetAbsoluteRect() const { return m_AbsoluteRect; }
  const Rect& GetVisibleClientRect() const { return m_VisibleClientRect; }
  // The virtual size when set, else the rectangle's size.
  int32_t GetVirtualClientWidth() const { return m_ClientWidth; }
  int32_t GetVirtualClientHeight() const { return m_ClientHeight; }
  // bevel size = n x (font height / 5); also the default of later windows.
  void SetBevelSize(int n);
  int GetBevelSize() const { return m_BevelSize; }
  int GetMargin() const { return m_Margin; }
  int GetSpacing() const { return m_Spacing; }
  void SetMargin(int margin) { m_Margin = static_cast<uint8_t>(margin); }
  void SetSpacing(int spacing) { m_Spacing = static_cast<uint8_t>(spacing); }
  void SetWidth(int32_t width) { SetSize(width, GetHeight()); }
  void SetHeight(int32_t height) { SetSize(GetWidth(), height); }
  // SetRect keeping the size.
  void MoveTo(int32_t x, int32_t y);
  void SetX(int32_t x) { MoveTo(x, m_Rect.top); }
  void SetY(int32_t y) { MoveTo(m_Rect.left, y); }
  void SetRectXYWH(int32_t x, int32_t y, int32_t width, int32_t height);
  // The visible client width and height: the rectangle's size without the
  // scroll bars and the insets.
  int32_t GetClientWidth();
  int32_t GetClientHeight();
  // The font's height; 0 without a font.
  int32_t GetFontHeight() const;

  // ---- Scrolling ----
  // The size of the scrolled content (0 = not set); a change re-runs
  // SetRect.
  void SetScrollExtent(int32_t width, int32_t height);
  // Kept within the content and never negative; then SetRect.
  void SetScrollPosition(int32_t x, int32_t y);
  void SetScrollX(int32_t x);
  void SetScrollY(int32_t y);
  int32_t GetScrollX() const { return m_Scroll ? m_Scroll->x : 0; }
  int32_t GetScrollY() const { return m_Scroll ? m_Scroll->y : 0; }
  bool HasScrollRecord() const { return m_Scroll != nullptr; }
  // The client area on screen inset by (mx, my), cut to the visible
  // rectangle, in client coordinates plus the scroll offset; false when
  // nothing is left.
  bool GetClientDrawRect(int32_t mx, int32_t my, Rect* out);

  // ---- Automatic scroll bars ----
  // The content size as set by SetScrollExtent (0 = not set).
  int32_t GetScrollExtentWidth() const { return m_Scroll ? m_Scroll->virtualWidth : 0; }
  int32_t GetScrollExtentHeight() const { return m_Scroll ? m_Scroll->virtualHeight : 0; }
  // Turns the automatic bars on or off; off deletes both bars. While on,
  // Update and SetRect keep them in step (UpdateScrollBars).
  void EnableScrollBars(bool on);
  bool HasAutomaticScrollBars() const { return m_Scroll && m_Scroll->automaticBars; }
  // The automatic bars, none when not shown.
  CJWindow* GetVerticalScrollBar() const { return m_Scroll ? m_Scroll->verticalBar : nullptr; }
  CJWindow* GetHorizontalScrollBar() const { return m_Scroll ? m_Scroll->horizontalBar : nullptr; }
  // Shows the bars the content needs and the size allows, deletes the
  // others (their axis scrolls back to 0), places them along the right and
  // bottom edges and gives them the hidden part of the content as range and
  // the scroll offset as value.
  virtual void UpdateScrollBars();
  // Forgets the bar when it is one of this window's automatic bars; a bar
  // calls it as it is deleted, so no stale bar is ever kept.
  void DetachScrollBar(CJWindow* bar);

  // ---- Focus and capture ----
  // The front child's next (previous) tab stop brought to the front, with
  // keyboard navigation on; false without children or without a tab stop.
  bool FocusNextChild();
  bool FocusPreviousChild();
  // Puts the pointer back where the capture began and ends it
  // (OnCaptureCancelled); nothing without a capture.
  void CancelCapture();
  int GetCapturedButtons() const { return m_CapturedButtons; }
  // Whether a drag has gone the threshold (a squared distance) from the
  // press; the first step that passes it carries the whole way travelled.
  bool PassedDragThreshold(SPoint point, SPoint delta, SPoint* outDelta, uint32_t threshold);

  // ---- Layout of rows ----
  // Lays first..last out side by side, centred in the space right of x;
  // answers last. spacing -999 = the parent's spacing.
  CJWindow* ArrangeRow(CJWindow* first, CJWindow* last, int32_t x, bool toBottom, bool equalize, int spacing);
  // Gives first..last the widest width among them (align 0 none, 1 centre,
  // 2 right).
  void EqualizeSizes(CJWindow* first, CJWindow* last, int align);
  // Narrows the window to the text's width in its font; never widens.
  void ShrinkToText(const char* text);
  void CentreHorizontally();
  void AlignRight();

  // ---- Toolkit globals ----
  static void SetDefaultFont(CFont* font);
  static CFont* GetDefaultFont();
  static void SetDefaultTheme(CSkinTheme* theme);
  static CSkinTheme* GetDefaultTheme();
  // The list-icon catalog and the window-texture catalog.
  static void SetWindowCatalogs(CFrameCatalog* listIcons, CFrameCatalog* windowTextures);
  static CFrameCatalog* GetListIconCatalog();
  static CFrameCatalog* GetWindowTextureCatalog();
  // 1 after the focus moved from the keyboard, 0 after a mouse press; focus
  // rectangles show only while it is set.
  static void SetKeyboardNavigation(bool on);
  static bool GetKeyboardNavigation();
  // The placement file (".\Caskwel Editor.ini" in the game).
  static void SetPlacementFileName(const char* name);
  static const char* GetPlacementFileName();
  // The cursor table: index 0 is the default cursor; an empty entry answers
  // it. The catalog none = the "Sequences" catalog.
  static void RegisterCursor(int index, const char* name, CSequenceCatalog* catalog);
  static const CSequence* GetCursorFrame(int index);
  // Forgets the toolkit's globals (tests, shut-down).
  static void ResetGlobals();

 protected:
  // The scroll record, made on demand and dropped when it is all zero.
  struct ScrollRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t virtualWidth = 0;
    int32_t virtualHeight = 0;
    bool automaticBars = false;
    CJWindow* verticalBar = nullptr;
    CJWindow* horizontalBar = nullptr;
  };

  ScrollRecord* GetScrollRecord();
  // Deletes the record when every field is zero or none.
  void DropEmptyScrollRecord();
  // The window textures and the bevel shading, made on the first
  // construction of any window.
  static void EnsureDrawingResources();

  Rect m_Rect;
  Rect m_VisibleRect;
  Rect m_AbsoluteRect;
  int32_t m_ClientWidth = 0;
  int32_t m_ClientHeight = 0;
  Rect m_VisibleClientRect;
  int m_PlacementFlags = 0;
  CSkinTheme* m_Theme = nullptr;
  CString m_Text;
  CString m_PlacementName;
  uint8_t m_SavedPlacementFlags = 0;
  uint8_t m_AcceleratorPosition = 255;
  uint8_t m_AcceleratorLength = 0;
  char m_AcceleratorKey = 0;
  bool m_Focused = false;
  bool m_TabStop = false;
  bool m_TooltipOwner = false;
  bool m_KeepsAccelerator = false;
  bool m_Visible = true;
  bool m_Enabled = true;
  bool m_HoverWhenDisabled = false;
  bool m_Outlined = false;
  bool m_Modal = false;
  bool m_TransparentBackground = false;
  uint8_t m_Layer = 0;
  bool m_Opened = false;
  uint8_t m_CapturedButtons = 0;
  float m_Opacity = 1.0f;
  SPoint m_CaptureStart;
  uint32_t m_LargestDragDistance = 0;
  uint8_t m_Margin = 255;
  uint8_t m_Spacing = 255;
  int8_t m_BevelSize = 0;
  bool m_AcceleratorMarks = true;
  CFont* m_Font = nullptr;
  Color m_BackgroundColor = Color::Constant(0, 0, 0, 255);
  Color m_LineColor = Color::Constant(186, 186, 186, 255);
  Color m_HighlightColor = Color::Constant(63, 154, 255, 255);
  Color m_FocusColor = Color::Constant(96, 86, 79, 255);
  Color m_SelectColor = Color::Constant(101, 91, 85, 255);
  Color m_OutlineColor = Color::Constant(0, 0, 0, 255);
  CJWindow* m_Parent = nullptr;
  CJWindow* m_FirstChild = nullptr;
  CJWindow* m_LastChild = nullptr;
  CJWindow* m_NextSibling = nullptr;
  CJWindow* m_PreviousSibling = nullptr;
  bool m_CloseRequested = false;
  ScrollRecord* m_Scroll = nullptr;

 private:
  void Construct(CJWindow* parent);
  // Links the child before `before` (none = at the back).
  void LinkChild(CJWindow* child, CJWindow* before);
  void UnlinkChild(CJWindow* child);
  // Brings the child's first visible tab stop to its front before the child
  // is linked, so the focus lands on a control that can take it.
  static void FocusFirstTabStopOf(CJWindow* child);
};
