// The image viewers: the custom editors with which frames, sequences and
// fonts show a live picture of themselves in their property window.
//
// Model
// - Each viewer starts with a right-aligned "Preview:" label below the
//   page's last row label, as wide as it and left-aligned with it (at the
//   page's top left when the page has no label); its controls follow right
//   of the label.
// - The frame viewer ("General" page) shows the frame in a browsable image
//   window.
// - The sequence viewer ("Image" page): "Show Hot Spot" and, for a
//   sequence that keeps coordinates, "Show Coordinates"; below them the
//   radio buttons U+25BA ("Play") and "||" ("Pause"), and the buttons "|<"
//   ("Previous", the Left arrow) and ">|" ("Next", the Right arrow); below
//   those the sequence playing in a browsable image window. The player
//   starts paused on the first frame with "Play" checked; "|<" and ">|"
//   pause it and step one frame. The sequence's window also gets the menu
//   "File" with "Save As AVI", which exports the sequence's frames (see
//   graphics/sequences/sequence_export.h).
// - The character map ("Load" page): a picture of codes 0 to 255 in 16
//   rows of 16 cells, each cell as wide as the widest glyph of the edited
//   font and of the page's font and as high as their two point sizes: a
//   white dot at the cell's top left, the edited font's glyph centred at
//   the top, the page font's glyph centred one edited point size lower,
//   each with its font's blit type; codes without a glyph stay empty.
// - A viewer takes only the events of its own controls (code 0); every
//   other event is refused. The edited object must outlive the window, as
//   for every property window.
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "editor/property_window/property_editor.h"

class CFont;
class CFrame;
class CJButton;
class CJCheckBox;
class CJRadioButton;
class CJStaticText;
class CSequence;
class CWindowedBrowsableImage;
class SequencePlayer;

class CFrameViewer : public CPropertyWindowExtra {
 public:
  explicit CFrameViewer(CFrame* frame) : CPropertyWindowExtra("General"), m_Frame(frame) {}
  void Create(CJWindow* page, CJWindow* lastLabel, CObject* object, CObject* owner) override;
  bool OnEvent(CJWindow* source, int code) override { return false; }

  CWindowedBrowsableImage* GetImage() const { return m_Image; }

 private:
  CFrame* m_Frame;
  CWindowedBrowsableImage* m_Image = nullptr;
};

class CSequenceViewer : public CPropertyWindowExtra {
 public:
  static constexpr char16_t kPlayGlyph = 0x25BA;

  explicit CSequenceViewer(CSequence* sequence) : CPropertyWindowExtra("Image"), m_Sequence(sequence) {}
  void Create(CJWindow* page, CJWindow* lastLabel, CObject* object, CObject* owner) override;
  bool OnEvent(CJWindow* source, int code) override;

  // The player the image window shows (owned by that window).
  SequencePlayer* GetPlayer() const { return m_Player; }
  CJCheckBox* GetHotSpotBox() const { return m_HotSpot; }
  // None for a sequence without coordinates.
  CJCheckBox* GetCoordinatesBox() const { return m_Coordinates; }
  CJRadioButton* GetPlayButton() const { return m_Play; }
  CJRadioButton* GetPauseButton() const { return m_Pause; }
  CJButton* GetPreviousButton() const { return m_Previous; }
  CJButton* GetNextButton() const { return m_Next; }
  CWindowedBrowsableImage* GetImage() const { return m_Image; }

 private:
  CSequence* m_Sequence;
  SequencePlayer* m_Player = nullptr;
  CJCheckBox* m_HotSpot = nullptr;
  CJCheckBox* m_Coordinates = nullptr;
  CJRadioButton* m_Play = nullptr;
  CJRadioButton* m_Pause = nullptr;
  CJButton* m_Previous = nullptr;
  CJButton* m_Next = nullptr;
  CWindowedBrowsableImage* m_Image = nullptr;
};

class CCharacterMap : public CPropertyWindowExtra {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kRows = 16;

  explicit CCharacterMap(CFont* font);
  ~CCharacterMap() override;
  void Create(CJWindow* page, CJWindow* lastLabel, CObject* object, CObject* owner) override;
  bool OnEvent(CJWindow* source, int code) override { return false; }

  // The map's picture (owned), none before Create.
  CFrame* GetPicture() const { return m_Picture.get(); }
  int32_t GetCellWidth() const { return m_CellWidth; }
  int32_t GetCellHeight() const { return m_CellHeight; }
  // Draws the map of `font` with the second font below it into a new
  // frame of the screen's depth.
  static std::unique_ptr<CFrame> Build(CFont* font, CFont* pageFont, int32_t* cellWidth, int32_t* cellHeight);

 private:
  CFont* m_Font;
  std::unique_ptr<CFrame> m_Picture;
  int32_t m_CellWidth = 0;
  int32_t m_CellHeight = 0;
};

// Installs the three viewers' makers in the frame, font and sequence
// classes (SetUpEditor calls it).
void InstallImageViewers();
