# lock_held FILE: whether a process holds a lock on FILE (the game takes
# its running lock with flock). Read from the kernel's table of locks,
# never by taking the lock: a probe that took it, however briefly, would
# turn a game starting at that moment away as "already running". A file
# that is not there is held by no one.
lock_held() {
  [ -f "$1" ] || return 1
  lock_inode=$(stat -L -c %i "$1" 2> /dev/null) || return 1
  # Each line: "N: FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE START END".
  grep -qE "^[0-9]+: .* [0-9a-f]+:[0-9a-f]+:$lock_inode " /proc/locks
}
