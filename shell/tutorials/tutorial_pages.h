// Tutorial pages: a short lesson shown the first time something happens to
// the current player, each page once per player.
//
// Model
// - A page is a CTutorial of the "Tutorial" catalog, addressed by its index;
//   index 0 is no page. An index the catalog does not hold (negative, or at
//   or past its count) is no page either: nothing is shown and nothing
//   recorded.
// - Showing a page: the player's record (GetTutorialHistory of the current
//   player's statistics) is searched, unless the request is forced or a
//   Shift key is held; a page in it is not shown again. A page not in it is
//   recorded first (saving is the statistics file's business), then built
//   in the skin of "JWindow Skin Theme" (through a temporary skinned window
//   it takes its theme from) and opened on the application's root window
//   where it placed itself. Forcing or Shift shows a seen page without
//   recording it twice. Without an application and root window the page is
//   recorded but not built.
// - The pages' files are read ahead on another thread once the start is
//   over (ReadTutorialPagesAhead), so that the pass that shows a page reads
//   it from memory.
// - Pages named in code are looked up with the catalog's find-or-fail: a
//   data set without the page ends the program with the catalog's
//   not-found report.
// - CActionDisplayTutialPage (class version 1.0; the name is spelled so in
//   the data) shows its "Tutorial" when a script runs it, not forced.
// - The game application answers CGameShell's tutorial requests with these
//   functions: deriving its shell from CAnswersTutorialPages<Base> makes
//   ShowTutorialPage and ShowTutorialPageByName of the shell show pages,
//   and while such a shell exists the bricks' requests (their tutorial
//   hook) come here too.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/actions/action.h"
#include "bricks/base/brick_base.h"

class CObject;

// ---- Showing pages ----

// Shows the page for the current player (see Model).
void ShowTutorialPage(int32_t tutorialIndex, bool forced);
// The same with the record of pages shown kept on `historyOwner`.
void ShowTutorialPageFor(CObject& historyOwner, int32_t tutorialIndex, bool forced);
// The page of that name, not forced; a name the catalog lacks ends the
// program with the catalog's not-found report.
void ShowTutorialPageByName(const char* name);

// Asks for the files of every page not loaded yet, and of "Tutorial Display
// Options" while it is not loaded, to be read ahead
// (foundation/files/read_ahead.h): a page shown in play then reads nothing
// from the disk. (Its sounds are the sound list's, read ahead with it.)
void ReadTutorialPagesAhead();

// ---- The scripted action ----

class CActionDisplayTutialPage : public CAction {
  DECLARE_CLASS_INFO(CActionDisplayTutialPage)
 public:
  void DoExecute(bool* result) override;

  int32_t m_Tutorial = 0;  // "Tutorial": index in the tutorial catalog; 0 shows nothing
};

// ---- The game shell's answers ----

// A game shell (Base derives from CGameShell) whose tutorial requests show
// pages. Building one routes the bricks' requests here; destroying it
// routes them nowhere again.
template <class Base>
class CAnswersTutorialPages : public Base {
 public:
  template <class... Args>
  explicit CAnswersTutorialPages(Args&&... args) : Base(static_cast<Args&&>(args)...) {
    SetBrickTutorialHook(&::ShowTutorialPage);
  }
  ~CAnswersTutorialPages() override { SetBrickTutorialHook(nullptr); }

  void ShowTutorialPage(int32_t tutorialIndex, bool forced) override { ::ShowTutorialPage(tutorialIndex, forced); }
  void ShowTutorialPageByName(const char* name) override { ::ShowTutorialPageByName(name); }
};

// ---- Registration ----

// Registers the tutorial classes and enters "Tutorial History" on every
// class. Safe to call more than once.
void RegisterTutorialClasses();
