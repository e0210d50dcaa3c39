// CFoundationContext: the state of the foundation layer, one owner for it.
//
// Model
// - The context owns the profiler (the section list, the on switch and its
//   pending change, the layer's own sections), the layer's localized texts,
//   the translation table and its token-check switch, the fatal-report
//   state (refusing scopes, the last refused report, the current referrer
//   name), the stored command line, the settings file name and the files
//   whose failed write was already said, the loading-message printer, the
//   clipboard, the random generators (the effects', the game's and the
//   shared one), the base folder and the archive seams, the zip archive
//   tree, and what the start has read of the player's folder.
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h): current from the start of its construction
//   to the end of its destruction, so its members may use the layer's
//   accessors. The program makes one after the platform's context and
//   before the objects context; a test may make a fresh one over it.
// - The list of literals (CLocalizationTable::GetLiterals) stays one static
//   list: literals of every layer register in it while their contexts are
//   made, and static literals of tools before any context exists.
// - The message type names stay one process-wide list: every layer's message
//   classes keep the id of their type once asked, so the ids must not change
//   while the process runs.
// - The small-block allocator keeps its own process-wide state (per-thread
//   caches, the chunk list): every thread allocates through it, also while
//   no context exists.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/clipboard.h"
#include "foundation/system/loading_messages.h"
#include "foundation/system/profiler.h"
#include "foundation/system/random.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "foundation/text/string.h"
#include "platform/layer_context.h"

struct FilesReadAheadState;  // foundation/files/read_ahead.cpp

class CFoundationContext : public CLayerContext<CFoundationContext> {
 public:
  static constexpr char kLayerName[] = "foundation";

  // ---- Profiler ----
  struct Profiler {
    ProfileSectionList sections;  // GetProfileSectionList()
    bool on = false;              // Profiler_IsOn()
    bool request = false;         // the change asked for the next frame end
    uint64_t (*clock)() = nullptr;  // Profiler_SetClock; null: the performance counter
    ProfileSection everything{"Everything"};
    ProfileSection nothing{"Nothing"};
    ProfileSection allocateDString{"AllocateDString"};
    ProfileSection find{"VirtualArray_Find"};
    ProfileSection findFailing{"VirtualArray_FindFailing"};
    ProfileSection findSpecial1{"VirtualArray_FindSpecial1"};
    ProfileSection findSpecial2{"VirtualArray_FindSpecial2"};
    ProfileSection enumerate{"EnumerateFiles"};
    ProfileSection enumerateDisk{"EnumerateFilesNormal"};
    ProfileSection enumerateZip{"EnumerateFilesZip"};
    ProfileSection isNewer{"IsNewer"};
    ProfileSection open{"CFile_Open"};
    ProfileSection preEnumerated{"OpenFromPreEnumeratedZipArchiveTree"};
    ProfileSection diskFirst{"OpenFileTryFOpenFirst"};
    ProfileSection archiveTree{"OpenFromZipArchiveTree"};
    ProfileSection neverFound{"OpenNeverFound"};
    ProfileSection fopen{"fopen"};
    ProfileSection read{"File_Read"};
    ProfileSection contents{"FileContentsLoading"};
  } m_Profiler;

  // ---- Texts ----
  struct Texts {
    CLocalizedString build{"Build", "As in \"Qor Demo Version 1.0 BUILD 345\""};
    CLocalizedString cannotOpen{
        "\"%s\" could not be opened: the desktop's program for opening documents (xdg-open) is missing or failed.",
        "Message box when the desktop cannot open a document such as the user manual"};
    CLocalizedString hoursMinutesSeparator{":", "Hours:Minutes separator"};
    CLocalizedString minutesSecondsSeparator{":", "Minutes:Seconds separator"};
    CLocalizedString settingsNotSavedCaption{"Settings", "Caption of the box that says settings could not be saved"};
    CLocalizedString settingsNotSavedText{
        "The settings could not be saved to \"%s\". The file keeps what it had before.",
        "Message box when a settings file cannot be written (shown once per file and run)"};
    CLocalizedString settingsNotSavedReasonText{
        "The settings could not be saved to \"%s\": %r. The file keeps what it had before.",
        "Message box when a settings file cannot be written; %r is the system's reason"};
    CLocalizedString settingsNotReadText{
        "The settings file \"%s\" is not read: %r, and it could not be moved aside (%w), so it is left as it is. "
        "The settings you change are kept while the game runs, and saved at the first change after it is moved away "
        "or put right.",
        "Message box when a settings file is too large or no file and could not be moved aside (shown once per file "
        "and run); %r says why, %w why it could not be moved"};
    CLocalizedString settingsReadOnlyKeptAsideText{
        "The settings file \"%s\" is a link to a file that is read-only, which the game does not save over. It is "
        "kept as \"%a\", and the settings are saved to \"%s\".",
        "Message box when a settings file was a link to a read-only file and was moved aside before a save; %a is "
        "the name it is kept under"};
    CLocalizedString settingsMovedAsideText{
        "The settings file \"%s\" could not be read: %r. It is kept as \"%a\", and the settings are saved to "
        "\"%s\".",
        "Message box when a settings file that did not read was moved aside before a save; %r says why, %a is the "
        "name it is kept under"};
  } m_Texts;

  // ---- Localization ----
  struct Localization {
    CLocalizationTable table;  // GetLocalizationTable()
    bool tokenCheck = true;    // CLocalizationTable::IsTokenCheckEnabled()
  } m_Localization;

  // ---- System ----
  struct System {
    int refusingScopes = 0;                // open CRefuseFatalDataErrors scopes
    CRefusedData lastRefused;              // the last report made inside one
    CString referrerName{"Program.EXE"};   // CurrentReferrerName()
    std::string commandLine;               // GetCommandLineString()
    CString settingsFile{".\\Config.INI"};  // GetSettingsFile()
    const CString settingsSection{"Options"};  // GetSettingsSection()
    std::set<std::string> settingsWriteSaid;  // files whose failed write was said in a box
    CLoadingMessages::Printer loadingPrinter = nullptr;
    bool loadingMessages = true;
    CClipboard clipboard;  // GetClipboard()
    CRandom randomA;       // RandomGeneratorA(), the effects generator
    CRandom randomB;       // RandomGeneratorB(), the game's generator
    CRandom random;        // GetRandom()
    const CString emptyText;  // the answer of lookups that find nothing
  } m_System;

  // ---- Files ----
  struct Files {
    std::string baseFolder{"."};  // GetBaseFolder()
    ArchiveHooks archiveHooks;
    bool haveArchiveHooks = false;
    ArchiveStreamHooks archiveStreams;
    CString archivePath;        // the archive seam's answer, kept until the next call
    CZipArchiveTree* activeTree = nullptr;  // the tree in the seams once GetZipArchiveTree was asked
    CZipArchiveTree zipTree;                // GetZipArchiveTree()
    // The loads running now that give way to the installed files
    // (LoadGivingWayToInstalled), innermost last: the player's files each
    // has met.
    std::vector<PlayersFilesLoad*> loads;
    std::set<std::string> passedOverTold;  // player's copies already told (lower case)
    std::vector<CString> passedOverUnshown;   // their reasons, not yet on the screen
    std::vector<CString> leftOutThisStartUnshown;  // good ones left out for the start's budget, the same
    bool starting = false;        // from BeginPlayersFolderStart to EndPlayersFolderStart
    int64_t startRead = 0;        // bytes read of the player's folder while starting
    std::shared_ptr<FilesReadAheadState> readAhead;  // read_ahead.h, made on first use
  } m_Files;
};
