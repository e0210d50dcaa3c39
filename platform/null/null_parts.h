// The null back-end's files each fill their part of its table.
#pragma once

#include "platform/backend.h"

namespace platform::null_backend {

void FillTimeOps(BackendOps& ops);
void FillWindowOps(BackendOps& ops);
void FillScreenOps(BackendOps& ops);
void FillAudioOps(BackendOps& ops);
void FillJoystickOps(BackendOps& ops);
void FillSystemOps(BackendOps& ops);

}  // namespace platform::null_backend
