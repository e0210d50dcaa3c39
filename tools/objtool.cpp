// objtool: checks object text files for data authors.
//
//   objtool normalize [--game GAMEFOLDER] FILE
//
// Loads FILE (a disk path, plain or compressed like the round sets players
// make) the way the game loads a catalog item, without writing it back,
// and prints the text the object writes: the class line, the keys in the
// class's order and spelling, the keys it does not know kept where they
// stood. Compare it with the file to see what the next load by the game
// would rewrite. Every key the game does not read is listed on stderr with
// its file and line, and so is every line the game would not write back (a
// line without "=", text inside an array or the dynamic properties that
// nothing reads, a value it cannot take as written: what the reader notes),
// in file order. The listing takes one pass over the file, however many
// such lines it holds.
//
// Gameplay objects name items of other catalogs (sequences, sounds, style
// sheets, power-ups, rounds); such names resolve only against a game folder:
// GAMEFOLDER when --game gives one, else the game folder FILE lies in (the
// nearest folder above it that holds "Data" with FILE below that "Data").
// The tool enters it, mounts its data as the game does and sets up the sound
// list and every catalog of the game before it reads FILE. A FILE outside
// any game folder is read without catalogs.
//
// Exit code 0 on success (also when keys were not read), 1 for a file that is
// missing, a folder, empty or not a complete object block (with the line
// where the block goes wrong), or whose data the game would stop on (a class
// line naming no class, a name no catalog holds: the engine's report, on one
// line), 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/system.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "platform/host/process.h"
#include "shell/shell_catalogs.h"
#include "tools/tool_contexts.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kUsage[] =
    "usage: objtool normalize [--game GAMEFOLDER] FILE\n"
    "  Prints FILE (an object text file) as the game would write it back, and lists on stderr\n"
    "  every key the game does not read and every line it would not write back, with its line.\n"
    "  Names of catalog items in FILE are resolved\n"
    "  against the catalogs of GAMEFOLDER (the folder that holds \"Data\"), or without --game\n"
    "  of the game folder FILE lies in.\n"
    "Exit code 0 on success, 1 for a missing or damaged file (one line on stderr says why),\n"
    "2 for a wrong command line.\n";

// Every class the program can load from files, registered and sorted as at
// start-up, and the blit types that "Blit Type" values name.
void RegisterEngineClasses() {
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
}

// A fatal data error the engine refused instead of ending the tool: its
// title and text on one line.
int ReportRefused(const char* name, const CRefusedData& refused) {
  std::string text = refused.text.GetText();
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  std::fprintf(stderr, "objtool: %s: %s: %s\n", name, refused.title.GetText(), text.c_str());
  return 1;
}

// The game folder that holds `file` (an absolute path): the nearest folder
// above it with a "Data" folder (any letter case) that the file lies in.
// Empty when there is none.
std::string GameFolderOf(const std::string& file) {
  const std::string resolved = platform::ResolvePath(file);
  std::string folder = platform::FolderOfPath(resolved);
  while (folder.size() > 1) {
    folder.pop_back();  // the "/"
    const std::string data = platform::ResolvePath(folder + "/Data");
    if (platform::IsFolder(data) && resolved.compare(0, data.size() + 1, data + "/") == 0) return folder;
    folder = platform::FolderOfPath(folder);
  }
  return {};
}

int Normalize(const char* name) {
  if (!platform::PathExists(name)) {
    std::fprintf(stderr, "objtool: %s: no such file\n", name);
    return 1;
  }
  if (platform::IsFolder(name)) {
    std::fprintf(stderr, "objtool: %s: a folder, not an object file\n", name);
    return 1;
  }
  // A player's round set is saved as one compressed block; the game reads
  // it, and any other object file, plain when it is not one.
  uint32_t flags = FILE_DISK_ONLY | FILE_READ | FILE_IN_MEMORY;
  {
    CFile probe;
    uint8_t marker = 0;
    if (probe.Open(name, FILE_DISK_ONLY | FILE_READ) && probe.Read(&marker, 1) == 1 &&
        marker == kCompressedBlockMarker)
      flags = FILE_DISK_ONLY | FILE_READ | FILE_COMPRESSED;
  }
  CObjectFile file;
  if (!file.Open(name, flags)) {
    std::fprintf(stderr, "objtool: %s: cannot be read\n", name);
    return 1;
  }
  CurrentReferrerName().AssignText(name);

  // Data the game would stop on stops the tool with one line and code 1.
  ObjectFileReading reading;
  try {
    CRefuseFatalDataErrors refuse;
    reading = ReadObjectFileWithReason(file);
  } catch (const CRefusedData& refused) {
    return ReportRefused(name, refused);
  }
  // Line numbers in one pass over the file, whatever the count of lines.
  for (const LineNotWrittenBack& line : ListLinesNotWrittenBack(file)) {
    if (line.unknownKey) {
      std::fprintf(stderr, "objtool: %s: line %d: key \"%s\" is not a property of %s; the game does not read it\n",
                   name, line.line, line.text.GetText(), line.className.GetText());
    } else {
      std::fprintf(stderr, "objtool: %s: line %d: %s; the game does not write it back\n", name, line.line,
                   line.text.GetText());
    }
  }
  if (!reading.object) {
    std::fprintf(stderr, "objtool: %s: %s\n", name, reading.problem.GetText());
    return 1;
  }
  CObject* object = reading.object.get();

  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = object->WriteTextToMemory(&size);
  if (size && std::fwrite(text.get(), 1, size, stdout) != size) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  const bool game = argc == 5 && std::strcmp(argv[2], "--game") == 0;
  if (const int code = tools::StartTool(argc, argv, game ? 4 : 2, kUsage); code >= 0) return code;
  if (std::strcmp(argv[1], "normalize") != 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  RegisterEngineClasses();
  // The file is named from the folder the tool was started in.
  const char* given = argv[game ? 4 : 2];
  std::string file = platform::ResolvePath(given);
  if (!file.empty() && file[0] != '/') file = platform::CurrentFolder() + "/" + file;
  const std::string gameFolder = game ? std::string(argv[3]) : GameFolderOf(file);
  if (gameFolder.empty()) return Normalize(given);
  if (!tools::EnterGameFolder("objtool", gameFolder.c_str())) return 1;
  tools::MountGameArchives("objtool");
  GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
  SetUpCatalogs();
  const int code = Normalize(file.c_str());
  UnmountZipArchives();
  return code;
}
