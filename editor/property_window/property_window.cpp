#include "editor/property_window/property_window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/input/modifier_keys.h"
#include "bricks/rounds/round_set.h"
#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"
#include "editor/editor_context.h"
#include "editor/property_window/property_editor.h"
#include "graphics/colour/color.h"
#include "graphics/colour/palette.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/property.h"
#include "platform/filesystem/fs.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/scroll_bar.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/menu.h"
#include "ui/root_window/screen_window.h"

namespace {

using modifierkeys::ShiftHeld;

// The current property window, in the current editor context.
CPropertyWindow*& CurrentWindow() { return CEditorContext::Current().m_PropertyWindows.current; }

// Every property window not yet deleted, the current one and those on
// their way out. Never destroyed: objects deleted by static destructors at
// exit still ask it through ForgetObject.
std::vector<CPropertyWindow*>& LiveWindows() {
  static auto* s_Windows = new std::vector<CPropertyWindow*>();
  return *s_Windows;
}

// Placement codes: at the own rectangle; the parent's top-left corner;
// below the reference, left edges aligned; along the parent's right edge,
// full height.
constexpr int kRightAligned = 2;

// Where the Back button sits, from the window's top-left corner (inside the
// title bar).
constexpr int32_t kBackButtonX = 2;
constexpr int32_t kBackButtonY = 2;
// The shaded band keeps this far from the page's sides.
constexpr int32_t kBandInset = 2;
// A band reaches this far to the right: every x of the page.
constexpr int32_t kBandRight = 99999;

// The focused row's shade: black at alpha 64, or on a paletted display the
// game palette remapped to lightness 96 of 128.
const Color kBandShade = Color::Constant(0, 0, 0, 64);
constexpr int32_t kBandShadeLevel = 96;

// Insert Property's listing modes: listed, listed disabled; others are left
// out.
constexpr int32_t kListed = 0;
constexpr int32_t kListedDisabled = 1;

CString PageName(const CString& category) { return category.IsEmpty() ? CString("General") : category; }

// The remap table of the band shade for the current game palette; rebuilt
// when the palette's colours change.
const uint8_t* BandShadeTable() {
  CEditorContext::PropertyWindows& windows = CEditorContext::Current().m_PropertyWindows;
  Palette& game = GetGamePalette();
  const uint8_t* colours = game.GetKind() == 1 ? game.GetTable() : nullptr;
  if (colours == nullptr) return nullptr;
  uint8_t* built = windows.bandShadeColours;
  if (!windows.bandShade || std::memcmp(built, colours, sizeof windows.bandShadeColours) != 0) {
    std::memcpy(built, colours, sizeof windows.bandShadeColours);
    if (!windows.bandShade) windows.bandShade = std::make_unique<Palette>();
    windows.bandShade->BuildLightnessRemap(game, kBandShadeLevel, 1, 255, 1, 255, nullptr);
  }
  return windows.bandShade->GetTable();
}

// Gives the focus to the first visible tab stop after the label among the
// page's children, wrapping round; false when there is none.
bool FocusAfterLabel(CJWindow* page, CJWindow* label) {
  if (page == nullptr || label == nullptr || label->GetParent() != page) return false;
  for (CJWindow* child = label->GetNextSibling() ? label->GetNextSibling() : page->GetFirstChild();
       child != nullptr && child != label;
       child = child->GetNextSibling() ? child->GetNextSibling() : page->GetFirstChild()) {
    if (child->IsTabStop() && child->IsVisible()) {
      page->BringChildToFront(child);
      return true;
    }
  }
  return false;
}

// Collects the object and every object inside it.
class CInsideCollector : public CObjectVisitor {
 public:
  explicit CInsideCollector(std::vector<CObject*>& out) : m_Out(out) {}
  void VisitObject(CObject* object) override { m_Out.push_back(object); }

 private:
  std::vector<CObject*>& m_Out;
};

bool Holds(const std::vector<CObject*>& objects, const CObject* object) {
  return object != nullptr && std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace

// ---- History ----

void PropertyWindowHistory::Push(const PropertyWindowHistoryEntry& entry) {
  if (m_Count == kCapacity) {
    std::move(m_Entries + 1, m_Entries + kCapacity, m_Entries);
    --m_Count;
  }
  m_Entries[static_cast<size_t>(m_Count++)] = entry;
}

PropertyWindowHistory& CPropertyWindow::GetHistory() {
  std::unique_ptr<PropertyWindowHistory>& history = CEditorContext::Current().m_PropertyWindows.history;
  if (!history) history = std::make_unique<PropertyWindowHistory>();
  return *history;
}

void CPropertyWindow::ForgetObject(CObject* object) {
  // Deletions at exit come after the last context is gone: no window and
  // no history is left to forget the object in.
  if (CEditorContext::CurrentIfAny() == nullptr) return;
  PropertyWindowHistory& history = GetHistory();
  if (object == nullptr || (history.GetCount() == 0 && LiveWindows().empty())) return;
  std::vector<CObject*> gone;
  CInsideCollector collector(gone);
  object->VisitObjectsWith(collector);
  for (int i = 0; i < history.GetCount(); ++i) {
    const PropertyWindowHistoryEntry& entry = history.Get(i);
    if (Holds(gone, entry.object) || Holds(gone, entry.owner)) {
      history.Clear();
      break;
    }
  }
  // With no history there is nowhere to go back to.
  if (history.GetCount() < 2) {
    for (CPropertyWindow* window : LiveWindows()) {
      if (window->m_BackButton == nullptr) continue;
      window->m_BackButton->SetVisible(false, false);
      window->m_BackButton->SetEnabled(false);
    }
  }
  // A window may retire while the others are looked at: go over a copy.
  const std::vector<CPropertyWindow*> windows = LiveWindows();
  for (CPropertyWindow* window : windows) window->Forget(gone);
}

void CPropertyWindow::Forget(const std::vector<CObject*>& gone) {
  const bool object = Holds(gone, m_Object);
  const bool owner = Holds(gone, m_Owner);
  if (!object && !owner) return;
  m_ObjectGone = m_ObjectGone || object;
  m_OwnerGone = m_OwnerGone || owner;
  if (!IsClosing()) Retire(false);
}

// ---- Pages ----

CPropertyPage::CPropertyPage(CPropertyWindow* window, const CString& category)
    : CJContainerWindow(window, category), m_Window(window) {}

Rect CPropertyPage::BandOf(CJWindow* label) {
  const Rect r = label->GetRect();
  const int32_t half = GetMargin() / 2;
  return Rect{0, r.top - half, kBandRight, r.bottom + half};
}

void CPropertyPage::Draw(COffsetClippedProxyFrame* frame) {
  CPropertyEditor* row = HasFocus() ? m_Window->GetFocusedProperty() : nullptr;
  CJWindow* label = row != nullptr ? row->GetLabel() : nullptr;
  if (frame != nullptr && label != nullptr && label->GetParent() == this) {
    const Rect band = BandOf(label);
    const int32_t left = kBandInset;
    const int32_t right = GetClientWidth() - kBandInset;
    if (GetScreenBitDepth() == 8) {
      if (const uint8_t* table = BandShadeTable()) frame->RemapRectCoords(left, band.top, right, band.bottom, table);
    } else {
      frame->FillRectCoords(left, band.top, right, band.bottom, &kBandShade);
    }
  }
  CJContainerWindow::Draw(frame);
}

bool CPropertyPage::OnMouseDown(int button, SPoint point) {
  if (CJContainerWindow::OnMouseDown(button, point)) return true;
  if (button != 0) return false;
  const int32_t x = point.x - m_AbsoluteRect.left + GetScrollX();
  const int32_t y = point.y - m_AbsoluteRect.top + GetScrollY();
  for (int i = 0; i < m_Window->GetRowCount(); ++i) {
    CJWindow* label = m_Window->GetRow(i)->GetLabel();
    if (label == nullptr || label->GetParent() != this) continue;
    const Rect band = BandOf(label);
    if (x < band.left || x >= band.right || y < band.top || y >= band.bottom) continue;
    FocusAfterLabel(this, label);
    return true;
  }
  return false;
}

bool CPropertyPage::OnMouseWheel(int notches, SPoint point) {
  if (m_ScrollBar == nullptr || !m_ScrollBar->IsVisible()) return CJContainerWindow::OnMouseWheel(notches, point);
  // A page that scrolls takes the wheel for its bar, so that the wheel and
  // the bar scroll alike. Only a control that has the focus and is under
  // the pointer (a number being stepped) takes it first: a focused field
  // elsewhere on the page, or one that scrolls by under the pointer, must
  // not change its value.
  for (CJWindow* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    if (child == m_ScrollBar || !child->HasFocus() || !child->IsVisible() || !child->IsEnabled()) continue;
    if (child->GetVisibleRect().Contains(point.x, point.y) && child->OnMouseWheel(notches, point)) return true;
  }
  return m_ScrollBar->OnMouseWheel(notches, point);
}

void CPropertyPage::SetRect(const Rect& rect) {
  CJContainerWindow::SetRect(rect);
  // The bar follows the page's height and takes its range again; setting
  // the offset inside re-lays the page out, which comes back here.
  bool& following = CEditorContext::Current().m_PropertyWindows.followingScroll;
  if (m_ScrollBar == nullptr || following) return;
  following = true;
  m_ScrollBar->SetRect(m_ScrollBar->GetRect());
  m_ScrollBar->SyncWithTarget(this);
  following = false;
}

void CPropertyPage::RemoveChild(CJWindow* child) {
  if (child == m_ScrollBar) m_ScrollBar = nullptr;
  CJContainerWindow::RemoveChild(child);
}

// ---- Construction ----

CPropertyWindow::CPropertyWindow(CJWindow* parent, CObject* object, CObject* owner, bool continueHistory)
    : CJFrameWindow(parent, object->GetClassInfo()->GetName()), m_Host(parent), m_Object(object), m_Owner(owner) {
  // 1. The frame; the placement is read once the window stands in its
  // parent (Attach).
  SetTransparent(false);
  AddCloseButton();
  AddTransparencyToggle();
  AddResizeControl();
  CurrentWindow() = this;
  LiveWindows().push_back(this);

  // 2. History.
  PropertyWindowHistory& history = GetHistory();
  if (!continueHistory) history.Clear();
  if (const PropertyWindowHistoryEntry* top = history.Top(); top != nullptr && top->object == object) {
    m_RestorePage = top->page;
    m_RestoreScrollY = top->scrollY;
  } else {
    history.Push(PropertyWindowHistoryEntry{object, owner, 0, 0});
  }

  // 3, 4. Editable; half the toolkit's margin around the pages, which keep
  // the full one.
  const bool canSave = CanSaveRoundSetOwner(owner);
  m_Editable = ShiftHeld() || canSave;
  // Opened with Shift on a file that cannot be written: the owner as it
  // is now, so that closing without an edit has nothing to report.
  if (m_Editable && !canSave) m_OwnerAtOpen = owner->WriteTextToMemory(&m_OwnerAtOpenSize);
  SetMargin(2 * (GetFontHeight() / 5));

  // 5, 6. Menus and the tab control.
  BuildMenus();
  m_TabControl = new CJTabControl(this);

  // 7, 8. The rows.
  CClassInfo* info = object->GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (property->IsShownInEditor()) property->CreateEditor(this, object, property, property->GetNameString());
  }

  // 10, 11. One width for the labels of a page; accelerators.
  for (const auto& record : m_Pages) {
    if (record->firstLabel != nullptr) record->page->EqualizeSizes(record->firstLabel, record->lastLabel, 0);
    record->page->AssignAcceleratorKeys();
  }

  // 12, 13. Each row's controls right of its label; accelerators again.
  for (const auto& row : m_Rows) {
    const bool rowEnabled =
        m_Editable && !row->GetRowDescriptor()->IsReadOnlyInEditor() && !row->GetDescriptor()->IsReadOnlyInEditor();
    // The label goes to the end of its page's children, so the row's
    // controls, each placed right of the last child, follow it.
    if (CJWindow* label = row->GetLabel()) {
      label->GetParent()->SendChildToBack(label);
      label->SetEnabled(rowEnabled);
    }
    row->CreateControls(rowEnabled);
  }
  for (const auto& record : m_Pages) record->page->AssignAcceleratorKeys();

  // 14. The object's own editors.
  object->AddEditorExtras(this);

  // 15, 16. Tall pages scroll; the restored page and offset.
  const int32_t heightLimit = HeightLimit();
  AddPagesToTabControl(heightLimit);
  m_Built = true;
  if (!m_Pages.empty()) {
    const int page = m_RestorePage >= 0 && m_RestorePage < GetPageCount() ? m_RestorePage : 0;
    m_TabControl->SelectPage(page);
    m_TabControl->GetPage(page)->SetScrollY(m_RestoreScrollY);
  }

  // 17. The tab control below the menu bar.
  if (m_MenuBar != nullptr)
    AddChild(m_TabControl, placecodes::kBelowGivenLeft, m_MenuBar, 0, 0, kPlacePixels);
  else
    AddChild(m_TabControl, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  FitControls();

  // 18. Back, inside the title bar.
  if (history.GetCount() > 1) {
    m_BackButton = new CJButton(this, CString(u"&\u25C4 Back"));
    m_BackButton->SetAcceleratorKey(static_cast<char>(windowkeys::kLeft));
    m_BackButton->MoveTo(kBackButtonX, kBackButtonY);
    AddChild(m_BackButton, placecodes::kNone, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  }

  // 19. Shown; the tab control takes the focus; the hooks.
  SetVisible(true, false);
  BringChildToFront(m_TabControl);
  object->OnEditorOpened(this);
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (property->IsShownInEditor()) property->AfterEditorsCreated(this, object);
  }

  // 20. Title; never taller than the screen allows.
  MakeTitle();
  if (heightLimit > 0 && GetHeight() > heightLimit) SetHeight(heightLimit);
}

void CPropertyWindow::BuildMenus() {
  m_MenuBar = new CJMenuBar(this);
  AddChild(m_MenuBar, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  auto* edit = new CJMenuItem(m_MenuBar, "Edit", nullptr, 0);
  m_MenuBar->AddItem(edit);
  auto* editMenu = new CJPopupMenu(m_MenuBar);
  auto* dependencies = new CJMenuItem(editMenu, "Brows Asset Dependencies",
                                      MakeCallback(this, &CPropertyWindow::BrowseAssetDependencies), 0);
  int32_t listIndex = -1;
  int32_t itemIndex = -1;
  dependencies->SetEnabled(CVirtualArrayRegistry::GetInstance().FindItem(m_Object, &listIndex, &itemIndex));
  editMenu->AddItem(dependencies);

  auto* insert = new CJMenuItem(editMenu, "Insert Property   ", nullptr, 0);
  editMenu->AddItem(insert);
  auto* insertMenu = new CJPopupMenu(editMenu);
  if (CPropertyList* list = m_Object->GetPropertyList()) {
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
      CProperty* property = list->GetAt(i);
      const int32_t mode = list->GetValueAt(i);
      if (property == nullptr || m_Object->HasDynamicValue(property)) continue;
      if (mode != kListed && mode != kListedDisabled) continue;
      CCallback* command = nullptr;
      if (mode == kListed)
        command = new CMethodArgumentCallback<CPropertyWindow, CProperty*>(this, property,
                                                                           &CPropertyWindow::InsertDynamicProperty);
      auto* entry = new CJMenuItem(insertMenu, property->GetNameString().GetText(), command, 0);
      entry->SetEnabled(mode == kListed);
      insertMenu->AddItem(entry);
    }
  }
  insert->SetSubMenu(insertMenu, true);
  edit->SetSubMenu(editMenu, false);

  auto* sourceSafe = new CJMenuItem(m_MenuBar, "SourceSafe", nullptr, 0);
  m_MenuBar->AddItem(sourceSafe);
  sourceSafe->SetSubMenu(new CJPopupMenu(m_MenuBar), false);
}

void CPropertyWindow::BrowseAssetDependencies() {
  int32_t listIndex = -1;
  int32_t itemIndex = -1;
  if (IsClosing() || !CVirtualArrayRegistry::GetInstance().FindItem(m_Object, &listIndex, &itemIndex)) return;
  CAssetDependencyBrowser::OpenOn(GetParent() != nullptr ? GetParent() : this, listIndex, itemIndex);
}

void CPropertyWindow::InsertDynamicProperty(CProperty* property) {
  if (property == nullptr || IsClosing()) return;
  if (void* value = m_Object->AddDynamicValue(property)) property->ResetToDefault(value);
  Reopen();
}

int32_t CPropertyWindow::HeightLimit() const {
  CJWindow* screen = m_Host != nullptr ? m_Host->GetScreenWindow() : nullptr;
  return screen != nullptr ? screen->GetHeight() - kScreenHeightAllowance : 0;
}

void CPropertyWindow::AddPagesToTabControl(int32_t heightLimit) {
  for (const auto& record : m_Pages) {
    CPropertyPage* page = record->page;
    if (heightLimit > 0 && page->GetHeight() > heightLimit) {
      page->SetScrollExtent(page->GetScrollExtentWidth(), page->GetHeight());
      page->SetHeight(heightLimit);
      auto* bar = new CJScrollBar(page, CJScrollBar::kVertical);
      bar->SetTarget(page);
      page->AddChild(bar, placecodes::kBesideParent, nullptr, kPlaceDefault, kPlaceDefault, kPlaceGrowNoMargin);
      page->SetScrollBar(bar);
      bar->SyncWithTarget(page);
    }
    m_TabControl->AddPage(page);
  }
}

void CPropertyWindow::MakeTitle() {
  CString fileName;
  if (m_Owner == nullptr || !FindObjectFileName(m_Owner, fileName)) return;
  const std::string path = fileName.GetText();
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The name without its extension. Our rounds' extension is longer than
  // three letters ("01 First Light.Vantorel"), so it goes at its dot, not
  // by a fixed count.
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  if (CString(name.c_str()).CompareNoCase(CString("Properties")) == 0 && slash != std::string::npos) {
    const std::string folderPath = path.substr(0, slash);
    const size_t folderSlash = folderPath.find_last_of("/\\");
    name = folderSlash == std::string::npos ? folderPath : folderPath.substr(folderSlash + 1);
    if (!name.empty() && name[0] == '-') name.erase(0, 1);
  }
  CString title;
  title.Format("%s : %s", name.c_str(), m_Object->GetClassInfo()->GetName());
  SetText(title);
}

CPropertyWindow::~CPropertyWindow() {
  // The object hears of the close after its owner was saved (Commit, in
  // TryClose and Close), not before: a save that fails keeps the window
  // open, and an object is told only of a window that really goes. A hook
  // that changed the object here would change it after the save; no class
  // overrides the hook today.
  if (!m_Reopening && !m_ObjectGone) m_Object->OnEditorClosed();
  KeepPlaceInHistory();
  m_CustomEditors.clear();
  m_Rows.clear();
  m_LastFocused = nullptr;
  if (CEditorContext* context = CEditorContext::CurrentIfAny()) {
    if (context->m_PropertyWindows.current == this) context->m_PropertyWindows.current = nullptr;
  }
  auto& live = LiveWindows();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CPropertyWindow::KeepPlaceInHistory() {
  if (m_PlaceKept) return;
  m_PlaceKept = true;
  PropertyWindowHistoryEntry* top = GetHistory().Top();
  if (top == nullptr || top->object != m_Object || m_TabControl == nullptr) return;
  const int page = m_TabControl->GetSelection();
  CJWindow* shown = m_TabControl->GetPage(page);
  top->page = page;
  top->scrollY = shown != nullptr ? shown->GetScrollY() : 0;
}

// ---- Saving ----

namespace {

// The hash of the owner's text as a save would write it.
size_t OwnerTextHash(CObject& owner) {
  uint32_t size = 0;
  const std::unique_ptr<uint8_t[]> text = owner.WriteTextToMemory(&size);
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(text.get()), size));
}

}  // namespace

void CPropertyWindow::NoteOwnerOnDisk(CObject* owner) {
  CString fileName;
  if (owner == nullptr || !FindObjectFileName(owner, fileName)) return;
  auto& owners = CEditorContext::Current().m_PropertyWindows.ownersOnDisk;
  auto& noted = owners[owner];
  // Known already for this file: what it holds has not changed since.
  if (!noted.file.empty() && noted.file == fileName.GetText()) return;
  noted.file = fileName.GetText();
  noted.text = OwnerTextHash(*owner);
}

bool CPropertyWindow::CommitOwner(CObject* owner) {
  CString fileName;
  // An object no file holds has nothing to write.
  if (owner == nullptr || !FindObjectFileName(owner, fileName)) return true;
  auto& owners = CEditorContext::Current().m_PropertyWindows.ownersOnDisk;
  const auto noted = owners.find(owner);
  size_t text = 0;
  if (noted != owners.end() && noted->second.file == fileName.GetText()) {
    text = OwnerTextHash(*owner);
    // Unchanged since its file was known to hold it.
    if (text == noted->second.text) return true;
  }
  // A set of the player's own: what stands at its name that is no set to
  // save over is moved aside first, and the designer told once where it
  // went; when it cannot be moved, the save is not made.
  const RoundSetSaveWay way = ClearWayForRoundSetSave(owner, fileName.GetText());
  CScreenWindow* screen = CScreenWindow::GetInstance();
  if (!way.keptAside.IsEmpty() && screen != nullptr)
    new CJMessageBox(screen, CString(kRoundSetKeptAsideTitle), way.keptAside, screen);
  platform::ClearLastFileError();
  if (way.clear && SaveObject(owner)) {
    if (noted != owners.end()) noted->second = {fileName.GetText(), text ? text : OwnerTextHash(*owner)};
    return true;
  }
  // A failure whose box told why already (the file as it was could not be
  // kept beside it) is not said again.
  if (screen != nullptr && !(way.clear && LastSaveFailureWasTold())) {
    // Why the way could not be cleared, else the system's reason ("No
    // space left on device") when a file operation gave one.
    std::string reason = way.clear ? platform::LastFileError() : std::string(way.why.GetText());
    if (reason.empty()) reason = "the file cannot be written";
    CString text;
    text.Format("Could not save \"%s\": %s. The changes are kept in the editor, not on disk.", fileName.GetText(),
                reason.c_str());
    new CJMessageBox(screen, CString(kNotSavedTitle), text, screen);
  }
  return false;
}

bool CPropertyWindow::Commit() {
  // A window that took no edits, or whose owner is gone, has nothing to
  // write.
  if (m_Committed || !m_Editable || m_OwnerGone) return true;
  if (m_OwnerAtOpen) {
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> now = m_Owner->WriteTextToMemory(&size);
    if (size == m_OwnerAtOpenSize && std::memcmp(now.get(), m_OwnerAtOpen.get(), size) == 0) return true;
  }
  if (!CommitOwner(m_Owner)) return false;
  m_Committed = true;
  return true;
}

bool CPropertyWindow::TryClose() {
  // Edits that could not be saved keep the window, and their values, on
  // the screen; the box that says so stands in front of it.
  if (!Commit() && !m_Retired) return false;
  m_Committed = true;
  Close();
  return true;
}

void CPropertyWindow::Close() {
  // Told once: a window that goes whatever the answer is not asked again.
  Commit();
  m_Committed = true;
  CJFrameWindow::Close();
}

// ---- Opening and closing ----

CPropertyWindow* CPropertyWindow::GetCurrent() { return CurrentWindow(); }

void CPropertyWindow::Attach(CJWindow* parent, CPropertyWindow* window, const SPoint* at) {
  parent->AddChildOnTop(window, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // Every property window shares one placement (not the size); it opens
  // shown whatever the saved state says.
  window->RestorePlacement(kPlacementSection, false);
  if (at != nullptr) window->MoveTo(at->x, at->y);
  window->SetVisible(true, false);
  window->KeepInsideScreen();
}

void CPropertyWindow::KeepInsideScreen() {
  CJWindow* screen = GetScreenWindow();
  if (screen == nullptr || screen == this) return;
  const Rect bounds = screen->GetAbsoluteRect();
  const Rect now = GetAbsoluteRect();
  auto inside = [](int32_t start, int32_t length, int32_t low, int32_t high) {
    if (length >= high - low || start < low) return low;
    return start + length > high ? high - length : start;
  };
  const int32_t left = inside(now.left, now.Width(), bounds.left, bounds.right);
  const int32_t top = inside(now.top, now.Height(), bounds.top, bounds.bottom);
  if (left != now.left || top != now.top) MoveTo(m_Rect.left + left - now.left, m_Rect.top + top - now.top);
}

CPropertyWindow* CPropertyWindow::Open(CJWindow* parent, CObject* object, CObject* owner, bool continueHistory) {
  if (CurrentWindow() != nullptr) CurrentWindow()->Retire(false);
  auto* window = new CPropertyWindow(parent, object, owner, continueHistory);
  Attach(parent, window);
  return window;
}

CPropertyWindow* CPropertyWindow::Reopen() {
  CJWindow* parent = GetParent();
  if (parent == nullptr) return nullptr;
  Retire(true);
  auto* window = new CPropertyWindow(parent, m_Object, m_Owner, true);
  // The new window takes this one's place on the screen.
  const SPoint at{m_Rect.left, m_Rect.top};
  Attach(parent, window, &at);
  return window;
}

CPropertyWindow* CPropertyWindow::OpenFor(CObject* object, CObject* owner) {
  CJWindow* parent = GetParent();
  if (parent == nullptr || object == nullptr) return nullptr;
  Retire(false);
  auto* window = new CPropertyWindow(parent, object, owner, true);
  const SPoint at{m_Rect.left, m_Rect.top};
  Attach(parent, window, &at);
  return window;
}

CPropertyWindow* CPropertyWindow::GoBack() {
  PropertyWindowHistory& history = GetHistory();
  CJWindow* parent = GetParent();
  if (history.GetCount() < 2 || !IsVisible() || IsClosing() || parent == nullptr) return nullptr;
  history.Pop();
  const PropertyWindowHistoryEntry previous = *history.Top();
  Retire(false);
  auto* window = new CPropertyWindow(parent, previous.object, previous.owner, true);
  const SPoint at{m_Rect.left, m_Rect.top};
  Attach(parent, window, &at);
  return window;
}

void CPropertyWindow::Retire(bool reopening) {
  m_Reopening = reopening;
  m_Retired = true;
  // The place is kept now: the window that replaces this one reads it.
  KeepPlaceInHistory();
  // The placement is saved while the window still shows, and not again
  // when it is deleted hidden.
  if (GetPlacementName() != nullptr) {
    SavePlacement(kPlacementSection, false);
    m_PlacementName = CString();
  }
  SetVisible(false, false);
  RequestClose();
  if (CurrentWindow() == this) CurrentWindow() = nullptr;
}

// ---- Rows and pages ----

void CPropertyWindow::AddProperty(CPropertyEditor* editor, const char* labelText) {
  m_Rows.emplace_back(editor);
  CPropertyPageRecord& record = GetPage(editor->GetRowDescriptor()->GetCategory());
  if (labelText == nullptr) return;

  CString text(labelText);
  text.AppendText(text.IsEmpty() ? " " : ":");
  auto* label = new CJStaticText(record.page, text);
  label->SetTextJustification(kRightAligned);
  label->SetEnabled(m_Editable);
  const CString& help = editor->GetDescriptor()->GetHelpText();
  if (!help.IsEmpty()) label->SetToolTip(help.GetText(), 1, 0);
  if (CFont* font = GetFont()) {
    const int32_t widest = font->GetCStringWidth(kLabelWidthSample);
    if (label->GetWidth() > widest) label->SetWidth(widest);
  }
  if (record.lastLabel == nullptr) {
    record.page->AddChild(label, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    record.firstLabel = label;
  } else {
    record.page->AddChild(label, placecodes::kBelowGivenLeft, record.lastLabel, 0, record.page->GetMargin(), kPlacePixels);
  }
  record.lastLabel = label;
  editor->SetLabel(label);
}

void CPropertyWindow::AddCustomEditor(CPropertyWindowExtra* extra) {
  m_CustomEditors.emplace_back(extra);
  const char* category = extra->GetCategory();
  CPropertyPageRecord& record = GetPage(CString(category != nullptr ? category : ""));
  extra->Create(record.page, record.lastLabel, m_Object, m_Owner);
}

CPropertyPageRecord& CPropertyWindow::GetPage(const CString& category) {
  const CString name = PageName(category);
  for (const auto& record : m_Pages)
    if (record->category.CompareNoCase(name) == 0) return *record;
  auto record = std::make_unique<CPropertyPageRecord>();
  record->category = name;
  record->page = new CPropertyPage(this, name);
  // Once the window stands, a new page joins the tab control at once,
  // behind the page shown.
  if (m_Built) {
    const int shown = m_TabControl->GetSelection();
    m_TabControl->AddPage(record->page);
    m_TabControl->SelectPage(shown);
  }
  m_Pages.push_back(std::move(record));
  return *m_Pages.back();
}

CJWindow* CPropertyWindow::GetPageWindow(const CPropertyEditor* editor) {
  return GetPage(editor->GetRowDescriptor()->GetCategory()).page;
}

CPropertyEditor* CPropertyWindow::GetRow(int index) const {
  return index >= 0 && index < GetRowCount() ? m_Rows[static_cast<size_t>(index)].get() : nullptr;
}

CPropertyEditor* CPropertyWindow::RowOfLabel(const CJWindow* label) const {
  for (const auto& row : m_Rows)
    if (row->GetLabel() == label) return row.get();
  return nullptr;
}

CPropertyEditor* CPropertyWindow::GetFocusedProperty() {
  if (m_TabControl == nullptr) return nullptr;
  CJWindow* page = m_TabControl->GetPage(m_TabControl->GetSelection());
  if (page == nullptr) return nullptr;
  for (CJWindow* child = page->GetLastChild(); child != nullptr; child = child->GetPreviousSibling())
    if (CPropertyEditor* row = RowOfLabel(child)) return row;
  return nullptr;
}

void CPropertyWindow::FocusProperty(CPropertyEditor* row) {
  if (row == nullptr || m_TabControl == nullptr) return;
  CJWindow* page = GetPageWindow(row);
  m_TabControl->SelectPageWindow(page);
  BringChildToFront(m_TabControl);
  FocusAfterLabel(page, row->GetLabel());
}

CPropertyEditor* CPropertyWindow::FindProperty(const void* objectData, const CProperty* descriptor, int n) {
  if (CurrentWindow() == nullptr) return nullptr;
  for (const auto& row : CurrentWindow()->m_Rows) {
    if (row->GetObjectData() != objectData || row->GetDescriptor() != descriptor) continue;
    if (n-- == 0) return row.get();
  }
  return nullptr;
}

// ---- Overrides ----

void CPropertyWindow::Update(float seconds) {
  // A window on its way out only closes: its rows may describe fields that
  // its replacement has changed already.
  if (!m_CloseRequested) {
    CPropertyEditor* focused = GetFocusedProperty();
    if (focused != m_LastFocused) {
      m_LastFocused = focused;
      for (const auto& extra : m_CustomEditors) extra->OnEvent(this, 1);
      for (const auto& row : m_Rows) row->OnEvent(this, 1);
    }
  }
  CJFrameWindow::Update(seconds);
}

void CPropertyWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_BackButton) {
    if (code == 0) GoBack();
    return;
  }
  for (const auto& extra : m_CustomEditors)
    if (extra->OnEvent(source, code)) return;
  for (const auto& row : m_Rows)
    if (row->OnEvent(source, code)) return;
  CJFrameWindow::OnEvent(source, code);
}

bool CPropertyWindow::OnKey(int key) {
  if (CJFrameWindow::OnKey(key)) return true;
  if (key != windowkeys::kEscape) return false;
  // Closed at the next update: the key's caller still walks the tree.
  RequestClose();
  return true;
}

bool CPropertyWindow::OnMouseWheel(int notches, SPoint point) {
  if (CJFrameWindow::OnMouseWheel(notches, point)) return true;
  if (!m_VisibleRect.Contains(point.x, point.y)) return false;
  // Anywhere over the window (its tabs, its margins), the page shown
  // scrolls; the wheel never turns the bricks behind the window.
  if (m_TabControl != nullptr) {
    auto* page = dynamic_cast<CPropertyPage*>(m_TabControl->GetPage(m_TabControl->GetSelection()));
    if (page != nullptr && page->GetScrollBar() != nullptr && page->GetScrollBar()->IsVisible())
      page->GetScrollBar()->OnMouseWheel(notches, point);
  }
  return true;
}

bool CPropertyWindow::OnMouseDown(int button, SPoint point) {
  if (button == kBackMouseButton && m_VisibleRect.Contains(point.x, point.y)) {
    GoBack();
    return true;
  }
  return CJFrameWindow::OnMouseDown(button, point);
}

bool CPropertyWindow::Cut(bool doIt) {
  if (CJFrameWindow::Cut(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  return row != nullptr && row->Cut(!doIt);
}

bool CPropertyWindow::Copy(bool doIt) {
  if (CJFrameWindow::Copy(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  return row != nullptr && row->Copy(!doIt);
}

bool CPropertyWindow::Paste(bool doIt) {
  if (CJFrameWindow::Paste(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  return row != nullptr && row->Paste(!doIt);
}

bool CPropertyWindow::Delete(bool doIt) {
  if (CJFrameWindow::Delete(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  return row != nullptr && row->Delete(!doIt);
}

void CPropertyWindow::SetRect(const Rect& rect) {
  CJFrameWindow::SetRect(rect);
  FitControls();
}

void CPropertyWindow::RemoveChild(CJWindow* child) {
  if (child == m_MenuBar) m_MenuBar = nullptr;
  if (child == m_BackButton) m_BackButton = nullptr;
  if (child == m_TabControl) m_TabControl = nullptr;
  CJFrameWindow::RemoveChild(child);
}

void CPropertyWindow::FitControls() {
  const int32_t margin = GetMargin();
  const int32_t width = std::max(GetWidth() - 2 * margin, 0);
  if (m_MenuBar != nullptr && m_MenuBar->GetParent() == this && m_MenuBar->GetWidth() != width)
    m_MenuBar->SetSize(width, m_MenuBar->GetHeight());
  if (m_TabControl == nullptr || m_TabControl->GetParent() != this) return;
  const Rect tab = m_TabControl->GetRect();
  const int32_t height = std::max(GetHeight() - tab.top - margin, 0);
  if (width != tab.Width() || height != tab.Height()) m_TabControl->SetSize(width, height);
}
