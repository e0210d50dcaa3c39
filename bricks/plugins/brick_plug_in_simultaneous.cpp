#include "bricks/plugins/brick_plug_in_simultaneous.h"

#include "game/gameplay_context.h"
#include "objects/classes/class_info.h"

// ---------------------------------------------------------------------------
// CBrickPlugInProxy

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickPlugInProxy, CBrickPlugIn, 1.0f)
void CBrickPlugInProxy::DeclareProperties(CClassInfo& info) { info.SetCategory("Script"); }

uint32_t CBrickPlugInProxy::GetActiveChildCount() { return GetChildCount(); }
CBrickPlugIn* CBrickPlugInProxy::GetActiveChild(uint32_t index) { return GetChild(index); }

// Each loop asks for the count again after every child: a child may add or
// remove siblings while it runs.
void CBrickPlugInProxy::OnMessage(CMessage& message) {
  for (uint32_t i = 0; i < GetActiveChildCount(); ++i)
    if (CBrickPlugIn* child = GetActiveChild(i)) child->OnMessage(message);
}

void CBrickPlugInProxy::SetOwner(CBrickBase* owner) {
  m_Owner = owner;
  for (uint32_t i = 0; i < GetChildCount(); ++i)
    if (CBrickPlugIn* child = GetChild(i)) child->SetOwner(owner);
}

// Every child gets a done mark of its own: a mark one child set must not
// reach a sibling (a sequence would take it for its own step's and race
// through its steps). The block reports done when any child did.
void CBrickPlugInProxy::Update(CBrickPlugInUpdateInfo& info) {
  bool anyDone = false;
  for (uint32_t i = 0; i < GetActiveChildCount(); ++i) {
    CBrickPlugIn* child = GetActiveChild(i);
    if (!child) continue;
    CBrickPlugInUpdateInfo childInfo;
    childInfo.step = info.step;
    child->Update(childInfo);
    anyDone = anyDone || childInfo.done;
  }
  if (anyDone) info.done = true;
}

void CBrickPlugInProxy::Start(void* argument) {
  for (uint32_t i = 0; i < GetActiveChildCount(); ++i)
    if (CBrickPlugIn* child = GetActiveChild(i)) child->Start(argument);
}

void CBrickPlugInProxy::AfterUpdate(bool* stop) {
  for (uint32_t i = 0; i < GetActiveChildCount(); ++i) {
    CBrickPlugIn* child = GetActiveChild(i);
    if (!child) continue;
    child->AfterUpdate(stop);
    // The brick may be gone: nothing more of this tree may run.
    if (stop && *stop) return;
  }
}

void CBrickPlugInProxy::DrawInEditor(BrickEditorDrawContext& context) {
  for (uint32_t i = 0; i < GetChildCount(); ++i)
    if (CBrickPlugIn* child = GetChild(i)) child->DrawInEditor(context);
}

void CBrickPlugInProxy::Draw(CFrameInterface& target) {
  for (uint32_t i = 0; i < GetActiveChildCount(); ++i)
    if (CBrickPlugIn* child = GetActiveChild(i)) child->Draw(target);
}

// ---------------------------------------------------------------------------
// CBrickPlugInSimultaneous

namespace {

CArrayProperty* PlugInsProperty() {
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.simultaneousPlugIns;
  if (!property)
    property =
        static_cast<CArrayProperty*>(CBrickPlugInSimultaneous::SGetClassInfo()->FindProperty("Simultaneous PlugIns"));
  return property;
}

}  // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInSimultaneous, CBrickPlugInProxy, 1.0f)
void CBrickPlugInSimultaneous::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CArrayProperty("Simultaneous PlugIns",
                                      PROPERTY_ARRAY_FIELDS(CBrickPlugInSimultaneous, m_PlugIns),
                                      PROPERTY_FIELD(CBrickPlugInSimultaneous, m_PlugIns), "m_PlugIns", true,
                                      new CObjectPointerProperty("Simultaneous PlugIn", 0, sizeof(COwnedObjectBase),
                                                                 CBrickPlugIn::SGetClassInfo(), EDIT_EDITABLE),
                                      EDIT_EDITABLE));
}

CBrickPlugIn* CBrickPlugInSimultaneous::GetChild(uint32_t index) {
  return index < m_PlugIns.GetCount() ? m_PlugIns[index].Get() : nullptr;
}

void CBrickPlugInSimultaneous::AddPlugIn(CBrickPlugIn* plugIn) {
  auto* slot = static_cast<COwnedObjectBase*>(PlugInsProperty()->Append(this));
  slot->Reset(plugIn);
  if (plugIn) plugIn->SetOwner(m_Owner);
}

void CBrickPlugInSimultaneous::RemovePlugIn(CBrickPlugIn* plugIn) {
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i) {
    if (m_PlugIns[i].Get() != plugIn) continue;
    // Let go of the plug-in first so that closing the gap does not delete it.
    m_PlugIns[i].Release();
    PlugInsProperty()->SetCount(this, m_PlugIns.GetCount() - 1, static_cast<int32_t>(i));
    return;
  }
}

void CBrickPlugInSimultaneous::DeleteAllPlugIns() {
  for (uint32_t i = m_PlugIns.GetCount(); i > 0; --i) m_PlugIns[i - 1].Reset();
  PlugInsProperty()->SetCount(this, 0);
}

void CBrickPlugInSimultaneous::SetPlugIn(CBrickPlugIn* plugIn) {
  DeleteAllPlugIns();
  if (!plugIn) return;
  auto* block = dynamic_cast<CBrickPlugInSimultaneous*>(plugIn);
  if (!block || block == this) {
    AddPlugIn(plugIn);
    return;
  }
  const uint32_t count = block->m_PlugIns.GetCount();
  for (uint32_t i = 0; i < count; ++i) AddPlugIn(block->m_PlugIns[i].Release());
  delete block;
}
