// The contents list: one entry per page of the open book, rebuilt after every opening, and
// going to the page the reader picks in it.
#include <climits>
#include <string>
#include <vector>

#include "platform/contents_list.h"
#include "platform/log.h"
#include "book/book.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"

namespace {

std::vector<std::string> g_names;
std::vector<tocentry> g_entries;

void contents_chosen(long long position) {
    if (position < 0 || position >= INT_MAX) position = 0; // only list positions are valid
    go_to_page(static_cast<int>(position) + 1);
}

} // namespace

void build_contents_table() {
    free_contents_table();
    const int count = page_count();
    g_names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) g_names.push_back(page_name(i));
    g_entries.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        tocentry &e = g_entries[static_cast<size_t>(i)];
        e.level = 1;
        e.page = i + 1;
        e.position = i;
        e.text = g_names[static_cast<size_t>(i)].data();
    }
    log_printf("numpages = %d", count);
}

void free_contents_table() {
    std::vector<tocentry>().swap(g_entries);
    std::vector<std::string>().swap(g_names);
}

void open_contents() {
    open_contents_list(g_entries.empty() ? nullptr : g_entries.data(),
                 static_cast<int>(g_entries.size()), g_book.current < 0 ? 0 : g_book.current,
                 contents_chosen);
}
