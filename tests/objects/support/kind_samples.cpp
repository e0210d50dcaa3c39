/*
 * Supplies sample classes with numeric, text, point and binary fields, and helpers that move one
 * field at a time through files and streams held in memory. The write helpers open an empty memory
 * file, let the descriptor write to it and return the raw bytes; the read helpers fill such a file
 * and hand it to the descriptor. Tests compare against the names and defaults declared here, so
 * changing one changes what they expect.
 */
#include "tests/objects/support/kind_samples.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/files/streams/file_stream.h"
#include "objects/classes/class_registry.h"

IMPLEMENT_CLASS_INFO(CNumberSample, CObject, 1.0f)
void CNumberSample::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Plain", PROPERTY_FIELD(CNumberSample, m_Plain), EDIT_EDITABLE, 7));
  info.AddProperty(
      new CIntProperty("Numbers/Bounded", "Pixels", PROPERTY_FIELD(CNumberSample, m_Bounded), EDIT_EDITABLE, 5,
                       nullptr, 0, 200));
  // The only numeric field here with a setter; SetterOf turns the member function into the
  // callback that the descriptor takes.
  info.AddProperty(new CIntProperty("Speed", PROPERTY_FIELD(CNumberSample, m_Speed), EDIT_EDITABLE, 1,
                                    SetterOf<&CNumberSample::SetSpeed>, 0, 10));
  auto* lives = new CNamedIntProperty("Lives", PROPERTY_FIELD(CNumberSample, m_Lives), EDIT_EDITABLE, 3, nullptr, 0,
                                      10);
  // The named value 0 lies inside the field's range of 0 to 10.
  lives->AddNamedValue(0, "Unlimited");
  info.AddProperty(lives);
  info.AddProperty(new CNamedIntProperty("Count", PROPERTY_FIELD(CNumberSample, m_Count), EDIT_EDITABLE, 0));
  auto* frames = new CNamedIntProperty("Frames", "Frames", PROPERTY_FIELD(CNumberSample, m_Frames), EDIT_EDITABLE, 1);
  frames->AddNamedValue(-2, "Forever");
  info.AddProperty(frames);
  // The default 2^40 does not fit in 32 bits: cut to its low 32 bits it would be 0, so a narrowing
  // step anywhere shows up.
  auto* big = new CInt64Property("Big", PROPERTY_FIELD(CNumberSample, m_Big), EDIT_EDITABLE, int64_t{1} << 40,
                                 nullptr, -100, int64_t{1} << 41, 1);
  big->AddNamedValue(-1, "Never");
  info.AddProperty(big);
  info.AddProperty(new CByteProperty("Visible", PROPERTY_FIELD(CNumberSample, m_Visible), EDIT_EDITABLE, 1));
  // Both flags share m_Flags, so setting one must leave the other alone. Their defaults differ,
  // which makes a mix-up visible.
  info.AddProperty(new CBitFlagProperty("Center", PROPERTY_FIELD(CNumberSample, m_Flags), 1, EDIT_EDITABLE, true));
  info.AddProperty(new CBitFlagProperty("Blend", PROPERTY_FIELD(CNumberSample, m_Flags), 2, EDIT_EDITABLE, false));
  // 0.1 has no exact binary form, which makes it a useful default for checking how floats are
  // written and compared.
  auto* rate = new CFloatProperty("Rate", PROPERTY_FIELD(CNumberSample, m_Rate), EDIT_EDITABLE, 0.1f, nullptr, 0.0f,
                                  10.0f, 0.5f);
  rate->AddNamedValue(0.0f, "Off");
  info.AddProperty(rate);
  // The field holds radians and is shown in degrees: the default 6.2831855 is 360 degrees and the
  // upper limit 31.415928 is 1800.
  info.AddProperty(new CFloatProperty("Turn", "Radians", PROPERTY_FIELD(CNumberSample, m_Turn), EDIT_EDITABLE,
                                      6.2831855f, nullptr, 0.0f, 31.415928f, 1.0f));
  // Must directly follow the AddProperty of "Turn": the cast is unchecked, and a property added in
  // between would receive the converter and units instead.
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(DegreesConverter());
  info.GetLastProperty()->SetUnits("Degrees");
  info.AddProperty(new CFloatProperty("Scale", PROPERTY_FIELD(CNumberSample, m_Scale), EDIT_EDITABLE, 1.0f));
}

IMPLEMENT_CLASS_INFO(CTextSample, CObject, 1.0f)
void CTextSample::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CCharPtrProperty("Module", PROPERTY_FIELD(CTextSample, m_Module), EDIT_EDITABLE, "core"));
  info.AddProperty(new CStringProperty("Name", PROPERTY_FIELD(CTextSample, m_Name), EDIT_EDITABLE, "Nameless"));
  info.AddProperty(new CLocalizableStringProperty("Title", PROPERTY_FIELD(CTextSample, m_Title), EDIT_EDITABLE));
}

IMPLEMENT_CLASS_INFO(CPointSample, CObject, 1.0f)
void CPointSample::DeclareProperties(CClassInfo& info) {
  // The two defaults differ in value and sign, so swapped coordinates or a lost sign are noticed.
  info.AddProperty(new CPointProperty("Offset", PROPERTY_FIELD(CPointSample, m_Offset), EDIT_EDITABLE, 3, -7));
  info.AddProperty(
      new CFloatPointProperty("Position", PROPERTY_FIELD(CPointSample, m_Position), EDIT_EDITABLE, 0.5f, 0.0f));
}

IMPLEMENT_CLASS_INFO(CBlobSample, CObject, 1.0f)
void CBlobSample::DeclareProperties(CClassInfo& info) {
  // The part before the slash does not belong to the name used for lookup; tests find this field
  // as "Compressed Thumbnail".
  info.AddProperty(new CBinaryBlobProperty("Thumbnail/Compressed Thumbnail", PROPERTY_FIELD(CBlobSample, m_Data),
                                           PROPERTY_FIELD(CBlobSample, m_Size), EDIT_HIDDEN));
}

void RegisterKindSamples() {
  RegisterObjectsClasses();
  RegisterClassInfo(&CNumberSample::SGetClassInfo);
  RegisterClassInfo(&CTextSample::SGetClassInfo);
  RegisterClassInfo(&CPointSample::SGetClassInfo);
  RegisterClassInfo(&CBlobSample::SGetClassInfo);
}

CProperty* PropertyOf(const CObject& object, const char* name) {
  CProperty* property = object.GetClassInfo()->FindProperty(name);
  // An unknown name is recorded as a failure, but the null is still returned and the calling test
  // goes on with it.
  EXPECT_NE(property, nullptr) << name;
  return property;
}

namespace {

std::unique_ptr<CObjectFile> OpenMemoryFile(const std::string& bytes, CMemoryStream** memory) {
  auto stream = std::make_unique<CMemoryStream>();
  if (!bytes.empty()) {
    stream->Write(bytes.data(), bytes.size());
    // Writing leaves the position at the end, so without the step back a reader would find
    // nothing.
    stream->Seek(0);
  }
  // A borrowed pointer, taken before the stream moves into the file; it is valid only as long as
  // the returned file lives.
  if (memory) *memory = stream.get();
  auto file = std::make_unique<CObjectFile>();
  file->OpenMemory(std::move(stream), FILE_READ | FILE_WRITE);
  return file;
}

std::string Contents(CMemoryStream* memory) {
  // Built from the size, because binary output may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetSize());
}

}  // namespace

std::string WriteFieldText(CProperty* property, const void* record) {
  CMemoryStream* memory = nullptr;
  auto file = OpenMemoryFile("", &memory);
  property->WriteName(record, *file);
  property->WriteTextValue(record, *file);
  return Contents(memory);
}

void ReadFieldText(CProperty* property, void* record, const std::string& text) {
  const size_t equals = text.find('=');
  const size_t end = text.find("\r\n");
  ASSERT_NE(equals, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Only the first line is split here. For "Title=Hello\r\n", equals is 5 and end is 11, so the
  // value is the 5 characters from position 6. Everything after that line end goes into the file,
  // where a block value reads on.
  auto file = OpenMemoryFile(text.substr(end + 2), nullptr);
  property->FromString(record, CString(text.substr(equals + 1, end - equals - 1).c_str()), file.get());
}

std::string WriteFieldBinary(CProperty* property, const void* record) {
  CMemoryStream* memory = nullptr;
  auto file = OpenMemoryFile("", &memory);
  // Set before the descriptor writes; ReadFieldBinary does the same, so both sides work on a file
  // in the same mode.
  file->SetBinary();
  property->WriteBin(record, *file);
  return Contents(memory);
}

bool ReadFieldBinary(CProperty* property, void* record, const std::string& bytes) {
  auto file = OpenMemoryFile(bytes, nullptr);
  file->SetBinary();
  return property->ReadBin(record, *file);
}

uint32_t SendFieldThroughStream(CProperty* property, const void* from, void* to) {
  CMessageStream stream;
  property->WriteToMessageStream(from, stream, nullptr);
  // Taken before the read, so it is what the write put into the stream. The null passed above
  // means that there is no reference record to compare with.
  const uint32_t length = stream.GetLength();
  property->ReadFromMessageStream(to, stream);
  return length;
}
