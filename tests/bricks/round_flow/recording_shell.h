// The game shell of headless games: answers what a running game asks as a
// shell without menus or windows would, and writes every request into a
// journal stamped with the tick it came in ("<tick>: <request>"), so a test
// can say what the game asked for and when.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/playfield/game_shell.h"
#include "graphics/frame/frame.h"
#include "graphics/overlays/string_pair_array.h"

namespace headless {

// Requests are noted in the journal, while questions are answered from the public fields, which a
// test sets beforehand. The fixture advances tick and clockMilliseconds. Some calls change state,
// and once it is no longer kPlaying the fixture's Tick stops updating the playfield.
class CRecordingShell : public CGameShell {
 public:
  enum State { kPlaying = 0, kBetween = 2, kMainMenu = 3 };

  // ---- Application ----
  bool IsPlaying() override { return state == kPlaying; }
  // Null for any player but the first, and for the first too until the fixture has set the
  // controller.
  CPlayerController* GetPlayerController(uint32_t index) override { return index == 0 ? controller : nullptr; }
  uint32_t GetBackgroundDetailLevel() override { return 2; }
  void InvalidateScreen() override {}
  void OnRoundStarted() override { Note("round started"); }
  void DrawChannelLogo(CFrameInterface&) override {}
  void PlayBackgroundMusic(const CBackgroundDefinition&) override {}
  uint32_t GetClockMilliseconds() override { return clockMilliseconds; }
  // Whole seconds on a fixed base, so results don't depend on the real date: a clock of 2500 ms
  // gives 1000002.
  int64_t GetTimeNow() override { return 1000000 + clockMilliseconds / 1000; }
  int32_t GetPointsDisplayMultiplier() override { return 1; }
  void StartExtraLifeAnimation() override { Note("extra life"); }
  int32_t GetPlayerShipArt() override { return shipArt; }

  // ---- Statistics ----
  GameInProgressStats& GetCurrentGame() override { return game; }
  // Assigns in place, so references handed out by GetCurrentGame stay valid and see the cleared
  // values.
  void ResetCurrentGame() override { game = GameInProgressStats(); }
  void UpdateWorkingSuspendedGame(uint32_t ballsLeft) override { workingBallsLeft = ballsLeft; }
  void SuspendGame(int32_t, uint32_t) override { Note("suspend"); }
  // Nothing to take up; the output arguments are left untouched.
  bool TakeUpSuspendedGame(int32_t*, uint32_t*, uint32_t*) override { return false; }
  void DeleteSuspendedGame() override {}

  // ---- Round flow and game end ----
  void GoToMainMenu() override {
    // Nothing in this class goes back to kPlaying, so a test that wants to play on must set the
    // state itself.
    Note("main menu");
    state = kMainMenu;
  }
  void OnBackgroundRoundCleared() override { Note("background round cleared"); }
  void OpenLevelEditor() override { Note("level editor"); }
  void ShowTutorialPageByName(const char* name) override { Note(std::string("tutorial ") + name); }
  uint32_t GetLastSelectedDifficulty() override { return lastSelectedDifficulty; }
  bool HasCompletedRound(int32_t round) override { return completed.count(round) != 0; }
  // Completing round 2 after round 5 adds 2 to the set but leaves the highest at 5.
  void RaiseHighestRoundCompleted(int32_t round) override {
    Note("round completed " + std::to_string(round));
    completed.insert(round);
    highestRoundCompleted = std::max(highestRoundCompleted, round);
  }
  int32_t GetHighestRoundCompleted() override { return highestRoundCompleted; }
  int32_t GetLastSelectedCheckPoint() override { return checkPoint; }
  // Returns the count including this game over, so the first call gives 1.
  uint32_t AddConsecutiveGameOverOnCheckPoint() override { return ++consecutiveGameOvers; }
  void RecordFinishedGame() override {
    Note("record finished game");
    // Stored as a copy, which a later ResetCurrentGame doesn't affect.
    finished.push_back(game);
  }
  uint32_t CountBetterGames(int32_t points, uint32_t difficulty) override {
    Note("count better " + std::to_string(points) + " " + std::to_string(difficulty));
    return betterOverall;
  }
  uint32_t CountPlayerBetterGames(int32_t, uint32_t) override { return betterPersonal; }
  CGameStats* AddCurrentGameToHighScores() override {
    Note("high score");
    // A non-null token meaning "recorded". There is no CGameStats behind it, so it may be compared
    // with null but never dereferenced.
    return reinterpret_cast<CGameStats*>(&recordedMarker);
  }
  void EnterBetweenState() override {
    Note("between");
    state = kBetween;
  }
  void OpenGameOverStatsWindow(uint32_t difficulty, CGameStats* recorded, const CString& text) override {
    Note("report " + std::to_string(difficulty) + (recorded ? " recorded: " : " not recorded: ") + text.GetText());
  }
  bool IsStandardRoundSet() override { return standardSet; }
  CompletedGameSummary GetCompletedGameSummary() override { return summary; }
  // The texts are copied out of the caller's array, and those of an earlier picture are dropped
  // first.
  void ShowCompletedGamePicture(const char* frameName, const char* overlayName, CStringPairArray& texts) override {
    Note(std::string("picture ") + frameName + " / " + overlayName);
    pictureTexts.clear();
    for (uint32_t i = 0; i < texts.GetCount(); ++i)
      pictureTexts.emplace_back(texts.GetAt(i).key.GetText(), texts.GetAt(i).value.GetText());
  }

  // ---- Rings and the screen ----
  void StartRingsAnimation() override { ++ringsAnimations; }
  void StartRingsThisRoundAnimation() override { ++ringsThisRoundAnimations; }
  int32_t GetRingsFound(int32_t round) override {
    // Looked up with find, so asking about an unknown round gives 0 without adding an entry.
    const auto found = ringsFound.find(round);
    return found == ringsFound.end() ? 0 : found->second;
  }
  // The journal keeps the count as reported, the map the best one: 3 and then 2 leaves 3.
  void RecordRingsFound(int32_t round, int32_t count) override {
    Note("rings found " + std::to_string(round) + " " + std::to_string(count));
    ringsFound[round] = std::max(GetRingsFound(round), count);
  }
  void OpenPauseWindow() override { Note("pause window"); }
  // An 800 x 600 16-bit frame, made on first use.
  CFrame* GetScreenUpdateFrame() override {
    if (!screenUpdateFrame.GetPixels()) screenUpdateFrame.Create(800, 600, 16);
    return &screenUpdateFrame;
  }
  CString SaveScreenshot(const char* pattern, CFrame* frame) override {
    // The base class does the saving; an empty name from it is journaled as "not written".
    const CString name = CGameShell::SaveScreenshot(pattern, frame);
    Note(std::string("screenshot ") + (name.GetLength() != 0 ? name.GetText() : "not written"));
    return name;
  }

  // ---- The journal ----
  void Note(const std::string& request) { journal.push_back(std::to_string(tick) + ": " + request); }
  // The tick of the first request that starts with the text; -1 when none.
  int64_t TickOf(const std::string& start) const {
    // Lines are in order of arrival, so the first match is the earliest. The tick is plain digits,
    // so the first ": " always ends it, even when the request contains another: in "12: between"
    // the colon is at 2 and the text starts at 4.
    for (const std::string& line : journal) {
      const size_t colon = line.find(": ");
      if (line.compare(colon + 2, start.size(), start) == 0) return std::stoll(line.substr(0, colon));
    }
    return -1;
  }
  // The requests without their ticks.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const std::string& line : journal) out.push_back(line.substr(line.find(": ") + 2));
    return out;
  }

  State state = kPlaying;
  CPlayerController* controller = nullptr;
  int32_t shipArt = 0;
  // The fixture raises it at the start of its Tick, so requests made before the first tick are
  // stamped 0.
  int64_t tick = 0;
  uint32_t clockMilliseconds = 0;
  GameInProgressStats game;
  uint32_t workingBallsLeft = 0;
  uint32_t lastSelectedDifficulty = 1;
  std::set<int32_t> completed;
  // -1 until a round is completed, which keeps round 0 distinct from none.
  int32_t highestRoundCompleted = -1;
  int32_t checkPoint = 0;
  uint32_t consecutiveGameOvers = 0;
  std::vector<GameInProgressStats> finished;
  uint32_t betterOverall = 0;
  uint32_t betterPersonal = 0;
  int recordedMarker = 0;
  bool standardSet = true;
  CompletedGameSummary summary;
  std::vector<std::pair<std::string, std::string>> pictureTexts;
  int ringsAnimations = 0;
  int ringsThisRoundAnimations = 0;
  std::map<int32_t, int32_t> ringsFound;
  CFrame screenUpdateFrame;
  std::vector<std::string> journal;
};

}  // namespace headless
