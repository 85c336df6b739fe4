/*
 * The platform's book-state library (libbookstate.so), loaded at run time when the reading
 * position is saved. Only the types of its six functions are declared here: the viewer looks
 * them up by name and never links the library.
 */
#ifndef LMQ_PLATFORM_BOOKSTATE_H
#define LMQ_PLATFORM_BOOKSTATE_H

#ifdef __cplusplus
extern "C" {
#endif

#define BOOKSTATE_LIBRARY "libbookstate.so"

typedef void *(*bsLoad_fn)(const char *path);   /* a handle, or NULL */
typedef void (*bsSetCPage_fn)(void *handle, int page);
typedef void (*bsSetNPage_fn)(void *handle, int pages);
typedef void (*bsSetOpenTime_fn)(void *handle, int seconds);
typedef int (*bsSave_fn)(void *handle);         /* non-zero on success */
typedef void (*bsClose_fn)(void *handle);

#ifdef __cplusplus
}
#endif

#endif
