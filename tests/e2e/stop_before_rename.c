/* Preloaded into the viewer by the crash-safety test: a rename onto the per-book settings file
 * (its new copy ends in ".new") stops the process first, so that the test can kill it between
 * writing the new settings and replacing the old ones. Every other rename goes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

int rename(const char *from, const char *to) {
    static int (*real_rename)(const char *, const char *);
    if (!real_rename) real_rename = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    size_t n = strlen(from);
    if (n > 4 && strcmp(from + n - 4, ".new") == 0) raise(SIGSTOP);
    return real_rename(from, to);
}
