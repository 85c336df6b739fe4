// The contents list's table: one entry per page name of the open book, rebuilt after every
// opening. What a pick in it does is the caller's handler.
#include <string>
#include <vector>

#include "platform/contents_list.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "ui/dialogs.h"

namespace {

std::vector<std::string> g_names;
std::vector<tocentry> g_entries;

} // namespace

void build_contents_table(const std::vector<std::string> &names) {
    free_contents_table();
    g_names = names;
    const int count = static_cast<int>(g_names.size());
    g_entries.resize(g_names.size());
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

void open_contents_table(int selected, void (*handler)(long long position)) {
    open_contents_list(g_entries.empty() ? nullptr : g_entries.data(),
                       static_cast<int>(g_entries.size()), selected, handler);
}
