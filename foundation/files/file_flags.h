// Open flags of the file object, shared by every layer that opens, lists or
// saves files.
//
// The bit values are part of the engine's interface: object files, catalogs
// and class save flags store them as plain numbers, and callers often pass
// them as numbers. 0x80 and 0x400 are passed by some callers and by the
// archives for their own files; they have no name and change nothing.
#pragma once

#include <cstdint>

// Create or replace; for an archive member, rewrite it in place or append it.
constexpr uint32_t FILE_CREATE = 0x1;
constexpr uint32_t FILE_WRITE = 0x2;
constexpr uint32_t FILE_READ = 0x4;
// An archive entry stream opens its own handle on the archive file.
constexpr uint32_t FILE_OWN_HANDLE = 0x10;
// The disk only: the name is used unchanged, without the base folder, and the
// archives are not searched.
constexpr uint32_t FILE_DISK_ONLY = 0x20;
// The mounted archives only: the disk is never tried.
constexpr uint32_t FILE_ARCHIVES_ONLY = 0x40;
// A file to be created whose folder is missing gets its folders made.
constexpr uint32_t FILE_CREATE_FOLDERS = 0x100;
// The whole file is read into memory when it opens.
constexpr uint32_t FILE_IN_MEMORY = 0x200;
// The whole file is one zlib-compressed block.
constexpr uint32_t FILE_COMPRESSED = 0x800;
// With FILE_WRITE: the disk file's read-only attribute is cleared first.
constexpr uint32_t FILE_CLEAR_READ_ONLY = 0x1000;
// With FILE_WRITE: the disk file is opened for appending.
constexpr uint32_t FILE_APPEND = 0x2000;
// Archive members are taken only when an enumeration has reported them.
constexpr uint32_t FILE_PRE_ENUMERATED = 0x8000;
