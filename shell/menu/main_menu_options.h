// The look and layout of the main menu: CMainMenuOptions, read from the
// generic object "Main Menu Options", and CMainMenuPowerupButton, one
// invisible hot spot of the menu that gives the background's ship a
// power-up.
//
// Model
// - CMainMenuOptions (class version 0) saves, in order: "JWindow Skin
//   Theme" (skin catalogue), "First Button Position" (screen x of the
//   buttons' centre, y of the first button's top), "Space Between Buttons"
//   (kept for the data; the layout does not use it), the labels "Play
//   Game", "Other Games" (shown by no button), "High Scores", "Options" and
//   "Exit" (localizable), "Stretch All Buttons To Widest Width", the
//   power-up hot spots ("Power-up/Power-up Buttons", owned objects),
//   "Channel Logo Position", "Channel Logo Filler" and "Channel Logo
//   Overlay" ("Frames" items).
// - The one instance used is the generic object "Main Menu Options": its
//   index in the generic object catalog is found once per run
//   (find-or-fail: a missing object ends the program with the catalog's
//   not-found report, an object of another class with a report naming its
//   file), and the item at that index is fetched, loaded on first use, on
//   every call.
// - The channel logo is composed once, on first use, and kept for the rest
//   of the run: "channelm.jpg" centred on a frame of the filler's size (the
//   filler itself when the picture is missing or unreadable), the overlay
//   over it. Without a filler there is nothing to compose and nothing is
//   drawn.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/frame/frame.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/text_properties.h"

class CFrameInterface;

// ---- A power-up hot spot ----

class CMainMenuPowerupButton : public CObject {
  DECLARE_CLASS_INFO(CMainMenuPowerupButton)
 public:
  SIntPoint m_Position{0, 0};  // "Position": top-left corner, screen pixels
  SIntPoint m_Size{10, 10};    // "Size": width and height
  int32_t m_PowerUp = 0;       // "Power-up": index in the "PowerUp" catalog
};

// ---- The menu's options ----

class CMainMenuOptions : public CObject {
  DECLARE_CLASS_INFO(CMainMenuOptions)
 public:
  // The generic object "Main Menu Options" (see Model).
  static CMainMenuOptions& GetInstance();

  // Draws the channel logo at "Channel Logo Position", composing it first
  // when this is the first call (see Model).
  void DrawChannelLogo(CFrameInterface& target);
  // The composed logo; none until the first DrawChannelLogo, or without a
  // filler.
  CFrame* GetChannelLogo() const { return m_ChannelLogo.get(); }

  int32_t m_SkinTheme = 0;                      // "JWindow Skin Theme"
  SIntPoint m_FirstButtonPosition{0, 0};        // "First Button Position"
  int32_t m_SpaceBetweenButtons = 0;            // "Space Between Buttons"
  CStringPair m_PlayGame;                       // "Play Game"
  CStringPair m_OtherGames;                     // "Other Games"
  CStringPair m_HighScores;                     // "High Scores"
  CStringPair m_Options;                        // "Options"
  CStringPair m_Exit;                           // "Exit"
  uint8_t m_StretchButtons = 0;                 // "Stretch All Buttons To Widest Width"
  CPropertyArray<COwnedObject<CMainMenuPowerupButton>> m_PowerupButtons;  // "Power-up/Power-up Buttons"
  SIntPoint m_ChannelLogoPosition{486, 519};    // "Channel Logo Position"
  int32_t m_ChannelLogoFiller = 0;              // "Channel Logo Filler"
  int32_t m_ChannelLogoOverlay = 0;             // "Channel Logo Overlay"

 private:
  void ComposeChannelLogo();

  bool m_ChannelLogoComposed = false;
  std::unique_ptr<CFrame> m_ChannelLogo;  // made on first use, not saved
};

// Forgets the kept index of "Main Menu Options", for a catalog enumerated
// anew (tests).
void ResetMainMenuOptionsIndex();

// Registers the classes of this folder.
void RegisterMenuClasses();
