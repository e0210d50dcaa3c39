// The window toolkit's side of the application base's link
// (WindowToolkitLink): with it installed, the application builds a real
// root window over its drawing frame, updates it every step, draws it every
// drawn pass and deletes it at shut-down.
//
// Model
// - One link object for the process; installing it again changes nothing.
// - The defaults go to the window base: the default window font, the frame
//   catalog as the list-icon catalog and the texture catalog as the
//   window-texture catalog.
// - Opening a window adds it on top of the root window with the placement
//   code; a root without children has no window open.
//
// Threads: main thread only.
#pragma once

// Hands the application base the toolkit's link (SetWindowToolkitLink).
void InstallWindowToolkit();
