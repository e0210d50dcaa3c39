/*
 * Keeps a copy of the editor's function record in the current shell context and calls through it,
 * testing each pointer first, so an absent function does nothing or answers false.
 */
#include "shell/game_application/level_editor_link.h"

#include "shell/shell_context.h"

namespace {

LevelEditorLink& Link() { return CShellContext::Current().m_Application.levelEditorLink; }

}  // namespace

void SetLevelEditorLink(const LevelEditorLink* link) { Link() = link ? *link : LevelEditorLink{}; }

bool IsLevelEditorInstalled() { return Link().open != nullptr; }

void OpenLevelEditorThroughLink() {
  if (Link().open) Link().open();
}

void CloseLevelEditorThroughLink() {
  if (Link().close) Link().close();
}

bool IsLevelEditorOpenThroughLink() { return Link().isOpen && Link().isOpen(); }
