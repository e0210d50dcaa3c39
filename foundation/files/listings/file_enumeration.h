// Listing and dating files across the disk and the mounted archives.
//
// Model
//   - EnumerateFiles lists a CFileSpec from the disk first, then from the
//     mounted archive layers, into one receiver. Every report goes through
//     AddFile, so the receiver holds each name once and the first report
//     wins: loose files beat archive members, and members of later layers
//     beat those of earlier ones.
//   - Names are relative to the base folder (disk.h) unless the flags hold
//     FILE_DISK_ONLY; then the spec's folder is walked as given. The archive
//     layers are listed whenever archives are mounted, whatever the flags.
#pragma once

#include <cstdint>

#include "foundation/files/listings/file_name_list.h"
#include "foundation/files/listings/file_spec.h"

// Lists the spec into the receiver; the receiver's count afterwards.
int EnumerateFiles(CFileNameList* receiver, const CFileSpec& spec, uint32_t flags);

// EnumerateFiles into a CFixedFileNameList over the caller's buffers, whose
// names may have slot_size - 1 characters (a longer one is fatal). The
// number of names stored.
int EnumerateFilesToBuffer(const CFileSpec& spec, char* name_buffer, char* size_buffer, int slot_size,
                           int max_count, uint32_t flags);

// True when the name's file was written after the reference's. Each name is
// joined with the base folder unless its own flags hold FILE_DISK_ONLY. The
// disk decides when it answers true (wildcards allowed, see IsAnyFileNewer);
// otherwise, with archives mounted, an archive mounted below the root that
// holds the name compares its own file with the reference.
bool IsNewer(const char* name, uint32_t flags, const char* reference, uint32_t reference_flags);
// IsNewer with flags 0 on both names.
bool IsNewerThan(const char* name, const char* reference);
