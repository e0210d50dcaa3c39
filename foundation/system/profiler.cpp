#include "foundation/system/profiler.h"

#include "platform/clock/time.h"

namespace {

// The switch and the change requested for the next frame end.
bool g_ProfilingOn = false;
bool g_ProfilingRequest = false;

}  // namespace

// Registered here so they come first whenever this file's initialisers run
// before the others'; nothing depends on that order.
static ProfileSection g_SectionEverything("Everything");
static ProfileSection g_SectionNothing("Nothing");

// ---------------------------------------------------------------------------
// ProfileSection

ProfileSection::ProfileSection(const char* name) : m_Name(name) { GetProfileSectionList().Register(this); }

ProfileSection::~ProfileSection() { GetProfileSectionList().Unregister(this); }

void ProfileSection::Enter() {
  if (!g_ProfilingOn) return;
  ++m_EnterCount;
  if (m_Depth++ == 0) m_StartTicks = platform::GetPerformanceCounter();
}

void ProfileSection::Leave() {
  if (m_Depth == 0) return;  // entered while profiling was off
  if (--m_Depth == 0) m_TotalTicks += platform::GetPerformanceCounter() - m_StartTicks;
}

void ProfileSection::ResetCounts() {
  m_EnterCount = 0;
  m_TotalTicks = 0;
}

ProfileScope::ProfileScope(ProfileSection& section) {
  if (!g_ProfilingOn) return;
  m_Section = &section;
  section.Enter();
}

ProfileScope::~ProfileScope() {
  if (m_Section) m_Section->Leave();
}

// ---------------------------------------------------------------------------
// ProfileSectionList

void ProfileSectionList::Unregister(ProfileSection* section) {
  CDynamicArray<ProfileSection*> kept;
  for (uint32_t i = 0; i < m_Sections.GetCount(); ++i)
    if (m_Sections[i] != section) kept.Add(m_Sections[i]);
  m_Sections.RemoveAll();
  for (uint32_t i = 0; i < kept.GetCount(); ++i) m_Sections.Add(kept[i]);
}

const char* ProfileSectionList::GetItemName(uint32_t index) const {
  return index < GetCount() ? m_Sections[index]->GetName() : nullptr;
}

CString& ProfileSectionList::GetItemNameString(CString& out, uint32_t index) const {
  out.AssignText(GetItemName(index));
  return out;
}

ProfileSectionList& GetProfileSectionList() {
  static ProfileSectionList s_List;
  return s_List;
}

// ---------------------------------------------------------------------------
// Frame bracket

bool Profiler_IsOn() { return g_ProfilingOn; }

void Profiler_RequestProfiling(bool on) { g_ProfilingRequest = on; }

void Profiler_BeginFrame() {
  if (g_ProfilingOn) g_SectionEverything.Enter();
}

void Profiler_EndFrame() {
  if (g_ProfilingOn) g_SectionEverything.Leave();
  if (g_ProfilingRequest == g_ProfilingOn) return;
  g_ProfilingOn = g_ProfilingRequest;
  if (g_ProfilingOn) {
    // A fresh run of measurements starts with the next frame.
    ProfileSectionList& list = GetProfileSectionList();
    for (uint32_t i = 0; i < list.GetCount(); ++i) list.GetSection(i)->ResetCounts();
  }
}
