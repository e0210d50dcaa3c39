// Cache records: what a cache was made from, by content.
//
// The loaders judge a cache by file times: a source newer than its cache,
// or a ".Frame"/strip copy whose time differs from the cache's, makes it
// out of date. Times do not survive every way a game folder travels (a
// copy, an archive, a package may give every file a time of its own), so
// a record lies beside each cache: the cache's
// own size and CRC-32, then those of every file it was made from (source
// image or images, side file or Properties.txt, ".Frame" or strip copy, the
// palette stamp at 8 bits). When the times say a cache is out of date (or
// cannot tell), a record whose every entry still matches the bytes on disk
// keeps it current: the cache and its sources are the ones the build left
// together.
// A changed source, an added or removed image, or a cache the game wrote
// itself since (its bytes differ from the record's) fails the match, and
// the time rules stand. Without a record nothing changes.
//
// File: "<cache>.made-from", text, the first line kCacheRecordHeader, then
// one line per file, "<crc32 hex> <size> <name>", the cache first. Names are
// the loaders' (relative to the base folder); files that do not exist are
// not listed, so a file that appears or goes makes the record fail.
//
// The data build (make-caches, SetCacheRecordsWritten(true)) writes a
// record after every load. The game writes one when it made a cache for
// good: a frame body given its ".Frame" copy's time (or built without
// compression), a compiled sequence after its build, and a ".Frame" copy
// it made of a player's files or in the player's folder (its record lists
// the source image and the side file): a body is rebuilt from such a copy
// only while that record holds. A source whose time
// is the cache's own (written within one tick of the file system's clock)
// leaves the decision to the record as well. A cache of which anything is
// found in the player's folder, the cache itself (the game made it there)
// or one of its sources (a player's copy laid over an installed file,
// which a copy keeping its time may give any time at all), is current only
// by its record, whatever the times say (IsCacheOfPlayersFilesNotAsRecorded):
// otherwise the times stand, and nothing is read to decide. A record of
// the player's folder is one of the game's caches
// (foundation/files/outside_file.h).
//
// Threads: main thread only (the switch is a process-wide value).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char kCacheRecordHeader[] = "Caskwel cache record 1";
inline constexpr const char kCacheRecordExtension[] = ".made-from";

void SetCacheRecordsWritten(bool on);
bool AreCacheRecordsWritten();

// "<cache>.made-from".
std::string GetCacheRecordName(const char* cache);

// Writes the record of `cache` made from `inputs` (names that do not exist
// are left out); false when the cache does not exist or the record cannot
// be written.
bool WriteCacheRecord(const char* cache, const std::vector<std::string>& inputs);

// True when the record of `cache` exists and lists exactly the cache and the
// existing ones of `inputs`, in that order, with their present sizes and
// CRC-32s. Reads the cache and every input whole.
bool CacheRecordHolds(const char* cache, const std::vector<std::string>& inputs);

// True when the cache or one of `inputs` (looked up with `flags`) is found
// in the player's folder.
bool IsCacheOfPlayersFiles(const char* cache, const std::vector<std::string>& inputs, uint32_t flags = 0);
// True when the cache or one of the files `inputs` lists (looked up with
// `flags`) is found in the player's folder and the record does not hold
// for the files found there now: the cache is out of date whatever the
// times say, and the thing is built from its sources. False, reading
// nothing, when every one of them is the package's (or none is there);
// without a player's folder `inputs` is not even called.
bool IsCacheOfPlayersFilesNotAsRecorded(const char* cache, const std::function<std::vector<std::string>()>& inputs,
                                        uint32_t flags = 0);
