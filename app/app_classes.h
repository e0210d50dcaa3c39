// The class records of the application layer: "CScreenFrame". Safe to call
// more than once.
#pragma once

void RegisterAppClasses();
