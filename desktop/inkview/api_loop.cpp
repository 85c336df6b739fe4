// Ending the application and handing books to the platform.
#include "desktop/inkview/events.h"
#include "desktop/inkview/transcript.h"

using namespace lmqdesk;

extern "C" {

// Writes each call to the transcript; closing and opening a book also leave a request in the
// shared loop state and do nothing further themselves.
void CloseApp(void) {
    transcript_line("CloseApp");
    loop().close_requested = true;
}

void OpenBook(const char *path, const char *parameters, int flags) {
    (void)parameters;
    (void)flags;
    transcript_printf("OpenBook %s", quoted(path).c_str());
    // A later call replaces the path, and a null one is stored as empty.
    loop().open_book = path ? path : "";
}

void BookReady(const char *path) { transcript_printf("BookReady %s", quoted(path).c_str()); }

void AddLastOpen(const char *path) { transcript_printf("AddLastOpen %s", quoted(path).c_str()); }

void PageSnapshot(void) { transcript_line("PageSnapshot"); }

} // extern "C"
