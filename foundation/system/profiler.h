// Profiler: named sections around the engine's costly operations.
//
// Model
// - A ProfileSection has a constant name and belongs to its layer's context
//   (or is a static object). Its constructor registers it in the current
//   foundation context's ProfileSectionList (a CVirtualArray over the
//   sections in registration order); its destructor takes it out again, so
//   the list never holds a section that is gone.
// - The main loop brackets every pass with Profiler_BeginFrame and
//   Profiler_EndFrame. The built-in section "Everything" covers the whole
//   pass; "Nothing" marks nothing.
// - Profiling is off at start. A change requested with
//   Profiler_RequestProfiling takes effect at the next frame end. While it is
//   off, ProfileScope tests the switch and calls nothing, and Enter, Leave
//   and the frame bracket change nothing that anyone reads.
// - While it is on, a section counts its entries and adds up the time
//   between its outermost Enter and Leave (performance-counter ticks,
//   platform/clock/time.h); nested entries of one section count but are not timed
//   twice. Profiler_SetClock gives the sections another clock in the same
//   units, such as the calling thread's processor time
//   (platform/clock/processor_time.h), for a measurement where the
//   performance counter is the null back-end's fake clock; reading a clock
//   changes nothing the game sees.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/memory/arrays.h"
#include "foundation/lists/virtual_array.h"

class ProfileSection {
 public:
  // Registers the section in the current foundation context's list.
  explicit ProfileSection(const char* name);
  // Leaves the list it was registered in.
  ~ProfileSection();
  ProfileSection(const ProfileSection&) = delete;
  ProfileSection& operator=(const ProfileSection&) = delete;

  void Enter();  // nothing while profiling is off
  void Leave();

  const char* GetName() const { return m_Name; }
  uint32_t GetEnterCount() const { return m_EnterCount; }
  uint64_t GetTotalTicks() const { return m_TotalTicks; }  // performance-counter ticks
  void ResetCounts();

 private:
  class ProfileSectionList* m_List;
  const char* m_Name;
  uint32_t m_EnterCount = 0;
  uint32_t m_Depth = 0;
  uint64_t m_StartTicks = 0;
  uint64_t m_TotalTicks = 0;
};

// Scope guard: enters the section when profiling is on and leaves it at the
// end of the scope.
class ProfileScope {
 public:
  explicit ProfileScope(ProfileSection& section);
  ~ProfileScope();
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  ProfileSection* m_Section = nullptr;
};

// All registered sections, in registration order.
class ProfileSectionList : public CVirtualArray {
 public:
  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_Sections.size()); }

  ProfileSection* GetSection(uint32_t index) const { return index < GetCount() ? m_Sections[index] : nullptr; }
  void Register(ProfileSection* section) { m_Sections.push_back(section); }
  void Unregister(const ProfileSection* section);

 private:
  std::vector<ProfileSection*> m_Sections;
};

// The current foundation context's list.
ProfileSectionList& GetProfileSectionList();

bool Profiler_IsOn();
// Asks for profiling to be switched on or off at the next frame end.
void Profiler_RequestProfiling(bool on);
void Profiler_BeginFrame();
void Profiler_EndFrame();
// The clock the sections time with, in performance-counter units (10 MHz);
// null gives back the performance counter. Set it between frames, with no
// section entered.
void Profiler_SetClock(uint64_t (*clock)());
