#include "platform/contents_list.h"

#include <climits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/optional_functions.h"

namespace {

// The menu stand-in: its item texts and the position behind each command code. Kept until the
// next list replaces it, since the platform reads the menu while it is open.
struct MenuList {
    std::vector<std::string> texts;
    std::vector<long long> positions; // command code i + 1 -> positions[i]
    std::vector<imenu> items;
    iv_tochandler handler = nullptr;
};
MenuList g_menu;

// Command codes are shorts and 0 stands for no command: at most this many entries.
constexpr int kMaxMenuEntries = SHRT_MAX - 1;

void on_menu_choice(int index) {
    if (index <= 0 || static_cast<size_t>(index) > g_menu.positions.size() || !g_menu.handler)
        return; // the menu was closed without a choice
    g_menu.handler(g_menu.positions[static_cast<size_t>(index - 1)]);
}

void open_menu_list(tocentry *toc, int count, long long position) {
    if (count > kMaxMenuEntries) {
        log_printf("contents list: %d entries, the menu shows the first %d", count,
                   kMaxMenuEntries);
        count = kMaxMenuEntries;
    }
    g_menu.texts.clear();
    g_menu.positions.clear();
    g_menu.items.clear();
    int highlighted = 0;
    for (int i = 0; toc && i < count; ++i) {
        const int depth = toc[i].level > 1 ? toc[i].level - 1 : 0;
        g_menu.texts.push_back(std::string(static_cast<size_t>(depth < 8 ? depth : 8) * 2, ' ') +
                               (toc[i].text ? toc[i].text : ""));
        g_menu.positions.push_back(toc[i].position);
        if (toc[i].position == position) highlighted = i + 1;
    }
    for (size_t i = 0; i < g_menu.texts.size(); ++i)
        g_menu.items.push_back(imenu{ITEM_ACTIVE, static_cast<short>(i + 1),
                                     g_menu.texts[i].data(), nullptr});
    g_menu.items.push_back(imenu{ITEM_END, 0, nullptr, nullptr});
    OpenMenu(g_menu.items.data(), highlighted, 0, 0, on_menu_choice);
}

} // namespace

void open_contents_list(tocentry *toc, int count, long long position, iv_tochandler handler) {
    if (g_optional.open_contents) {
        g_optional.open_contents(toc, count, position, handler);
        return;
    }
    g_menu.handler = handler;
    open_menu_list(toc, count, position);
}
