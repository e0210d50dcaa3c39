/* A disk that is slow to sync, for the end-on-a-signal test: preloaded
 * (LD_PRELOAD) into the game, it makes fsync of a file whose path holds
 * SLOW_FSYNC_NAME wait SLOW_FSYNC_SECONDS before the real sync, or never
 * return when that is -1, once the file SLOW_FSYNC_AFTER exists (the test
 * makes it as it sends its signal, so the loading's own saves go at full
 * speed). The thread waits in the call using no processor time, as a thread
 * blocked on a slow card or under writeback does. Every other call goes
 * straight through. Built without the sanitizers: it runs before them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int slowed(int fd) {
  const char* name = getenv("SLOW_FSYNC_NAME");
  const char* after = getenv("SLOW_FSYNC_AFTER");
  if (!name || !*name || !after || access(after, F_OK) != 0) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return 0;
  path[length] = '\0';
  return strstr(path, name) != NULL;
}

int fsync(int fd) {
  static int (*real_fsync)(int);
  if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  if (slowed(fd)) {
    const char* seconds = getenv("SLOW_FSYNC_SECONDS");
    const long wait = seconds ? atol(seconds) : 0;
    if (wait < 0) {
      for (;;) pause();
    }
    struct timespec left = {wait, 0};
    while (nanosleep(&left, &left) != 0) {}
  }
  return real_fsync(fd);
}
