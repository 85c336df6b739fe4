/* What GCC 12's static C++ run-time asks of a C library newer than the reader's glibc 2.23.
 * Linked into every device program and plug-in that carries that run-time; hidden, so that
 * none of it is ever offered to, or taken from, another library of the process. */
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/syscall.h>
#include <unistd.h>

/* The getrandom system call on ARM EABI; glibc 2.23's headers do not name it. */
#ifndef SYS_getrandom
#define SYS_getrandom 384
#endif

#define LMQ_HIDDEN __attribute__((visibility("hidden")))

/* 0: the run-time takes its locks as in a threaded process, which is always safe. */
LMQ_HIDDEN char __libc_single_threaded = 0;

LMQ_HIDDEN int getentropy(void *buffer, size_t length) {
    if (length > 256) {
        errno = EIO;
        return -1;
    }
    unsigned char *p = buffer;
    while (length > 0) {
        long got = syscall(SYS_getrandom, p, length, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        p += got;
        length -= (size_t)got;
    }
    return 0;
}

LMQ_HIDDEN uint32_t arc4random(void) {
    uint32_t value = 0;
    /* A kernel without getrandom (before 3.17) leaves 0; the run-time uses this only to seed
     * std::random_device's fallback, never for anything secret. */
    (void)getentropy(&value, sizeof value);
    return value;
}
