// A slow disk for the real program, loaded before the C library
// (LD_PRELOAD): in the folder LR8_SLOW_DISK_FOLDER names, every flush
// (fsync, fdatasync) and every rename takes LR8_SLOW_DISK_MS milliseconds
// and then does what it would have done, as a disk that is slow but answers;
// with LR8_SLOW_DISK_REFUSE_RENAMES=1 a rename there fails with EACCES, as a
// file that may not be replaced does; with LR8_SLOW_DISK_WRITES=1 every
// write there takes that long too, as a disk that does not answer at all.
// With LR8_SLOW_DISK_LOG=<file>, each slow step appends a line to that file
// ("flush <path>", "write <path>", "rename <path>"), so a test can count them.
// With LR8_SLOW_DISK_MS_FILE=<file>, each step takes the milliseconds that
// file holds when it is there, so a test can make the disk slow or quick
// again while the program runs; without it, LR8_SLOW_DISK_MS.
// Everything outside the folder (the X connection, the lock files' folder if
// elsewhere, standard error) goes at full speed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char folder[PATH_MAX];  // resolved; empty: nothing is slowed
static size_t folderLength;
static long delayMs;
static int refuseRenames;
static int slowWrites;
static char stepLog[PATH_MAX];  // empty: the steps are not logged
static char delayFile[PATH_MAX];  // empty: delayMs stays
static pthread_once_t readOnce = PTHREAD_ONCE_INIT;

static void readSettings(void) {
    const char* named = getenv("LR8_SLOW_DISK_FOLDER");
    if (named == NULL || realpath(named, folder) == NULL) folder[0] = '\0';
    folderLength = strlen(folder);
    const char* ms = getenv("LR8_SLOW_DISK_MS");
    delayMs = ms != NULL ? strtol(ms, NULL, 10) : 0;
    const char* refuse = getenv("LR8_SLOW_DISK_REFUSE_RENAMES");
    refuseRenames = refuse != NULL && strcmp(refuse, "1") == 0;
    const char* writes = getenv("LR8_SLOW_DISK_WRITES");
    slowWrites = writes != NULL && strcmp(writes, "1") == 0;
    const char* log = getenv("LR8_SLOW_DISK_LOG");
    snprintf(stepLog, sizeof stepLog, "%s", log != NULL ? log : "");
    const char* switched = getenv("LR8_SLOW_DISK_MS_FILE");
    snprintf(delayFile, sizeof delayFile, "%s", switched != NULL ? switched : "");
}

// The delay now: the switch file's, where there is one, else the fixed one.
static long currentDelayMs(void) {
    if (delayFile[0] == '\0') return delayMs;
    const int fd = open(delayFile, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return delayMs;
    char digits[32];
    const ssize_t n = read(fd, digits, sizeof digits - 1);
    close(fd);
    if (n <= 0) return delayMs;
    digits[n] = '\0';
    return strtol(digits, NULL, 10);
}

// One line, in one append, so that steps of several threads never mix.
static void logStep(const char* step, const char* path) {
    if (stepLog[0] == '\0') return;
    const int saved = errno;
    char line[PATH_MAX + 16];
    const int n = snprintf(line, sizeof line, "%s %s\n", step, path);
    const int fd = open(stepLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (n > 0 && write(fd, line, (size_t)n) < 0) {
        }
        close(fd);
    }
    errno = saved;
}

static int inFolder(const char* path) {
    pthread_once(&readOnce, readSettings);
    return folderLength > 0 && strncmp(path, folder, folderLength) == 0 &&
           (path[folderLength] == '/' || path[folderLength] == '\0');
}

// The path a descriptor (or a folder's descriptor and a name in it) stands for.
static int pathOfDescriptor(int fd, const char* name, char* path) {
    if (name != NULL && name[0] == '/') return snprintf(path, PATH_MAX, "%s", name) < PATH_MAX;
    char link[64];
    ssize_t n = 0;
    if (fd == AT_FDCWD) {
        if (getcwd(path, PATH_MAX) == NULL) return 0;
        n = (ssize_t)strlen(path);
    } else {
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        n = readlink(link, path, PATH_MAX - 1);
        if (n <= 0) return 0;
        path[n] = '\0';
    }
    if (name != NULL) return snprintf(path + n, (size_t)(PATH_MAX - n), "/%s", name) < PATH_MAX - n;
    return 1;
}

// The whole delay, whatever signals come meanwhile (the errno the caller sees
// is the call's own).
static void takeTheDelay(void) {
    const int saved = errno;
    const long ms = currentDelayMs();
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
    }
    errno = saved;
}

static void slowOnTheDisk(int fd, const char* step) {
    char path[PATH_MAX];
    if (pathOfDescriptor(fd, NULL, path) && inFolder(path)) {
        logStep(step, path);
        takeTheDelay();
    }
}

// True when the rename must fail.
static int slowRename(int fromFd, const char* from, int toFd, const char* to) {
    char fromPath[PATH_MAX], toPath[PATH_MAX];
    const int fromIn = pathOfDescriptor(fromFd, from, fromPath) && inFolder(fromPath);
    const int toIn = !fromIn && pathOfDescriptor(toFd, to, toPath) && inFolder(toPath);
    if (!fromIn && !toIn) return 0;
    logStep("rename", fromIn ? fromPath : toPath);
    takeTheDelay();
    return refuseRenames;
}

int fsync(int fd) {
    static int (*real)(int);
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slowOnTheDisk(fd, "flush");
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slowOnTheDisk(fd, "flush");
    return real(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    pthread_once(&readOnce, readSettings);
    if (slowWrites) slowOnTheDisk(fd, "write");
    return real(fd, data, size);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (real == NULL) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (slowRename(AT_FDCWD, from, AT_FDCWD, to)) {
        errno = EACCES;
        return -1;
    }
    return real(from, to);
}

int renameat(int fromFd, const char* from, int toFd, const char* to) {
    static int (*real)(int, const char*, int, const char*);
    if (real == NULL) real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    if (slowRename(fromFd, from, toFd, to)) {
        errno = EACCES;
        return -1;
    }
    return real(fromFd, from, toFd, to);
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned int flags) {
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (real == NULL) real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    if (slowRename(fromFd, from, toFd, to)) {
        errno = EACCES;
        return -1;
    }
    return real(fromFd, from, toFd, to, flags);
}
