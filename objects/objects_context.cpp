/*
 * Makes and drops the object model's state.
 */
#include "objects/objects_context.h"

#include "objects/properties/editing/converters.h"

CObjectsContext::CObjectsContext() = default;

// Destroying ownedConverters needs CClassConverter complete, hence converters.h.
CObjectsContext::~CObjectsContext() = default;
