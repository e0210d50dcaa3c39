// The registration of the scripting classes of bricks: the actions and
// their converters, the sequence container, the waits, the
// sequence-advance action, the movers, the self-changing and self-ending
// plug-ins and the triggers.
//
// Threads: main thread only (start-up).
#pragma once

// Registers them; the script positions they embed are registered with the
// gameplay classes.
// Safe to call more than once.
void RegisterScriptPlugInClasses();
