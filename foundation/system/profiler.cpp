/*
 * Measures time spent in named sections, with the switch, the clock and the section list held in
 * the current foundation context. ProfileScope or the frame bracket calls Enter and Leave, which
 * must pair up because a depth count decides when time is added. The switch itself changes in
 * Profiler_EndFrame, so it keeps one value through a frame.
 */
#include "foundation/system/profiler.h"

#include "foundation/foundation_context.h"
#include "platform/clock/time.h"


namespace {

// The sections' clock: the performance counter unless Profiler_SetClock
// gave another.
uint64_t SectionClock() {
  uint64_t (*clock)() = CFoundationContext::Current().m_Profiler.clock;
  return clock ? clock() : platform::GetPerformanceCounter();
}

}  // namespace

// ---------------------------------------------------------------------------
// ProfileSection

// A section made while no context exists (a static one, made as the program
// loads) is in no list: it only counts.
ProfileSection::ProfileSection(const char* name) : m_List(nullptr), m_Name(name) {
  if (CFoundationContext* context = CFoundationContext::CurrentIfAny()) {
    m_List = &context->m_Profiler.sections;
    m_List->Register(this);
  }
}

ProfileSection::~ProfileSection() {
  // Uses the list saved at construction, even if another context is current by now; that list must
  // still exist here.
  if (m_List) m_List->Unregister(this);
}

void ProfileSection::Enter() {
  if (!Profiler_IsOn()) return;
  ++m_EnterCount;
  if (m_Depth++ == 0) m_StartTicks = SectionClock();
}

void ProfileSection::Leave() {
  if (m_Depth == 0) return;  // entered while profiling was off
  // Enter at 100, Enter at 120, Leave at 150 and Leave at 180 add 80 ticks once, with two entries
  // counted.
  if (--m_Depth == 0) m_TotalTicks += SectionClock() - m_StartTicks;
}

void ProfileSection::ResetCounts() {
  // Depth and start ticks stay, so a section still entered keeps its pairing.
  m_EnterCount = 0;
  m_TotalTicks = 0;
}

ProfileScope::ProfileScope(ProfileSection& section) {
  if (!Profiler_IsOn()) return;
  m_Section = &section;
  section.Enter();
}

ProfileScope::~ProfileScope() {
  // Follows the choice made at construction, not the present switch, so a scope that entered its
  // section leaves it too.
  if (m_Section) m_Section->Leave();
}

// ---------------------------------------------------------------------------
// ProfileSectionList

const char* ProfileSectionList::GetItemName(uint32_t index) const {
  return index < GetCount() ? m_Sections[index]->GetName() : nullptr;
}

CString& ProfileSectionList::GetItemNameString(CString& out, uint32_t index) const {
  out.AssignText(GetItemName(index));
  return out;
}

void ProfileSectionList::Unregister(const ProfileSection* section) {
  // The test runs before the decrement, so the unsigned index never wraps inside the body; an
  // unregistered section changes nothing.
  for (size_t i = m_Sections.size(); i-- > 0;)
    if (m_Sections[i] == section) {
      m_Sections.erase(m_Sections.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

ProfileSectionList& GetProfileSectionList() { return CFoundationContext::Current().m_Profiler.sections; }

// ---------------------------------------------------------------------------
// Frame bracket

bool Profiler_IsOn() { return CFoundationContext::Current().m_Profiler.on; }

void Profiler_RequestProfiling(bool on) { CFoundationContext::Current().m_Profiler.request = on; }

void Profiler_BeginFrame() {
  auto& profiler = CFoundationContext::Current().m_Profiler;
  if (profiler.on) profiler.everything.Enter();
}

void Profiler_EndFrame() {
  auto& profiler = CFoundationContext::Current().m_Profiler;
  // Leaves before the switch changes: switching off first would skip this call and strand the
  // depth at 1.
  if (profiler.on) profiler.everything.Leave();
  if (profiler.request == profiler.on) return;
  profiler.on = profiler.request;
  if (profiler.on) {
    // A fresh run of measurements starts with the next frame.
    ProfileSectionList& list = GetProfileSectionList();
    for (uint32_t i = 0; i < list.GetCount(); ++i) list.GetSection(i)->ResetCounts();
  }
}

void Profiler_SetClock(uint64_t (*clock)()) { CFoundationContext::Current().m_Profiler.clock = clock; }
