// The platform's book-state library stand-in: a handle per book holding its current page, page
// count and opening time, saved as a small text file per book under the device's
// /mnt/ext1/system/state/, written atomically.
#include <cstdlib>
#include <string>
#include <type_traits>

#include "desktop/common/host_files.h"
#include "platform/bookstate.h"

namespace {

constexpr const char *kStateFolder = "/mnt/ext1/system/state";
// A state file larger than this makes read_small_file fail, and bsLoad then starts the book from
// zeros as if nothing had been saved.
constexpr size_t kMaxStateFile = 64 * 1024;

struct BookState {
    std::string path;
    // Worked out once in bsLoad from the device root of that moment; bsSave writes back to the
    // same place.
    std::string file;
    int cpage = 0;
    int npage = 0;
    int opentime = 0;
};

// Keeps the path on one line of the state file. Without it, a path containing a line break
// followed by "cpage=9" would put a line of its own before the real one, and value_of takes the
// first match.
std::string escaped(const std::string &s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// The line break put before both the key and the text makes a key match only at the start of a
// line, the first line included, so "page" cannot match inside "cpage".
int value_of(const std::string &text, const char *key, int deflt) {
    std::string k = std::string("\n") + key + "=";
    size_t at = ("\n" + text).find(k);
    if (at == std::string::npos) return deflt;
    // The match position counts the added line break, hence the minus one. In "path=x\ncpage=7"
    // the match is at 7 and the key pattern is 7 long, so the value starts at 7 + 7 - 1 = 13, the
    // digit 7.
    const char *p = text.c_str() + at + k.size() - 1;
    char *end = nullptr;
    long v = std::strtol(p, &end, 10);
    return end == p ? deflt : static_cast<int>(v);
}

} // namespace

extern "C" {

// Returns null for a null or empty path or when no device root is found; a book without a readable
// state file still gets a handle, with zeros. The caller owns the handle until bsClose.
__attribute__((visibility("default"))) void *bsLoad(const char *path) {
    if (!path || !*path) return nullptr;
    std::string root = lmqdesk::device_root_from_environment();
    if (root.empty()) return nullptr;
    auto *bs = new BookState;
    bs->path = path;
    bs->file = lmqdesk::under_root(root, kStateFolder) + "/" + lmqdesk::per_book_file_name(path) + ".txt";
    std::string text;
    if (lmqdesk::read_small_file(bs->file, &text, kMaxStateFile)) {
        bs->cpage = value_of(text, "cpage", 0);
        bs->npage = value_of(text, "npage", 0);
        bs->opentime = value_of(text, "opentime", 0);
    }
    return bs;
}

__attribute__((visibility("default"))) void bsSetCPage(void *handle, int page) {
    if (handle) static_cast<BookState *>(handle)->cpage = page;
}

__attribute__((visibility("default"))) void bsSetNPage(void *handle, int pages) {
    if (handle) static_cast<BookState *>(handle)->npage = pages;
}

__attribute__((visibility("default"))) void bsSetOpenTime(void *handle, int seconds) {
    if (handle) static_cast<BookState *>(handle)->opentime = seconds;
}

// The setters change only the handle in memory; nothing reaches the disk before this call. Returns
// 1 on success, 0 on a null handle or a failed write.
__attribute__((visibility("default"))) int bsSave(void *handle) {
    if (!handle) return 0;
    auto *bs = static_cast<BookState *>(handle);
    std::string text = "path=" + escaped(bs->path) + "\ncpage=" + std::to_string(bs->cpage) +
                       "\nnpage=" + std::to_string(bs->npage) +
                       "\nopentime=" + std::to_string(bs->opentime) + "\n";
    return lmqdesk::write_file_atomically(bs->file, text) ? 1 : 0;
}

// Values set since the last bsSave are lost; a null handle is harmless, since deleting null does
// nothing.
__attribute__((visibility("default"))) void bsClose(void *handle) {
    delete static_cast<BookState *>(handle);
}

} // extern "C"

// The definitions have exactly the types the viewer looks them up as.
static_assert(std::is_same_v<decltype(&bsLoad), bsLoad_fn>);
static_assert(std::is_same_v<decltype(&bsSetCPage), bsSetCPage_fn>);
static_assert(std::is_same_v<decltype(&bsSetNPage), bsSetNPage_fn>);
static_assert(std::is_same_v<decltype(&bsSetOpenTime), bsSetOpenTime_fn>);
static_assert(std::is_same_v<decltype(&bsSave), bsSave_fn>);
static_assert(std::is_same_v<decltype(&bsClose), bsClose_fn>);
