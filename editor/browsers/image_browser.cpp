/*
 * Shows a catalog's folders and items as a scrolling grid of cells and turns presses, keys and
 * menu choices into events for the parent. SetCatalog comes before AddItem, which reads the
 * catalog and tree; cells appear in the order they were added. Adding or replacing a cell only
 * marks the layout dirty, and Draw, CellAt or ScrollIntoView places the cells when positions are
 * next needed. Update paces the loading through LoadNext and LoadCell, which swap a placeholder
 * cell for a real preview. Selection and hover are cell indices, so they survive that swap; Draw
 * sets the hover that LoadNext reads.
 */
#include "editor/browsers/image_browser.h"

#include <algorithm>

#include "app/input/mouse.h"
#include "editor/browsers/browser_previews.h"
#include "editor/browsers/object_browser.h"
#include "editor/editor_context.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "graphics/fonts/font.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/previews/asset_preview.h"
#include "graphics/proxies/proxy_frame.h"
#include "objects/object_files/new_asset_file_info.h"
#include "platform/clock/time.h"
#include "ui/callback_kinds.h"
#include "ui/dialogs/new_object_dialog.h"
#include "ui/dialogs/save_dialog.h"
#include "ui/menu.h"

namespace {

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kLeftButtonMask = 1;
constexpr int kAllSides = 15;

// The text after the last "/" or "\".
CString LastPart(const CString& path) {
  // Stays -1 when the path has no separator, and the whole path is returned. "Icons/Sword" cuts at
  // 5 and gives "Sword".
  int cut = -1;
  for (int i = 0; i < path.GetLength(); ++i) {
    const char16_t ch = path.GetAt(i);
    if (ch == '/' || ch == '\\') cut = i;
  }
  return cut >= 0 ? path.MidFrom(cut + 1) : path;
}

// A tick that means "due": 0 stands for none.
uint32_t DueTick(uint32_t tick) { return tick != 0 ? tick : 1; }

}  // namespace

// ---- Cells ----

CImageBrowserCell::CImageBrowserCell(CAssetPreview* preview, const CString& name, CFont* font, bool notLoaded,
                                     int32_t itemIndex, ListElement folder)
    : m_Preview(preview), m_NotLoaded(notLoaded), m_ItemIndex(itemIndex), m_Folder(folder), m_Name(name) {
  Rect bounds{0, 0, 0, 0};
  // Only a preview without bounds is empty: the name rows of the plain
  // preview have a width and no height.
  if (m_Preview) m_Preview->GetBounds(&bounds);
  const int32_t width = bounds.Width();
  if (width < CImageBrowser::kMinimumCellWidth) {
    // A preview spanning 0 to 32 grows by 24 on each side to -24..56, which is 80 wide and keeps
    // the preview centred. The border then makes it -26..58, so the cell is 84 wide.
    const int32_t grow = (CImageBrowser::kMinimumCellWidth - width) / 2;
    bounds.left -= grow;
    bounds.right += grow;
  }
  const int32_t border = CImageBrowser::kCellBorder;
  bounds = Rect{bounds.left - border, bounds.top - border, bounds.right + border, bounds.bottom + border};
  m_Width = bounds.Width();
  const int32_t pointSize = font != nullptr ? font->GetPointSize() : 0;
  // The name wraps to the final width, so this has to follow the widening and the border.
  m_Lines = font != nullptr ? font->CountWrappedLines(m_Name, m_Width) : 0;
  m_Height = pointSize * m_Lines + bounds.Height();
  // The bounds need not start at zero. Negating their left and top gives the shift from the cell's
  // corner to the preview's own origin: a left of -26 draws the preview 26 pixels in.
  m_OffsetX = -bounds.left;
  m_OffsetY = -bounds.top;
}

// Defined here because the header only forward-declares CAssetPreview, and the owning pointer
// needs the full type to delete it.
CImageBrowserCell::~CImageBrowserCell() = default;

// ---- Construction ----

void CImageBrowser::SetDependencyBrowserOpener(DependencyBrowserOpener opener) {
  // Kept in the editor context rather than in a browser, so one installation serves every image
  // browser that runs under that context.
  CEditorContext::Current().m_DependencyOpener = opener;
}

CImageBrowser::CImageBrowser(CJWindow* parent) : CJWindow(parent, "Image Browser Window") {
  m_SelectColor = Color::Constant(101, 91, 85, 255);
  CFontCatalog& fonts = GetFontList();
  const int32_t index = fonts.FindIndex(CString(kFontName));
  m_BrowserFont = index >= 0 ? fonts.GetItem(index) : nullptr;
  // The window's font may be missing too; the cell constructor and Draw both cope with no font by
  // leaving out the name's height and text.
  if (m_BrowserFont == nullptr) m_BrowserFont = GetFont();
  m_TabStop = true;
  EnableScrollBars(true);
}

CImageBrowser::~CImageBrowser() = default;

// ---- Content ----

void CImageBrowser::SetCatalog(CVirtualArray* catalog, CVirtualArrayFolderTree* tree, CNewAssetFileInfo* newAssetInfo) {
  // Cells already listed are left alone, yet their item indices would now be looked up in the new
  // catalog, so call Clear when the catalog changes.
  m_Catalog = catalog;
  m_Tree = tree;
  // Deletes the record held before. The caller gives up ownership and must not pass the record
  // that is already held.
  m_NewAssetInfo.reset(newAssetInfo);
}

CString CImageBrowser::ItemName(int32_t index) const {
  CString name;
  if (m_Catalog != nullptr && index >= 0) m_Catalog->GetItemNameString(name, static_cast<uint32_t>(index));
  return LastPart(name);
}

void CImageBrowser::AppendCell(std::unique_ptr<CImageBrowserCell> cell) {
  // Grows by a fifth at least, so filling a folder of thousands of items
  // does not move the array for every cell.
  if (m_Cells.size() == m_Cells.capacity())
    m_Cells.reserve(std::max(m_Cells.size() + 1, m_Cells.capacity() + m_Cells.capacity() / 5));
  m_Cells.push_back(std::move(cell));
  m_LayoutDirty = true;
}

void CImageBrowser::AddItem(PreviewFactory factory, int32_t index) {
  if (factory == nullptr) factory = &MakePlainItemPreview;
  const bool plain = factory == &MakePlainItemPreview;
  const bool loaded = m_Catalog != nullptr && index >= 0 && m_Catalog->IsItemLoaded(static_cast<uint32_t>(index));
  CAssetPreview* preview = nullptr;
  bool notLoaded = false;
  // The plain factory is used even for items that are not loaded, so a listing of plain names
  // never queues any loads.
  if (loaded || plain) {
    preview = factory(m_Tree, index);
  } else {
    preview = new CNotLoadedPreview(index);
    notLoaded = true;
    // Each placeholder added moves the due time, so the delay runs from the last one listed and
    // not from the first.
    m_LoadDue = DueTick(platform::GetTickCount() + kFirstLoadDelayMs);
  }
  AppendCell(
      std::make_unique<CImageBrowserCell>(preview, ItemName(index), m_BrowserFont, notLoaded, index, kNoListElement));
}

void CImageBrowser::AddFolders(CVirtualArrayFolderTree* tree, ListElement folder) {
  // An item element is refused before anything changes, so the current folder and the cells stay
  // as they were.
  if (tree == nullptr || folder == kNoListElement || tree->IsItem(folder)) return;
  tree->GetPath(m_CurrentFolder, folder);
  if (folder != tree->GetRoot()) {
    const ListElement parent = tree->GetParent(folder);
    // The cell carries the parent's element, so opening ".." works like opening any other folder
    // cell. The item index -1 keeps folder cells out of item lookups.
    AppendCell(std::make_unique<CImageBrowserCell>(new CFolderPreview(parent, true), CString(".."), m_BrowserFont,
                                                   false, -1, parent));
  }
  const uint32_t count = tree->GetChildCount(folder);
  for (uint32_t i = 0; i < count; ++i) {
    const ListElement child = tree->GetChild(folder, i);
    // Items among the children are passed over; they get their cells through AddItem.
    if (child == kNoListElement || tree->IsItem(child)) continue;
    CString name;
    tree->GetName(name, child);
    AppendCell(
        std::make_unique<CImageBrowserCell>(new CFolderPreview(child, false), name, m_BrowserFont, false, -1, child));
  }
}

void CImageBrowser::Clear() {
  // Indices into the old cells mean nothing after this, so selection and hover are reset as well.
  // The catalog, the factory and the current folder are kept.
  m_Cells.clear();
  SetScrollPosition(0, 0);
  m_Selected = -1;
  m_Hovered = -1;
  m_LoadDue = 0;
  m_LayoutDirty = true;
}

CImageBrowserCell* CImageBrowser::GetCell(int index) const {
  // Any index out of range gives none, so callers can pass -1 or a stale selection or hover
  // without checking first.
  return index >= 0 && index < GetCellCount() ? m_Cells[static_cast<size_t>(index)].get() : nullptr;
}

// ---- Layout ----

void CImageBrowser::Layout() {
  const int32_t m = GetMargin();
  const int32_t clientWidth = GetClientWidth();
  int32_t x = m;
  int32_t y = m;
  size_t rowStart = 0;
  int32_t rowHeight = 0;
  int32_t widest = 0;
  // Every cell of the row ends on the row's bottom line.
  auto closeRow = [&](size_t end) {
    for (size_t i = rowStart; i < end; ++i) {
      CImageBrowserCell& cell = *m_Cells[i];
      cell.m_Rect.bottom = cell.m_Rect.top + rowHeight;
      // The row's height is known only once its last cell is placed. With cells 48 and 60 high,
      // the first gets 12 extra and Draw lowers its preview by that much.
      cell.m_ExtraHeight = rowHeight - cell.m_Height;
    }
    rowStart = end;
  };
  for (size_t i = 0; i < m_Cells.size(); ++i) {
    CImageBrowserCell& cell = *m_Cells[i];
    // With a margin of 4 and a client width of 200, cells of 84 start at 4 and 88; a third would
    // end at 256, past 196, and wraps. A cell wider than the view is still placed, alone on its
    // row.
    if (x > m && x + cell.m_Width > clientWidth - m) {
      closeRow(i);
      x = m;
      y += rowHeight;
      rowHeight = 0;
    }
    cell.m_Rect = Rect{x, y, x + cell.m_Width, y + cell.m_Height};
    x += cell.m_Width;
    rowHeight = std::max(rowHeight, cell.m_Height);
    widest = std::max(widest, x);
  }
  // The loop closes a row only when the next one starts, so the last row is closed here.
  closeRow(m_Cells.size());
  const int32_t contentHeight = y + rowHeight + m;
  if (contentHeight != GetScrollExtentHeight() || widest != GetScrollExtentWidth()) {
    // A new extent can show or hide a scroll bar and so lead back into SetRect. The flag keeps
    // that from marking the layout dirty again while it is being made.
    m_InLayout = true;
    SetScrollExtent(widest, contentHeight);
    m_InLayout = false;
  }
  m_LayoutDirty = false;
  // Read again instead of reusing clientWidth, as the new extent may have changed it. Draw
  // compares against this value and would otherwise lay out once more.
  m_LaidOutWidth = GetClientWidth();
}

void CImageBrowser::SetRect(const Rect& rect) {
  // The base class goes first, so the width compared below is the new one.
  CJWindow::SetRect(rect);
  // A new width, or a scroll bar that came or went, moves the right margin.
  if (!m_InLayout && GetClientWidth() != m_LaidOutWidth) m_LayoutDirty = true;
}

int CImageBrowser::CellAt(SPoint point) {
  // Cell rectangles are stale while the layout is dirty, and a hit test may come before the next
  // Draw.
  if (m_LayoutDirty) Layout();
  if (!m_VisibleRect.Contains(point.x, point.y)) return -1;
  // Cell rectangles are in content coordinates. A point at y 250 in a window whose top is 100,
  // scrolled by 40, tests as 190.
  const int32_t x = point.x - m_AbsoluteRect.left + GetScrollX();
  const int32_t y = point.y - m_AbsoluteRect.top + GetScrollY();
  for (int i = 0; i < GetCellCount(); ++i) {
    if (m_Cells[static_cast<size_t>(i)]->m_Rect.Contains(x, y)) return i;
  }
  return -1;
}

// ---- Selection ----

void CImageBrowser::ScrollIntoView(int index) {
  CImageBrowserCell* cell = GetCell(index);
  if (cell == nullptr) return;
  if (m_LayoutDirty) Layout();
  const int32_t top = GetScrollY();
  const int32_t viewHeight = GetClientHeight();
  if (cell->m_Rect.top < top)
    SetScrollY(cell->m_Rect.top);
  else if (cell->m_Rect.bottom > top + viewHeight)
    SetScrollY(cell->m_Rect.bottom - viewHeight);
}

void CImageBrowser::Select(int index) {
  // Any index without a cell clears the selection instead of being kept.
  if (GetCell(index) == nullptr) index = -1;
  m_Selected = index;
  if (index < 0) return;
  ScrollIntoView(index);
  if (m_Cells[static_cast<size_t>(index)]->m_NotLoaded) LoadCell(index);
}

void CImageBrowser::SelectAndReport(int index) {
  // Selecting comes before the event, so the parent finds the cell already loaded when it asks for
  // it. The event is sent even when the same cell is pressed again or a press on empty space
  // clears the selection.
  Select(index);
  Notify(kSelectionChangedEvent);
}

CString& CImageBrowser::GetSelectedName(CString& out) {
  out.Empty();
  // A folder's cell gives the folder's name, or ".." for the parent cell.
  if (CImageBrowserCell* cell = GetSelectedCell()) out = cell->m_Name;
  return out;
}

// ---- Loading ----

bool CImageBrowser::HasCellsNotLoaded() const {
  return std::any_of(m_Cells.begin(), m_Cells.end(), [](const auto& cell) { return cell->m_NotLoaded; });
}

void CImageBrowser::ReplaceCell(int index, CAssetPreview* preview) {
  // The reference stays valid while the new cell is built from it, because the old cell is
  // destroyed only by the assignment afterwards.
  const CImageBrowserCell& old = *m_Cells[static_cast<size_t>(index)];
  m_Cells[static_cast<size_t>(index)] =
      std::make_unique<CImageBrowserCell>(preview, old.m_Name, m_BrowserFont, false, old.m_ItemIndex, old.m_Folder);
  m_LayoutDirty = true;
}

void CImageBrowser::LoadCell(int index) {
  CImageBrowserCell* cell = GetCell(index);
  if (cell == nullptr || !cell->m_NotLoaded) return;
  const uint32_t start = platform::GetTickCount();
  // Copied now because ReplaceCell destroys the cell this pointer leads to.
  const int32_t item = cell->m_ItemIndex;
  // Fetching the object is what loads it; the result is not looked at. Whatever comes of it, the
  // cell is replaced and no longer counts as not loaded, so it is not tried again.
  if (m_Catalog != nullptr && m_Catalog->HoldsObjects() && item >= 0) m_Catalog->GetObject(static_cast<uint32_t>(item));
  PreviewFactory factory = m_Factory != nullptr ? m_Factory : &MakePlainItemPreview;
  ReplaceCell(index, factory(m_Tree, item));
  const uint32_t now = platform::GetTickCount();
  const uint32_t took = now - start;
  // A load of 300 ms is followed by a pause of 600 ms, and one of 7000 ms by the full 10000.
  // Testing against 5001 before doubling also keeps the product from overflowing.
  const uint32_t pause = took < (kLongestLoadPauseMs + 2) / 2 ? 2 * took : kLongestLoadPauseMs;
  m_LoadDue = DueTick(now + pause);
}

bool CImageBrowser::LoadNext() {
  int index = -1;
  const CImageBrowserCell* selected = GetCell(m_Selected);
  // The hover is the last cell Draw found under the mouse and stays set after the pointer has left
  // it.
  const CImageBrowserCell* hovered = GetCell(m_Hovered);
  if (selected != nullptr && selected->m_NotLoaded) {
    index = m_Selected;
  } else if (hovered != nullptr && hovered->m_NotLoaded) {
    index = m_Hovered;
  } else {
    for (int i = 0; i < GetCellCount() && index < 0; ++i) {
      if (m_Cells[static_cast<size_t>(i)]->m_NotLoaded) index = i;
    }
  }
  if (index < 0) return false;
  LoadCell(index);
  return true;
}

void CImageBrowser::LoadAll() {
  for (int i = 0; i < GetCellCount(); ++i) LoadCell(i);
}

void CImageBrowser::Update(float seconds) {
  // Wrap-safe: the due tick may lie past the counter's wrap while the
  // clock has not yet wrapped, or the other way round.
  if (m_LoadDue != 0 && !platform::TickAfter(m_LoadDue, platform::GetTickCount())) {
    // Reset before loading, since LoadCell sets the next due time. When nothing is left to load it
    // stays 0 and the pacing stops. With automatic loading off the due time is dropped, so
    // switching it on again needs a new one.
    m_LoadDue = 0;
    if (m_AutoLoad) LoadNext();
  }
  for (auto& cell : m_Cells) {
    if (cell->m_Preview) cell->m_Preview->Update(seconds);
  }
  CJWindow::Update(seconds);
}

// ---- Drawing ----

void CImageBrowser::Draw(COffsetClippedProxyFrame* frame) {
  if (m_LayoutDirty || GetClientWidth() != m_LaidOutWidth) Layout();
  const int32_t scrollX = GetScrollX();
  const int32_t scrollY = GetScrollY();
  // Drawing is in content coordinates, so the frame around the view has to move with the scroll
  // position to stay in place on screen.
  Rect border{scrollX, scrollY, scrollX + GetClientWidth(), scrollY + GetClientHeight()};
  DrawBevelBorder(m_Font, frame, border, false, kAllSides, false);

  Rect visible;
  if (GetClientDrawRect(2, 2, &visible)) {
    Rect savedClip;
    frame->GetClipRect(&savedClip);
    Rect clip = visible;
    // The cells' clip is cut down to the caller's clip, which is put back after the loop so that
    // the base class draws under it.
    IntersectRect(&savedClip, &clip);
    frame->SetClipRect(&clip);

    int mouseX = 0;
    int mouseY = 0;
    GetMouse().GetPositionXY(mouseX, mouseY);
    const int32_t ownX = mouseX - m_AbsoluteRect.left + scrollX;
    const int32_t ownY = mouseY - m_AbsoluteRect.top + scrollY;
    const bool mouseInView = visible.Contains(ownX, ownY);
    // Compares the whole button state, so only the left button held by itself suppresses the hover
    // frame.
    const bool leftDragging = GetMouse().GetButtons() == kLeftButtonMask;
    const int32_t inset = GetFontHeight() / 5;
    const int32_t pointSize = m_BrowserFont != nullptr ? m_BrowserFont->GetPointSize() : 0;

    for (int i = 0; i < GetCellCount(); ++i) {
      CImageBrowserCell& cell = *m_Cells[static_cast<size_t>(i)];
      const Rect& r = cell.m_Rect;
      // Cells that only touch the visible edge are skipped too, which also means that only a cell
      // in view can become the hovered one.
      if (r.bottom <= visible.top || r.top >= visible.bottom) continue;
      Rect inner{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
      if (i == m_Selected) frame->FillRect(&inner, &m_SelectColor);
      if (m_Enabled && mouseInView && r.Contains(ownX, ownY) && !leftDragging) {
        DrawBevelBorder(m_Font, frame, r, true, kAllSides, false);
        DrawBevelBorder(m_Font, frame, inner, false, kAllSides, false);
        m_Hovered = i;
      }
      // With offsets of 26 and 2 and 12 extra pixels of height, the preview's origin lands 26
      // right of and 14 below the cell's corner.
      if (cell.m_Preview)
        cell.m_Preview->Draw(*frame, r.left + cell.m_OffsetX, r.top + cell.m_ExtraHeight + cell.m_OffsetY);
      if (m_BrowserFont == nullptr) continue;
      if (cell.m_Width < kNameRowWidth) {
        // The name block is anchored to the cell's bottom, so names in a row line up there: two
        // lines at point size 10 in a cell ending at 100 start at 79.
        m_BrowserFont->DrawWrappedText(frame, r.left + cell.m_Width / 2, r.bottom - pointSize * cell.m_Lines - 1,
                                       cell.m_Name, cell.m_Width, 0, kJustifyCenter);
      } else {
        m_BrowserFont->DrawText(*frame, r.left, r.bottom - pointSize - 2, cell.m_Name, kJustifyLeft, 0);
      }
    }
    frame->SetClipRect(&savedClip);
  }
  CJWindow::Draw(frame);
}

// ---- Mouse and keys ----

bool CImageBrowser::OnMouseDown(int button, SPoint point) {
  if (CJWindow::OnMouseDown(button, point)) return true;
  if (button != kLeftButton && button != kRightButton) return false;
  // The selection is settled before the menu opens, because the menu's entries are enabled by it.
  // A right press on empty space therefore opens the menu with those entries disabled.
  SelectAndReport(CellAt(point));
  if (button == kRightButton) OpenContextMenu();
  return true;
}

bool CImageBrowser::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  if (CJWindow::OnDoubleClick(button, point, alsoPress)) return true;
  if (button != kLeftButton) return false;
  const int index = CellAt(point);
  // Activates only a cell that is already selected, so a double click landing on another cell or
  // on empty space is left unhandled.
  if (index >= 0 && index == m_Selected) {
    Notify(kActivatedEvent);
    return true;
  }
  return false;
}

bool CImageBrowser::OnKey(int key) {
  if (CJWindow::OnKey(key)) return true;
  // Handled before the check for an empty grid, so the menu and its entry for new files can be
  // reached in an empty folder.
  if (key == windowkeys::kContextMenu) {
    OpenContextMenu();
    return true;
  }
  if (m_Cells.empty()) return false;
  // Up and Left mean the same, as do Down and Right: the selection moves by one cell in list
  // order, not by a row.
  const bool back = key == windowkeys::kUp || key == windowkeys::kLeft;
  const bool forward = key == windowkeys::kDown || key == windowkeys::kRight;
  if (m_Selected < 0) {
    if (back) SelectAndReport(0);
    if (forward) SelectAndReport(GetCellCount() - 1);
    return back || forward;
  }
  if (back) {
    if (m_Selected > 0) SelectAndReport(m_Selected - 1);
    return true;
  }
  if (forward) {
    if (m_Selected + 1 < GetCellCount()) SelectAndReport(m_Selected + 1);
    return true;
  }
  // Reached only with a selection, as the branch above has returned without one.
  if (key == windowkeys::kEnter) {
    Notify(kActivatedEvent);
    return true;
  }
  return false;
}

// ---- Context menu ----

void CImageBrowser::OpenContextMenu() {
  CJWindow* root = GetScreenWindow();
  if (root == nullptr) return;
  auto* menu = new CJPopupMenu(root);
  auto* open =
      new CJMenuItem(menu, "Open", MakeCallback(this, &CImageBrowser::OpenSelected, &CImageBrowser::HasSelection), 0);
  open->SetEnabled(HasSelection());
  menu->AddItem(open);
  auto* dependencies =
      new CJMenuItem(menu, "Brows Asset Dependencies",
                     MakeCallback(this, &CImageBrowser::BrowseDependencies, &CImageBrowser::HasSelection), 0);
  dependencies->SetEnabled(HasSelection());
  menu->AddItem(dependencies);
  // Unlike the two entries above, this one does not depend on a selection.
  if (m_NewAssetInfo) {
    CString text("Create new ");
    text.Append(m_NewAssetInfo->m_ClassName);
    menu->AddItem(new CJMenuItem(menu, text.GetText(), MakeCallback(this, &CImageBrowser::CreateNewAsset), 0));
  }
  int x = 0;
  int y = 0;
  GetMouse().GetPositionXY(x, y);
  // One pixel off the pointer, so the release of the opening press does
  // not choose the entry under it.
  root->AddChildOnTop(menu, placecodes::kAt, nullptr, x + 1, y + 1, kPlacePixels | kPlaceKeepInside);
}

void CImageBrowser::OpenSelected() {
  if (m_Parent != nullptr) m_Parent->OnEvent(this, kActivatedEvent);
}

void CImageBrowser::BrowseDependencies() {
  CImageBrowserCell* cell = GetSelectedCell();
  const DependencyBrowserOpener opener = CEditorContext::Current().m_DependencyOpener;
  // A folder's cell has no item index to look up, and the opener is none until a dependency
  // browser has installed one.
  if (cell == nullptr || cell->IsFolder() || opener == nullptr || m_Parent == nullptr) return;
  CJWindow* host = m_Parent->GetParent() != nullptr ? m_Parent->GetParent() : m_Parent;
  opener(host, m_Catalog, cell->m_ItemIndex);
}

void CImageBrowser::CreateNewAsset() {
  if (!m_NewAssetInfo) return;
  // The dialog works on the owned record itself and NewFileAccepted reads it back, so the record
  // must not be replaced while the dialog is open.
  CNewAssetFileInfo& info = *m_NewAssetInfo;
  info.m_Location = m_CurrentFolder;
  info.m_Title.AssignText("Create new ");
  info.m_Title.Append(info.m_ClassName);
  // Keeps the name from an earlier use of the dialog from showing up again.
  info.m_Name.Empty();
  CSaveFileDialog* dialog = MakeNewAssetFileDialog(this, &info, MakeCallback(this, &CImageBrowser::NewFileAccepted));
  OpenModal(dialog, placecodes::kCentred);
}

void CImageBrowser::NewFileAccepted() {
  // Runs later, from the dialog's callback, so the record and the catalog are checked afresh.
  if (!m_NewAssetInfo || m_Catalog == nullptr) return;
  const int32_t index = m_Catalog->AddItemForNewFile(m_NewAssetInfo.get());
  if (index < 0) return;
  // Under any other kind of parent the item is still added, but nothing here lists it.
  if (auto* browser = dynamic_cast<CObjectBrowser*>(m_Parent)) browser->ShowNewItem(index);
}
