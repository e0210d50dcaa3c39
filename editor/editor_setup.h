// The editor layer's start-up: what the executable and the editor tests
// call once the classes of the layers below are registered.
#pragma once

// Registers the editor's classes (CStringWrappedInAnObject) and installs
// the row editors of every property kind (the editor maker). Safe to call
// more than once.
void SetUpEditor();
