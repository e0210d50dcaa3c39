/*
 * Builds the custom editors that let a frame, a sequence and a font show a picture of themselves
 * in a property window. InstallImageViewers registers three maker functions; a maker given a
 * window and an object creates the matching viewer and adds it with AddCustomEditor. The viewer's
 * Create then fills its page, placing each control relative to an earlier one, so the order of
 * creation decides the layout. The sequence viewer turns the events of its controls into calls on
 * the player shown in its image window, while the character map draws its picture once and handles
 * no events.
 */
#include "editor/browsers/image_viewers.h"

#include <algorithm>

#include "editor/browsers/browser_previews.h"
#include "editor/property_window/property_window.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_export.h"
#include "graphics/sequences/sequence_player.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/frames/image_window.h"
#include "ui/menu.h"

namespace {

constexpr int kRightAligned = 2;
constexpr int kToolTipMode = 1;
constexpr int kCharacterCount = 256;

// "Preview:" below the page's last row label, as wide as it.
CJStaticText* AddPreviewLabel(CJWindow* page, CJWindow* lastLabel) {
  auto* label = new CJStaticText(page, "Preview:");
  label->SetTextJustification(kRightAligned);
  if (lastLabel == nullptr) {
    page->AddChild(label, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  } else {
    label->SetWidth(lastLabel->GetWidth());
    page->AddChild(label, placecodes::kBelowGivenLeft, lastLabel, 0, page->GetMargin(), kPlacePixels);
  }
  return label;
}

// The second array element ends the string, because AssignWide is given a pointer and no length.
CString Glyph(char16_t ch) {
  const char16_t text[2] = {ch, 0};
  CString out;
  out.AssignWide(text);
  return out;
}

// "File" -> "Save As AVI".
class CSaveAsAVICommand : public CCallback {
 public:
  // The command borrows the sequence, which therefore has to exist for as long as the menu item
  // can be chosen.
  explicit CSaveAsAVICommand(CSequence* sequence) : m_Sequence(sequence) {}
  void Invoke() override { CSequence_SaveAsAVI(*m_Sequence); }

 private:
  CSequence* m_Sequence;
};

void MakeFrameViewer(CPropertyWindow* window, CFrame* frame) {
  if (window != nullptr && frame != nullptr) window->AddCustomEditor(new CFrameViewer(frame));
}

void MakeCharacterMap(CPropertyWindow* window, CFont* font) {
  if (window != nullptr && font != nullptr) window->AddCustomEditor(new CCharacterMap(font));
}

void MakeSequenceExtras(CPropertyWindow* window, CSequence* sequence) {
  if (window == nullptr || sequence == nullptr) return;
  // The viewer is added before the menu bar is looked up, so a window without a bar still gets the
  // preview and lacks only the export menu.
  window->AddCustomEditor(new CSequenceViewer(sequence));
  CJMenuBar* bar = window->GetMenuBar();
  if (bar == nullptr) return;
  auto* file = new CJMenuItem(bar, "File", nullptr, 0);
  bar->AddItem(file);
  auto* menu = new CJPopupMenu(bar);
  menu->AddItem(new CJMenuItem(menu, "Save As AVI", new CSaveAsAVICommand(sequence), 0));
  file->SetSubMenu(menu, false);
}

}  // namespace

// ---- Frame viewer ----

void CFrameViewer::Create(CJWindow* page, CJWindow* lastLabel, CObject*, CObject*) {
  AddPreviewLabel(page, lastLabel);
  m_Image = new CWindowedBrowsableImage(page);
  m_Image->SetPreview(new CSingleFramePreview(m_Frame));
  propertyrows::AddRight(page, m_Image);
}

// ---- Sequence viewer ----

void CSequenceViewer::Create(CJWindow* page, CJWindow* lastLabel, CObject*, CObject*) {
  const int32_t gap = page->GetMargin();
  AddPreviewLabel(page, lastLabel);
  m_HotSpot = new CJCheckBox(page, "Show Hot Spot");
  propertyrows::AddRight(page, m_HotSpot);
  if (GetSequenceCoordinates(m_Sequence) != nullptr) {
    m_Coordinates = new CJCheckBox(page, "Show Coordinates");
    propertyrows::AddRight(page, m_Coordinates);
  }

  m_Play = new CJRadioButton(page, Glyph(kPlayGlyph));
  m_Play->SetToolTip("Play", kToolTipMode);
  m_Play->SetChecked(true);
  // The row hangs below the hot spot box, not the coordinates box, so it starts at the same left
  // edge whether or not the sequence has coordinates.
  page->AddChild(m_Play, placecodes::kBelowGivenLeft, m_HotSpot, 0, gap, kPlacePixels);
  m_Pause = new CJRadioButton(page, "||", m_Play);
  m_Pause->SetToolTip("Pause", kToolTipMode);
  propertyrows::AddRight(page, m_Pause);
  m_Previous = new CJButton(page, "|<");
  m_Previous->SetToolTip("Previous", kToolTipMode);
  m_Previous->SetAcceleratorKey(static_cast<char>(windowkeys::kLeft));
  propertyrows::AddRight(page, m_Previous);
  m_Next = new CJButton(page, ">|");
  m_Next->SetToolTip("Next", kToolTipMode);
  m_Next->SetAcceleratorKey(static_cast<char>(windowkeys::kRight));
  propertyrows::AddRight(page, m_Next);

  std::unique_ptr<SequencePlayer> player = CreateSequencePlayer(m_Sequence);
  player->Pause();
  player->SetTime(0.0f);
  // The pointer is taken before release hands the player to the image window. From then on
  // m_Player is borrowed and holds good only while m_Image keeps this preview.
  m_Player = player.get();
  m_Image = new CWindowedBrowsableImage(page);
  m_Image->SetPreview(player.release());
  page->AddChild(m_Image, placecodes::kBelowGivenLeft, m_Play, 0, gap, kPlacePixels);
}

bool CSequenceViewer::OnEvent(CJWindow* source, int code) {
  // Null sources are refused before the comparisons because m_Coordinates is null for a sequence
  // without coordinates and would match one.
  if (source == nullptr || code != 0 || m_Player == nullptr) return false;
  if (source == m_HotSpot) {
    m_Player->SetShowHotSpot(m_HotSpot->IsChecked());
  } else if (source == m_Coordinates) {
    m_Player->SetShowCoordinates(m_Coordinates->IsChecked());
  } else if (source == m_Play) {
    m_Player->Play();
  } else if (source == m_Pause) {
    m_Player->Pause();
  } else if (source == m_Previous || source == m_Next) {
    // Stepping stops playback first, so the chosen frame stays in view. "Pause" is checked by hand
    // because the click landed on another button.
    m_Player->Pause();
    m_Pause->SetChecked(true);
    if (source == m_Previous)
      m_Player->Previous();
    else
      m_Player->Next();
  } else {
    return false;
  }
  return true;
}

// ---- Character map ----

CCharacterMap::CCharacterMap(CFont* font) : CPropertyWindowExtra("Load"), m_Font(font) {}

// Defined here, where CFrame is a complete type, as the header only declares it and unique_ptr
// needs the full type to delete the picture.
CCharacterMap::~CCharacterMap() = default;

// Measures all codes first, since one common cell size is needed before the picture can be
// created, then draws. With a widest glyph of 12 and point sizes 10 and 8, a cell is 12 by 18 and
// the picture 192 by 288. Code 65 falls in column 1, row 4, so its cell starts at (12, 72) and the
// page font's glyph at height 82.
std::unique_ptr<CFrame> CCharacterMap::Build(CFont* font, CFont* pageFont, int32_t* cellWidth, int32_t* cellHeight) {
  int32_t w = 0;
  for (uint32_t code = 0; code < kCharacterCount; ++code) {
    if (font != nullptr) w = std::max(w, font->GetCharWidth(code));
    if (pageFont != nullptr) w = std::max(w, pageFont->GetCharWidth(code));
  }
  const int32_t fontSize = font != nullptr ? font->GetPointSize() : 0;
  const int32_t h = fontSize + (pageFont != nullptr ? pageFont->GetPointSize() : 0);
  *cellWidth = w;
  *cellHeight = h;
  auto picture = std::make_unique<CFrame>();
  // Without a usable cell size the caller still gets a frame, not null, but one that Create was
  // never called on.
  if (w <= 0 || h <= 0) return picture;
  picture->Create(kColumns * w, kRows * h, GetScreenBitDepth());
  picture->FillBytes(0);
  const Color white = Color::Constant(255, 255, 255, 255);
  // One font's glyph of the code centred in the cell's width.
  auto drawGlyph = [&](CFont* from, uint32_t code, int32_t left, int32_t top) {
    if (from == nullptr || from->GetCharWidth(code) <= 0) return;
    CFrame* glyph = from->GetGlyph(code);
    if (glyph == nullptr) return;
    // The division rounds down: a glyph 7 wide in a cell 12 wide starts 2 pixels in and leaves 3
    // on its right.
    picture->BlitAt(*glyph, left + (w - glyph->GetWidth()) / 2, top, from->GetBlitType());
  };
  for (uint32_t code = 0; code < kCharacterCount; ++code) {
    const int32_t left = static_cast<int32_t>(code % kColumns) * w;
    const int32_t top = static_cast<int32_t>(code / kColumns) * h;
    // The dot is plotted before the glyphs, so a glyph that reaches the corner can cover it.
    picture->PlotPixel(left, top, &white);
    drawGlyph(font, code, left, top);
    drawGlyph(pageFont, code, left, top + fontSize);
  }
  return picture;
}

void CCharacterMap::Create(CJWindow* page, CJWindow* lastLabel, CObject*, CObject*) {
  AddPreviewLabel(page, lastLabel);
  // The map owns the picture and the window gets a bare pointer, so m_Picture must not be replaced
  // while that window shows it.
  m_Picture = Build(m_Font, page->GetFont(), &m_CellWidth, &m_CellHeight);
  auto* window = new CJPictureWindow(page, m_Picture.get(), 0, 0);
  propertyrows::AddRight(page, window);
}

// ---- Installation ----

void InstallImageViewers() {
  SetFramePreviewEditorMaker(&MakeFrameViewer);
  SetFontPreviewEditorMaker(&MakeCharacterMap);
  SetSequenceEditorExtrasMaker(&MakeSequenceExtras);
}
