// CBrickPlugInProxy, the container that forwards every plug-in operation to
// its children, and CBrickPlugInSimultaneous, the container that runs all
// its children at once: the root of every brick's plug-in tree.
//
// Model
// - A proxy forwards OnMessage, Start and Draw to each active child with
//   the same argument; Update to each active child with a record of its
//   own (the same step, done clear), so no child sees a mark a sibling set;
//   AfterUpdate to each active child until one sets the stop byte; SetOwner
//   (stored first) and DrawInEditor to every child.
//   The child count is read again after each child, so a child that changes
//   the list is respected. Null children are skipped everywhere.
// - The active children are all children unless a container says
//   otherwise (a sequence has one active step).
// - A simultaneous block owns its children ("Simultaneous PlugIns", member
//   name "m_PlugIns", element "Simultaneous PlugIn": owned object pointers
//   of class CBrickPlugIn, null allowed, small-block storage). It reports
//   done in a tick whenever any of its children reported done in it.
// - Class records: "CBrickPlugInProxy" (version 1.0, abstract, category
//   "Script") and "CBrickPlugInSimultaneous" (version 1.0, creatable).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/plugins/brick_plug_in.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"

// ---------------------------------------------------------------------------
// CBrickPlugInProxy

class CBrickPlugInProxy : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInProxy)
 public:
  // ---- Children ----
  virtual uint32_t GetChildCount() = 0;
  // Child i; null past the count (or for a null entry).
  virtual CBrickPlugIn* GetChild(uint32_t index) = 0;
  // The children that run; here all of them.
  virtual uint32_t GetActiveChildCount();
  virtual CBrickPlugIn* GetActiveChild(uint32_t index);

  // ---- CBrickPlugIn: forwarded ----
  void OnMessage(CMessage& message) override;
  void SetOwner(CBrickBase* owner) override;
  void Update(CBrickPlugInUpdateInfo& info) override;
  void Start(void* argument) override;
  void AfterUpdate(bool* stop) override;
  void DrawInEditor(BrickEditorDrawContext& context) override;
  void Draw(CFrameInterface& target) override;
};

// ---------------------------------------------------------------------------
// CBrickPlugInSimultaneous

class CBrickPlugInSimultaneous : public CBrickPlugInProxy {
  DECLARE_CLASS_INFO(CBrickPlugInSimultaneous)
 public:
  uint32_t GetChildCount() override { return m_PlugIns.GetCount(); }
  CBrickPlugIn* GetChild(uint32_t index) override;

  // ---- Changing the children ----
  // Appends the plug-in (owned from then on; null allowed) and gives it this
  // block's owner.
  void AddPlugIn(CBrickPlugIn* plugIn);
  // Removes the first entry equal to the plug-in, closing the gap, without
  // deleting it; nothing when it is absent.
  void RemovePlugIn(CBrickPlugIn* plugIn);
  // Deletes every child, last first; then takes over the children of a
  // simultaneous block in their order (deleting the emptied block), or
  // appends any other plug-in; null adds nothing.
  void SetPlugIn(CBrickPlugIn* plugIn);
  // Deletes every child, last first.
  void DeleteAllPlugIns();

 private:
  CPropertyArray<COwnedObject<CBrickPlugIn>, EArrayStorage::SmallBlock> m_PlugIns;  // "Simultaneous PlugIns"
};
