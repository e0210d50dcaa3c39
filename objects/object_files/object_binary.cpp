// The binary form of objects: a cache keyed by format number and class
// signature.
#include <bit>
#include <cstdint>

#include "foundation/system/profiler.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_io.h"
#include "objects/objects_context.h"

namespace {

// Below this format number the reader stops after the first float.
constexpr float kOldestFormat = 4.0f;

float ReadFloat(CObjectFile& file) {
  int32_t bits = 0;
  file.ReadInt32(&bits);  // a short read gives 0 for the missing bytes
  return std::bit_cast<float>(bits);
}

}  // namespace

bool CObject_ReadBin(CObject* object, CObjectFile& file) {
  ProfileScope scope(CObjectsContext::Current().m_Profiler.readBin);
  const CObjectNestingScope nesting(object);
  file.SetBinary();
  if (ObjectLoadHookFunction hook = GetObjectLoadHook()) hook();

  const float format = ReadFloat(file);
  if (format < kOldestFormat) return false;
  CClassInfo* info = object->GetClassInfo();
  const float signature = ReadFloat(file);
  if (format != kObjectBinaryFormat || signature != info->GetSignature()) return false;

  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (IsBinarySaved(property) && !property->ReadBin(object, file)) return false;
  }
  return object->ReadCustomPropBin(file);
}
