#include "game/game_sound.h"

#include "app/sound/sound_list.h"
#include "foundation/messages/message_stream.h"
#include "game/sprites/drawing/sprite_draw_stream.h"

CStreamHandler& GetPlaySoundStreamHandler() {
  static CFunctionStreamHandler s_Handler("!PlaySoundFromStream", 3, &ReadPlaySoundRecord);
  return s_Handler;
}

bool PlayGameSound(int32_t index) {
  if (index == 0 || index == -1) return false;
  CSoundList& sounds = GetSoundList();
  // Only entries the list holds can be named in the stream; writing any
  // other index would name some other sound on playback.
  CMessageStream* stream = GetDrawStreamRecording();
  if (stream && index > 0 && static_cast<uint32_t>(index) < sounds.GetCount() &&
      stream->BeginMessage(&GetPlaySoundStreamHandler(), 4))
    stream->WriteItemIndex(index, sounds);
  return sounds.PlayByIndex(index);
}

bool PlayGameSoundByName(const char* name) { return PlayGameSound(GetSoundList().SoundReFinding(name)); }

void ReadPlaySoundRecord(CMessageStream& stream) {
  CSoundList& sounds = GetSoundList();
  const int32_t index = stream.ReadItemIndex(sounds);
  if (index >= 0) sounds.PlayByIndex(index);
}
