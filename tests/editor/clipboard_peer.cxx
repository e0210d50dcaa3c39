// One running copy of the program as the clipboard test under a virtual X
// display needs it (clipboard_under_xvfb.sh starts two): the editor's
// classes, the SDL back-end and the object clipboard, without the game.
//
//   clipboard_peer copy-object EXPECTED READY STOP
//       Copies the fixture object, writes its text form to EXPECTED, makes
//       READY, then serves the clipboard until STOP exists (30 s at most).
//   clipboard_peer copy-text TEXT READY STOP
//       Copies TEXT wrapped in an object (it goes as plain text).
//   clipboard_peer copy-object-text FILE READY STOP
//       Puts FILE's bytes on the clipboard as object text, as another copy
//       of the program would publish them.
//   clipboard_peer paste-object EXPECTED
//       The pasted object must be the fixture class with EXPECTED's text.
//   clipboard_peer paste-text TEXT
//       The clipboard holds TEXT: no object without accept text, the
//       wrapped TEXT with it.
//   clipboard_peer paste-nothing
//       Neither an object nor text is pasted, and no class is reported.
//   clipboard_peer copy-bricks EXPECTED READY STOP
//       Copies a selection of two bricks (a name, a position, spawning off,
//       a plug-in with a brick reference), writes its text form to
//       EXPECTED.
//   clipboard_peer paste-bricks EXPECTED
//       The pasted selection holds bricks equal to the copied ones.
// Exit code 0 when the check holds, 1 when it does not, 2 without video.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "bricks/moving/brick_plug_in_movement.h"
#include "bricks/scripts/script_position.h"
#include "bricks/simple/brick_normal.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/level_editor/selected_bricks.h"
#include "foundation/system/clipboard.h"
#include "platform/desktop/window.h"
#include "platform/platform.h"
#include "tests/editor/support/fixture_thing.h"
#include "tools/tool_contexts.h"

namespace {

std::string TextForm(CObject& object) {
  uint32_t size = 0;
  auto text = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(text.get()), size);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

void Touch(const std::string& path) { std::ofstream(path) << "ready\n"; }

// Answers the other program's requests for the clipboard (they arrive as
// events of this one) until the stop file appears. The script makes it when
// the paste is done, however long the pasting program took to start (on a
// loaded machine, tens of seconds); the ten minutes only end a copy whose
// script was killed.
void Serve(const std::string& stop) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!Exists(stop) && std::chrono::steady_clock::now() < end) {
    platform::Event event;
    while (platform::PollEvent(event)) {}
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Two bricks as the editor would copy them: the selection owns them here.
void MakeBricks(CSelectedBricks& selection) {
  for (int i = 0; i < 2; ++i) {
    auto* brick = new CBrickNormal();
    brick->ResetToDefaults();
    brick->m_Position = Vector2F{40.0f * static_cast<float>(i) + 12.5f, 96.0f};
    selection.Append(brick);
  }
  CBrickBase* first = selection.Get(0);
  first->m_BrickName.AssignText("Gate#7");
  first->m_SpawnedByBrickLayer = 0;
  auto* mover = new CBrickPlugInMoveToPoint();
  auto* end = new CScriptPositionNamedObject();
  end->m_Target.m_Name.AssignText("Keyhole");
  mover->m_EndPoint.Reset(end);
  first->GetPlugIns().AddPlugIn(mover);
}

int Check(bool holds, const std::string& what) {
  std::printf("%s: %s\n", holds ? "ok" : "FAILED", what.c_str());
  return holds ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  if (argc < 2) return 2;
  if (!platform::Startup() || !platform::InitVideo()) {
    std::fprintf(stderr, "no video for the clipboard\n");
    return 2;
  }
  RegisterEditTestClasses();
  CObjectClipboard& clipboard = CObjectClipboard::GetInstance();
  const std::string mode = argv[1];

  if (mode == "copy-object" && argc == 5) {
    CEditTestThing thing;
    thing.ResetToDefaults();
    thing.m_Title.AssignText("Copied\nacross programs");
    thing.m_Count = 150;
    thing.m_Where = SIntPoint{-4, 9};
    thing.m_Tint.SetRGBA(250, 128, 1, 77);
    thing.m_Inner.m_Tag.AssignText("inner");
    clipboard.Copy(&thing);
    std::ofstream(argv[2], std::ios::binary) << TextForm(thing);
    Touch(argv[3]);
    Serve(argv[4]);
    return 0;
  }
  if (mode == "copy-text" && argc == 5) {
    CStringWrappedInAnObject text{CString(argv[2])};
    clipboard.Copy(&text);
    Touch(argv[3]);
    Serve(argv[4]);
    return 0;
  }
  if (mode == "copy-object-text" && argc == 5) {
    const std::string bytes = ReadAll(argv[2]);
    GetClipboard().SetData("CObject", bytes.data(), static_cast<uint32_t>(bytes.size()));
    Touch(argv[3]);
    Serve(argv[4]);
    return 0;
  }
  if (mode == "paste-object" && argc == 3) {
    const std::string expected = ReadAll(argv[2]);
    if (clipboard.GetContentClass() != CEditTestThing::SGetClassInfo())
      return Check(false, "the clipboard holds the fixture class");
    std::unique_ptr<CObject> pasted(clipboard.Paste(false));
    if (!pasted) return Check(false, "an object is pasted");
    return Check(TextForm(*pasted) == expected, "the pasted object equals the copied one");
  }
  if (mode == "paste-text" && argc == 3) {
    if (clipboard.GetContentClass() != nullptr) return Check(false, "text holds no object class");
    std::unique_ptr<CObject> refused(clipboard.Paste(false));
    if (refused) return Check(false, "text is no object without accept text");
    std::unique_ptr<CObject> pasted(clipboard.Paste(true));
    auto* text = dynamic_cast<CStringWrappedInAnObject*>(pasted.get());
    return Check(text != nullptr && std::string(text->GetString().GetText()) == argv[2],
                 "accepted text comes wrapped, whole");
  }
  if (mode == "copy-bricks" && argc == 5) {
    CSelectedBricks selection;
    MakeBricks(selection);
    clipboard.Copy(&selection);
    std::ofstream(argv[2], std::ios::binary) << TextForm(selection);
    Touch(argv[3]);
    Serve(argv[4]);
    return 0;
  }
  if (mode == "paste-bricks" && argc == 3) {
    if (!clipboard.HoldsClass(CSelectedBricks::SGetClassInfo()))
      return Check(false, "the clipboard holds a selection of bricks");
    std::unique_ptr<CObject> pasted(clipboard.Paste(false));
    auto* selection = dynamic_cast<CSelectedBricks*>(pasted.get());
    if (!selection || selection->GetCount() != 2) return Check(false, "two bricks are pasted");
    CSelectedBricks expected;
    MakeBricks(expected);
    for (uint32_t i = 0; i < 2; ++i) {
      CBrickBase* brick = selection->Get(i);
      if (!brick || brick->GetClassInfo() != expected.Get(i)->GetClassInfo() || !brick->IsEqual(*expected.Get(i)))
        return Check(false, "pasted brick " + std::to_string(i) + " equals the copied one");
    }
    return Check(TextForm(*selection) == ReadAll(argv[2]), "the pasted selection writes as the copied one");
  }
  if (mode == "paste-nothing" && argc == 2) {
    std::unique_ptr<CObject> pasted(clipboard.Paste(true));
    return Check(pasted == nullptr && clipboard.GetContentClass() == nullptr, "nothing is pasted");
  }
  std::fprintf(stderr, "unknown mode or arguments\n");
  return 2;
}
