#include "shell/shell_context.h"

#include "foundation/files/listings/folder_file_list.h"
#include "foundation/lists/name_value_list.h"
#include "foundation/messages/message_stream.h"
#include "graphics/graphics_catalogs.h"
#include "shell/demo_recorder.h"
#include "shell/music/music_mixer.h"
#include "shell/settings/ini_section.h"
#include "shell/shell_catalogs.h"
#include "shell/stats/stats.h"

CShellContext::CShellContext() : m_Texts(kShellTextRows) {
  // The statistics' read check, for the keeper's kinds table.
  platform::SetOwnKindReadCheck(platform::OutsideFileKind::kStatistics, &DescribeStatsFileProblem);
}

CShellContext::~CShellContext() {
  platform::SetOwnKindReadCheck(platform::OutsideFileKind::kStatistics, platform::OwnFileReadCheck());
  // The destructors below look their own context up (the mixer forgets itself, the recorder goes idle).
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
}
