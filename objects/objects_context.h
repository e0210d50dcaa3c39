// CObjectsContext: the state of the object model, one owner for all of it.
//
// Model
// - The context owns the class records (built on first use of a class's
//   getter under this context), the class registry, the dynamic-property
//   descriptors every object may carry, the catalog registry and the general
//   object list, the object files' finders, damage notes and nesting depth,
//   the hooks the layers above install (load hook, property-editor maker,
//   pointee deletion, class converters and the converters handed over to it,
//   catalog filters, load progress),
//   the layer's profile sections and its localized texts. Dropping the
//   context deletes them all; a new context builds its records anew, so
//   nothing one context registered is seen by the next.
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h). The program makes one after the
//   foundation's context and before the graphics context; a test may make a
//   fresh one over it.
// - Objects built under a context must be destroyed before it is dropped:
//   their records, descriptors and dynamic values belong to it.
// - The localized texts are literals of the context (CLocalizedString
//   members, m_Texts): they enter the literal list when the context is made
//   and leave it when it is dropped, so a translation loaded after the
//   program made its contexts reaches them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/arrays.h"
#include "foundation/system/profiler.h"
#include "foundation/text/localization.h"
#include "foundation/text/string.h"
#include "objects/catalogs/catalog.h"
#include "objects/catalogs/catalog_entry_filter.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/object_pointer_property.h"
#include "platform/layer_context.h"

class CClassConverter;
class CObject;
class CPropertyEditorMaker;
class CStringProperty;

class CObjectsContext : public CLayerContext<CObjectsContext> {
 public:
  static constexpr char kLayerName[] = "objects";
  CObjectsContext();
  ~CObjectsContext();  // where the converters' class is known

  // Members are dropped in reverse order: everything that holds objects or
  // records goes before the classes.

  // ---- Classes ----
  // The records hold descriptors that the dynamic-property list owns; the
  // registry lists records.
  struct Classes {
    CPropertyList dynamicProperties{true};                 // AllDynamicProperties()
    CStringProperty* comment = nullptr;                    // CommentProperty()
    CObjectPointerProperty* pointersToBeNulled = nullptr;  // PointerToBeNulledProperty()
    CClassRecords records;
    CClassRegistry registry;  // CClassRegistry::GetInstance()
    uint32_t findHint = 0;    // CClassInfo::FindProperty's shared hint
  } m_Classes;

  // ---- Texts ----
  struct Texts {
    CLocalizedString fatalErrorTitle{"FATAL ERROR!", "Title of the report of a data file naming an unknown class"};
    CLocalizedString saveFailedCaption{"Error", nullptr};
    CLocalizedString saveFailedText{"The file \"%s\" could not be saved. What was there before is unchanged.",
                                    "Message box when an edited object's file cannot be written"};
    CLocalizedString saveFailedBecauseText{
        "The file \"%s\" could not be saved: %r. What was there before is unchanged.",
        "Message box when an edited object's file cannot be written; %r is the system's reason"};
    CLocalizedString keptAsItWasCaption{"File kept", nullptr};
    CLocalizedString keptAsItWasText{
        "\"%s\" held something this game does not write back (%r). The file as it was is kept beside it as "
        "\"%k\".",
        "Message box before the first save over a file holding text the game drops; %r says what, %k the copy's name"};
    CLocalizedString notKeptAsItWasText{
        "\"%s\" is not saved: it holds something this game does not write back (%r), and the file as it was could "
        "not be kept beside it: %w. What was there is unchanged.",
        "Message box when that copy cannot be made; %w is why"};
  } m_Texts;

  // ---- Profile sections ----
  struct Profiler {
    ProfileSection readBin{"CObject_ReadBin"};
    ProfileSection setCount{"ArrayProperty_SetCount"};
    ProfileSection setCountRealloc{"ArrayProperty_SetCount_Realloc"};
  } m_Profiler;

  // ---- Hooks installed by the layers above ----
  struct Hooks {
    ObjectLoadHookFunction objectLoad = nullptr;  // SetObjectLoadHook
    CPropertyEditorMaker* editorMaker = nullptr;  // SetPropertyEditorMaker
    PointeeDeletionHook pointeeDeletion = nullptr;  // SetPointeeDeletionHook
    CClassConverter* firstConverter = nullptr;  // GetFirstClassConverter: each converter links itself in
    // The converters the layers above handed over (AdoptClassConverter);
    // they go before the list head above, each unlinking itself.
    std::vector<std::unique_ptr<CClassConverter>> ownedConverters;
    LoadProgressCallback loadProgress = nullptr;  // SetLoadProgressCallback
    struct FilterSlot {
      const CVirtualArrayOfBase* catalog;
      CatalogEntryFilter filter;
    };
    FilterSlot filters[kMaxCatalogEntryFilters] = {};  // SetCatalogEntryFilter
  } m_Hooks;

  // ---- Object files ----
  struct Files {
    struct DamageNote {
      const CObjectFile* file;
      CString problem;
      int32_t position;
    };
    CDynamicArray<ObjectFileFinder> finders;  // RegisterObjectFileFinder
    std::vector<DamageNote> damageNotes;      // NoteObjectFileDamage: few, only while a damaged file is read
    int nesting = 0;                          // CObjectNestingScope
    CObjectFile* reading = nullptr;           // CObjectFileReadingScope: the innermost file being read
    struct KeepAsItWas {
      CString what;       // the first text no save writes back
      CString path;       // the name its loader read it by
      bool kept = false;  // the file as it was is kept: no later save keeps it again
    };
    std::map<std::string, KeepAsItWas> keepAsItWas;  // NoteFileToKeepAsItWas, by folded disk path
    bool saveFailureTold = false;                    // LastSaveFailureWasTold
  } m_Files;

  // ---- Catalogs ----
  struct Catalogs {
    CVirtualArrayRegistry registry;            // CVirtualArrayRegistry::GetInstance()
    CVirtualArrayOf<CObject> objects{"Object.txt"};  // GetObjectList()
  } m_Catalogs;
};
