/*
 * Registers the class record of CScreenFrame with the class registry.
 */
#include "app/app_classes.h"

#include "app/screen/screen_frame.h"
#include "objects/classes/class_registry.h"

void RegisterAppClasses() { RegisterClassInfo(&CScreenFrame::SGetClassInfo); }
