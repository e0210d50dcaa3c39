// The system's message box in a child process of the game. Internal to the
// platform layer.
//
// Model
//   - The desktop's box may run in a process the game forks for it (SDL's
//     X11 box draws in a forked copy of the game; another desktop's box
//     forks and runs a helper program). While a BoxInChildScope lives on a
//     thread, a process that thread forks is such a box's child, and it is
//     made harmless at its birth (an atfork handler, before the box code
//     runs in it):
//       - it holds no running lock: its copy of every descriptor of a
//         HeldInstanceLock is closed (the lock stays the game's alone and
//         goes when the game goes);
//       - it dies with the game, also by SIGKILL (PR_SET_PDEATHSIG; a game
//         already gone when it is born ends it at once);
//       - SIGTERM, SIGINT and SIGHUP end it as they end any program (it
//         has no part in the game's end: the watch's pipe is closed in it);
//       - an exit inside it (the window system's handler of a lost
//         display calls exit) ends it at once: the game's exit handlers,
//         its saves at exit among them, never run in the copy.
//   - A signal that asks for the end kills the box's child (SIGKILL, from
//     the signal's handler): the thread that waited for the box goes on,
//     and nothing waits for a person once the end is asked. A child born
//     after that signal ends at once.
//
// Threads: a scope belongs to the thread that made it; any thread may make
// one.
#pragma once

namespace platform::detail {

// While one lives, a process forked by this thread is a box's child (see
// the model).
class BoxInChildScope {
 public:
  BoxInChildScope() noexcept;
  ~BoxInChildScope();
  BoxInChildScope(const BoxInChildScope&) = delete;
  BoxInChildScope& operator=(const BoxInChildScope&) = delete;
};

}  // namespace platform::detail
