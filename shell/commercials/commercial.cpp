/*
 * Plays a commercial: a chain of recorded demo clips with lines of text shown at set moments.
 * PlayClips resets the clock and hands the clips to the demo recorder; each Tick then moves the
 * clock on and shows the lines that fall due. Clips are held as indices into one shared list,
 * which LoadCommercials fills before it sets up the catalog. The catalog reads commercials from
 * files and keeps the reason for a failed load until TakeLoadProblem collects it.
 */
#include "shell/commercials/commercial.h"

#include <cstdio>

#include <memory>

#include "foundation/files/listings/file_spec.h"
#include "foundation/files/listings/folder_file_list.h"
#include "foundation/files/outside_file.h"
#include "graphics/overlays/screen_message.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "shell/demo_recorder.h"
#include "shell/shell_context.h"

namespace {

// Where the clips are looked for, and their kind.
constexpr const char kClipFolder[] = "Resources/";
constexpr const char kClipKind[] = "Demo";

// Nearly 28 hours; it bounds both a line's delay and its duration.
constexpr float kLongestSeconds = 99999.0f;

}  // namespace

// ---------------------------------------------------------------------------
// CCommercialLine

// The records name no base: their files hold only their own values.
CClassInfo* CCommercialLine::SGetClassInfo() {
  return classinfo_detail::Resolve<CCommercialLine>(&CCommercialLine::SGetClassInfo, "CCommercialLine", 1.0f, nullptr,
                                                    false, true);
}
CClassInfo* CCommercialLine::GetClassInfo() const { return CCommercialLine::SGetClassInfo(); }

void CCommercialLine::DeclareProperties(CClassInfo& info) {
  using L = CCommercialLine;
  info.AddProperty(new CLocalizableStringProperty("Text", PROPERTY_FIELD(L, m_Text), EDIT_EDITABLE));
  // Counts from the moment the previous line fell due, not from the start of the commercial,
  // because ShowDueLines adds the delays up.
  info.AddProperty(new CFloatProperty("Delay Before Text Appears", "Seconds", PROPERTY_FIELD(L, m_Delay), EDIT_EDITABLE,
                                      2.0f, nullptr, 0.0f, kLongestSeconds));
  auto* y =
      new CNamedIntProperty("Y Position", "Pixels from top", PROPERTY_FIELD(L, m_YPosition), EDIT_EDITABLE, kCentered);
  // kCentered is a marker, not a pixel row, so the editor gets a name for it.
  y->AddNamedValue(kCentered, "Center");
  info.AddProperty(y);
  info.AddProperty(new CFloatProperty("Duration", "Seconds", PROPERTY_FIELD(L, m_Duration), EDIT_EDITABLE, 4.0f,
                                      nullptr, 0.0f, kLongestSeconds));
}

// ---------------------------------------------------------------------------
// CCommercial

CClassInfo* CCommercial::SGetClassInfo() {
  return classinfo_detail::Resolve<CCommercial>(&CCommercial::SGetClassInfo, "CCommercial", 1.0f, nullptr, false,
                                                true);
}
CClassInfo* CCommercial::GetClassInfo() const { return CCommercial::SGetClassInfo(); }

void CCommercial::DeclareProperties(CClassInfo& info) {
  // Elements are int32_t indices into the list GetDemoClipList returns, so they mean something
  // only against that list.
  info.AddProperty(new CArrayProperty(
      "Demo Clips/Demo Clips", PROPERTY_ARRAY_FIELDS(CCommercial, m_DemoClipArray),
      PROPERTY_FIELD(CCommercial, m_DemoClipArray), "m_DemoClipArray", false,
      new CItemReferenceProperty("Demo Clip", 0, sizeof(int32_t), GetDemoClipList, EDIT_EDITABLE), EDIT_EDITABLE));
  info.AddProperty(new CArrayProperty(
      "Lines/Lines", PROPERTY_ARRAY_FIELDS(CCommercial, m_LineArray), PROPERTY_FIELD(CCommercial, m_LineArray),
      "m_LineArray", false,
      new CObjectPointerProperty("Line", 0, sizeof(COwnedObjectBase), CCommercialLine::SGetClassInfo(), EDIT_EDITABLE,
                                 CCommercialLine::SGetClassInfo()),
      EDIT_EDITABLE));
}

bool CCommercial::PlayClips(CFrameInterface* frame) {
  // Reset before the clip check, so the lines are timed afresh even when there is nothing to play.
  m_ElapsedTime = 0.0f;
  const uint32_t count = m_DemoClipArray.GetCount();
  if (count == 0) return false;
  CFolderFileList& clips = GetDemoClipList();
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  // An index the list does not hold (a clip gone since the file was saved)
  // makes an empty path, which does not open.
  if (!recorder.PlayFile(frame, clips.GetPath(static_cast<uint32_t>(m_DemoClipArray[0])).GetText(), 0)) return false;
  // The first clip decides whether playback starts; the others are queued behind it. Their own
  // results are not looked at here: the recorder's state afterwards gives the answer.
  for (uint32_t i = 1; i < count; ++i)
    recorder.AppendClip(clips.GetPath(static_cast<uint32_t>(m_DemoClipArray[i])).GetText(), 0);
  return recorder.GetState() == CDemoRecorder::kPlaying;
}

void CCommercial::Tick(float seconds) { ShowDueLines(seconds, nullptr); }

void CCommercial::Tick(float seconds, ScreenMessage& message) { ShowDueLines(seconds, &message); }

// A line is due when the running sum of delays lies in the step from before up to, but not
// including, after. With delays 2 and 3 the moments are 2 and 5: a step from 1.5 to 2.5 shows the
// first line. A step ending exactly at 2 leaves it to the next one, so no line is shown twice or
// missed. A zero step shows nothing, and lines due in the same step are shown in array order.
void CCommercial::ShowDueLines(float seconds, ScreenMessage* message) {
  const float before = m_ElapsedTime;
  const float after = before + seconds;
  m_ElapsedTime = after;
  float sum = 0.0f;
  for (uint32_t i = 0; i < m_LineArray.GetCount(); ++i) {
    const CCommercialLine* line = m_LineArray[i].Get();
    // An empty slot adds no delay, so the lines after it keep their timing.
    if (!line) continue;
    sum += line->m_Delay;
    if (!(before <= sum && sum < after)) continue;
    // The game's screen message is fetched only when a line falls due: it
    // takes the "Big White" font from the catalog.
    ScreenMessage& shown = message ? *message : GetScreenMessage();
    shown.Show(line->m_Text.translation, line->m_Duration, line->m_YPosition);
  }
}

// ---------------------------------------------------------------------------
// The catalog

CObject* CCommercialCatalog::LoadItemFromFile(const char* folder, const char* fileName, CObject** out) {
  // Cleared first, so a problem from an earlier file cannot be taken for this one's.
  m_LoadProblem.Empty();
  const CString path = GetFileToLoad(folder, fileName);
  const uint32_t flags = static_cast<uint32_t>(GetOpenFlags());
  // Written back, as every catalog item of the game's data folder is, when
  // it reads.
  OutsideObjectReading reading =
      ReadOutsideObjectFile(path.GetText(), flags, OutsideFileKind::kCommercial, CCommercial::SGetClassInfo(), true);
  if (reading.object) {
    // The same object as the return value, not a second one: the caller takes ownership once. On
    // failure out is not written.
    if (out) *out = reading.object.get();
    return reading.object.release();
  }
  // No object and no problem text gives a plain null, with m_LoadProblem left empty.
  if (reading.problem.IsEmpty()) return nullptr;
  m_LoadProblem = path;
  m_LoadProblem.AppendText(": ");
  if (reading.report.IsEmpty()) {
    m_LoadProblem.Append(reading.problem);
    return nullptr;
  }
  // What would end the game in a data file only names it here; the
  // reader's own report goes to the error output.
  reading.report.ReplaceAll("\r", CString(" "));
  // Line breaks become spaces so that the report stays on one line of the error output; a CR LF
  // pair leaves two.
  reading.report.ReplaceAll("\n", CString(" "));
  std::fprintf(stderr, "%s: %s\n", path.GetText(), reading.report.GetText());
  m_LoadProblem.AppendText(
      "holds something this game does not know or cannot use (the details are on the error output)");
  return nullptr;
}

// Taking the text also clears it, so each problem is handed out once; an empty string means there
// is none.
CString CCommercialCatalog::TakeLoadProblem() {
  CString problem = m_LoadProblem;
  m_LoadProblem.Empty();
  return problem;
}

// ---------------------------------------------------------------------------
// The clip list and the catalog

CFolderFileList& GetDemoClipList() {
  auto& list = CShellContext::Current().m_Catalogs.demoClips;
  // Made on first use and owned by the shell context, so a current CShellContext is needed. Until
  // LoadCommercials fills it, the list is new and unfilled.
  if (!list) list = std::make_unique<CFolderFileList>();
  return *list;
}

void LoadCommercials(CVirtualArrayOf<CCommercial>& catalog) {
  CFileSpec spec;
  spec.Set(kClipFolder, kClipKind);
  spec.m_recursionMode = CFileSpec::kWalkSkipDash;
  GetDemoClipList().Fill(spec, CFolderFileList::kAsFound, nullptr, 0);
  catalog.Setup("Commercial", "Resources", 0);
}

void RegisterCommercialClasses() {
  RegisterClassInfo(&CCommercialLine::SGetClassInfo);
  RegisterClassInfo(&CCommercial::SGetClassInfo);
}
