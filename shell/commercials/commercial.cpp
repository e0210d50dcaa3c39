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
  info.AddProperty(new CFloatProperty("Delay Before Text Appears", "Seconds", PROPERTY_FIELD(L, m_Delay), EDIT_EDITABLE,
                                      2.0f, nullptr, 0.0f, kLongestSeconds));
  auto* y =
      new CNamedIntProperty("Y Position", "Pixels from top", PROPERTY_FIELD(L, m_YPosition), EDIT_EDITABLE, kCentered);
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
  m_ElapsedTime = 0.0f;
  const uint32_t count = m_DemoClipArray.GetCount();
  if (count == 0) return false;
  CFolderFileList& clips = GetDemoClipList();
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  // An index the list does not hold (a clip gone since the file was saved)
  // makes an empty path, which does not open.
  if (!recorder.PlayFile(frame, clips.GetPath(static_cast<uint32_t>(m_DemoClipArray[0])).GetText(), 0)) return false;
  for (uint32_t i = 1; i < count; ++i)
    recorder.AppendClip(clips.GetPath(static_cast<uint32_t>(m_DemoClipArray[i])).GetText(), 0);
  return recorder.GetState() == CDemoRecorder::kPlaying;
}

void CCommercial::Tick(float seconds) { ShowDueLines(seconds, nullptr); }

void CCommercial::Tick(float seconds, ScreenMessage& message) { ShowDueLines(seconds, &message); }

void CCommercial::ShowDueLines(float seconds, ScreenMessage* message) {
  const float before = m_ElapsedTime;
  const float after = before + seconds;
  m_ElapsedTime = after;
  float sum = 0.0f;
  for (uint32_t i = 0; i < m_LineArray.GetCount(); ++i) {
    const CCommercialLine* line = m_LineArray[i].Get();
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
// Files that do not read

namespace {

// "<file>: it holds a X, not a CCommercial" when the file's object is of
// another class; empty when it is a commercial or does not read.
CString DescribeOtherKind(const CString& file, uint32_t flags) {
  CObjectFile reader;
  if (!reader.Open(file.GetText(), flags | FILE_READ | FILE_IN_MEMORY)) return CString();
  const ObjectFileReading reading = ReadObjectFileWithReason(reader);
  if (!reading.object || reading.object->IsKindOf(CCommercial::SGetClassInfo())) return CString();
  CString problem;
  problem.Format("%s: it holds a %s, not a %s", file.GetText(), reading.object->GetClassInfo()->GetName(),
                 CCommercial::SGetClassInfo()->GetName());
  return problem;
}

}  // namespace

CString DescribeUnreadableCommercial(CVirtualArrayOf<CCommercial>& catalog, uint32_t index) {
  if (index >= catalog.GetCount()) return CString();
  CString file;
  catalog.GetItemFilePath(index, file);
  // Through the gate's checks first: a folder, a pipe or a file over the
  // size limit is named without a byte of it read.
  const uint32_t flags = static_cast<uint32_t>(catalog.GetOpenFlags());
  CString problem = DescribeOutsideFileProblem(file.GetText(), flags, OutsideFileKind::kCommercial);
  if (!problem.IsEmpty()) return CString(file).AppendText(": ").Append(problem);
  // What would end the game while the catalog loads it only names it; the
  // reader's own report goes to the error output.
  CString report;
  ReadRefusingFatalErrors(
      [&] {
        problem = DescribeObjectFileProblem(file.GetText(), flags);
        // A file that reads must hold a commercial: the catalog would end
        // the game on anything else.
        if (problem.IsEmpty()) problem = DescribeOtherKind(file, flags);
        return true;
      },
      &report);
  if (report.IsEmpty()) return problem;
  report.ReplaceAll("\r", CString(" "));
  report.ReplaceAll("\n", CString(" "));
  std::fprintf(stderr, "%s: %s\n", file.GetText(), report.GetText());
  problem = file;
  problem.AppendText(": holds something this game does not know or cannot use (the details are on the error output)");
  return problem;
}

// ---------------------------------------------------------------------------
// The clip list and the catalog

CFolderFileList& GetDemoClipList() {
  auto& list = CShellContext::Current().m_Catalogs.demoClips;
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
