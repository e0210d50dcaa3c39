// Work done in a copy of the running process, beside it.
//
// Model:
//   - Start forks the process: the copy sees the memory as it was at that
//     moment (copy on write), whatever this process changes afterwards, so
//     a long write of a large object can run there from a snapshot that cost
//     nothing to take. The work runs on the copy's only thread (the other
//     threads of this process are not in the copy).
//   - The copy ends with _exit: no exit handlers, no leak check, no flush of
//     the stdio buffers it inherited. It sends its answer (whether the work
//     worked, and the system's reason when it did not) through a pipe
//     (close-on-exec, so no program started meanwhile holds it).
//   - SIGTERM, SIGINT and SIGHUP are ignored in the copy: an end asked of
//     the game is the game's to handle (it waits for the copy), and the copy
//     finishes its work whatever ends the game (a closed terminal hangs up
//     the copy too). They are held back around the fork, so none reaches the
//     copy before that. A copy that has not ended
//     within kForkedWorkLimitSeconds is ended by the system (a backstop: a
//     copy whose work waits for ever on a lock that another thread of this
//     process held at the fork).
//   - The work's changes to the disk are this process's own: when its answer
//     is taken, lookup scopes drop what they kept (platform/filesystem/fs.h).
//   - One copy per ForkedWork at a time. A ForkedWork dropped while its copy
//     runs waits for the copy first (no copy outlives its owner unreaped).
//   - Under either back-end the fork is real.
//   - Locks that other threads of this process take (the music thread
//     allocates and looks files up) are taken by the forking thread just
//     before the fork and given back just after it, in this process and in
//     the copy, so none is held for ever in the copy by a thread that is not
//     there: the file lookups' own, and those registered with AddForkGuard.
//
// Threads: a ForkedWork belongs to the thread that uses it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

inline constexpr unsigned kForkedWorkLimitSeconds = 600;

// A lock the work in a copy may need and another thread may hold: `take`
// before each fork, `give_back` after it (in reverse order of
// registration). Registering the same pair again does nothing; at most
// kMaxForkGuards pairs.
inline constexpr int kMaxForkGuards = 8;
void AddForkGuard(void (*take)(), void (*give_back)());

// What the copy's work answered: whether it worked, and the system's reason
// when it did not (may be empty).
struct ForkedAnswer {
  bool answered = false;  // false: the copy ended without answering (ended by a signal)
  bool worked = false;
  std::string reason;
};

class ForkedWork {
 public:
  ForkedWork() = default;
  ~ForkedWork();
  ForkedWork(const ForkedWork&) = delete;
  ForkedWork& operator=(const ForkedWork&) = delete;
  // A move takes the copy over; one assigned to waits for its own copy
  // first, its answer dropped.
  ForkedWork(ForkedWork&& other) noexcept;
  ForkedWork& operator=(ForkedWork&& other) noexcept;

  // Runs `work` in a copy of the process. False when no copy was made (too
  // many processes, no memory, one already running): the caller does the
  // work itself then.
  bool Start(const std::function<ForkedAnswer()>& work);
  // Whether a copy has been started and its answer not yet taken.
  bool IsStarted() const { return pid_ > 0; }
  // The copy's answer once it has ended: nothing while it runs (and when
  // none was started), unless `wait`, which waits for it. A copy that ended
  // without answering (killed) answers "not answered", with the signal
  // named as the reason.
  std::optional<ForkedAnswer> TakeAnswer(bool wait);

 private:
  int pid_ = 0;
  int fd_ = -1;  // the pipe's reading end
};

}  // namespace platform
