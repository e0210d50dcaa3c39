#include "shell/shell_context.h"

#include <new>

#include "foundation/files/listings/folder_file_list.h"
#include "foundation/lists/name_value_list.h"
#include "foundation/messages/message_stream.h"
#include "graphics/graphics_catalogs.h"
#include "shell/demo_recorder.h"
#include "shell/music/music_mixer.h"
#include "shell/settings/ini_section.h"
#include "shell/shell_catalogs.h"
#include "shell/stats/stats.h"

namespace {

// The current context; null until the first is made or asked for.
CShellContext* g_CurrentShellContext = nullptr;

}  // namespace

CShellContext::CShellContext() : m_Texts(kShellTextRows), m_Previous(g_CurrentShellContext) {
  g_CurrentShellContext = this;
}

CShellContext::~CShellContext() {
  // Dropped while this context is still current: the destructors below look
  // their own context up (the mixer forgets itself, the recorder goes idle).
  // The catalogs' items go first: a tutorial or a commercial may still name
  // what the rest holds.
  m_Catalogs.demoClips.reset();
  m_Catalogs.interfaceTextures.reset();
  m_Catalogs.commercials.reset();
  m_Catalogs.tutorials.reset();
  m_Catalogs.moduleInfo.reset();
  delete m_MusicMixer;
  m_MusicMixer = nullptr;
  m_Demo.recorder.reset();
  m_Demo.endOfFrameHandler.reset();
  m_Demo.reInitHandler.reset();
  m_Statistics.stats.reset();
  if (g_CurrentShellContext == this) g_CurrentShellContext = m_Previous;
}

CShellContext& CShellContext::Current() {
  if (!g_CurrentShellContext) {
    // Tools and tests that make no context share this one. It is never
    // dropped: exit handlers and static destructors of lower layers may
    // still reach it, and what it holds watches lists those destructors
    // take down first.
    alignas(CShellContext) static unsigned char s_Default[sizeof(CShellContext)];
    new (s_Default) CShellContext();
  }
  return *g_CurrentShellContext;
}

CShellContext* CShellContext::PeekCurrent() { return g_CurrentShellContext; }
