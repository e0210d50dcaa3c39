#include "shell/game_application/level_editor_link.h"

namespace {

LevelEditorLink g_Link;

}  // namespace

void SetLevelEditorLink(const LevelEditorLink* link) { g_Link = link ? *link : LevelEditorLink{}; }

bool IsLevelEditorInstalled() { return g_Link.open != nullptr; }

void OpenLevelEditorThroughLink() {
  if (g_Link.open) g_Link.open();
}

void CloseLevelEditorThroughLink() {
  if (g_Link.close) g_Link.close();
}

bool IsLevelEditorOpenThroughLink() { return g_Link.isOpen && g_Link.isOpen(); }
