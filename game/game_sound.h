// PlayGameSound and PlayGameSoundByName: how game code plays a sound effect,
// so that a recorded demo plays it too; the record "!PlaySoundFromStream".
//
// Model
// - Index 0 and -1 are silence: nothing is played or recorded (0 is the
//   "no sound" of the game's data).
// - While the demo recorder records (GetDrawStreamRecording, sprite draw
//   stream), each play first writes one record: a message for the handler
//   with kind 4, then the sound as an item index of the sound list
//   (WriteItemIndex). Then the sound list plays the sound.
// - Playback reads the item index and plays that sound from the sound list
//   (the reader's own index of the same name). A sound the reader does not
//   have ends the replay through the stream's fatal report, as for every
//   catalogue item.
// - The handler (handler value 3) is registered with the gameplay classes,
//   not by a static initialiser.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

class CMessageStream;
class CStreamHandler;

// Plays the sound list's entry (see the model). Answers the sound list's
// play result; false for 0 and -1.
bool PlayGameSound(int32_t index);
// The entry of that name (retried with the other of ".wav" and ".ogg"),
// then as PlayGameSound. False when the name is not found.
bool PlayGameSoundByName(const char* name);

// The handler "!PlaySoundFromStream", made (and so registered in
// StreamHandlers) on the first call.
CStreamHandler& GetPlaySoundStreamHandler();
// The handler's read: one record body, played.
void ReadPlaySoundRecord(CMessageStream& stream);
