// Working the platform's windows by hand, as the window front end does: keys and clicks move the
// highlight through menus and submenus, dialog buttons, lists and the configuration editor, typed
// text fills the keyboard and the page selector, and each window answers its handler as the
// script's answers do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/desktop_control.h"
#include "desktop/inkview/window/window_nav.h"
#include "platform/inkview.h"
#include "tests/support/test_support.h"

namespace lmqdesk {
namespace {

using K = NavKey;

// The handlers are plain function pointers and cannot carry state, so they all log here. Comparing
// the whole list also proves how often a handler ran; the tests clear it before each new case.
std::vector<std::string> g_answers;

void on_menu(int command) { g_answers.push_back("menu " + std::to_string(command)); }
void on_dialog(int button) { g_answers.push_back("dialog " + std::to_string(button)); }
// A null text is how the keyboard reports that it was cancelled.
void on_text(char *text) { g_answers.push_back(text ? "text " + std::string(text) : "text cancelled"); }
void on_page(int page) { g_answers.push_back("page " + std::to_string(page)); }
void on_contents(long long position) { g_answers.push_back("contents " + std::to_string(position)); }
void on_item(char *name) { g_answers.push_back("item " + std::string(name)); }
// Logs nothing, so in the editor tests g_answers holds only what the item handler reports.
void on_config() {}

class WindowNav : public ::testing::Test {
  protected:
    // The fixed pixel positions used for clicks and searches below hold for a 300x400 screen. The
    // size is set before the device is reset, so each test starts on that screen with an empty
    // log.
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        setenv("LMQ_SCREEN", "300x400", 1);
        reset_device();
        g_answers.clear();
    }
    void TearDown() override { unsetenv("LMQ_SCREEN"); }

    static void keys(const std::vector<NavKey> &ks) {
        for (NavKey k : ks) window_key(k);
    }
    // The middle of the first run of at least min_rows black pixels going down column x.
    static int black_run_middle(int x, int from_y, int min_rows) {
        ScreenPixels px = screen_pixels(true);
        int run = 0;
        for (int y = from_y; y < px.height; ++y) {
            if (px.bytes[static_cast<size_t>(y) * px.width + x] == 0) {
                ++run;
            } else {
                // y is the first row after the run: black rows 40 to 47 end at y = 48 with run 8,
                // giving 48 - 4 - 1 = 43, inside the bar.
                if (run >= min_rows) return y - run / 2 - 1;
                run = 0;
            }
        }
        return -1;
    }
};

// A menu: header, A (1), submenu S {S1 (11), an item of another kind, S2 (12)}, B (2).
imenu g_sub[] = {{ITEM_ACTIVE, 11, const_cast<char *>("S1"), nullptr},
                 {3, 0, const_cast<char *>("grey"), nullptr},
                 {ITEM_ACTIVE, 12, const_cast<char *>("S2"), nullptr},
                 {ITEM_END, 0, nullptr, nullptr}};
imenu g_menu[] = {{ITEM_HEADER, 0, const_cast<char *>("Title"), nullptr},
                  {ITEM_ACTIVE, 1, const_cast<char *>("A"), nullptr},
                  {ITEM_SUBMENU, 0, const_cast<char *>("S"), g_sub},
                  {ITEM_ACTIVE, 2, const_cast<char *>("B"), nullptr},
                  {ITEM_END, 0, nullptr, nullptr}};

TEST_F(WindowNav, MenuKeysMoveThroughItemsAndSubmenus) {
    struct Case {
        // This is a command number, not a position in the array: 2 highlights B, the fourth entry.
        // 0 is given for no highlight.
        int highlighted;
        std::vector<NavKey> keys;
        std::string answer;
    } cases[] = {
        {2, {K::ok}, "menu 2"},                                  // the highlighted command
        {2, {K::down, K::ok}, "menu 1"},                         // wraps, skips the header
        {2, {K::up, K::ok, K::down, K::ok}, "menu 12"},          // into S, over the grey item
        {2, {K::up, K::right, K::ok}, "menu 11"},
        {2, {K::up, K::right, K::left, K::up, K::ok}, "menu 1"}, // back out of S to S
        {2, {K::back}, "menu -1"},
        {2, {K::up, K::right, K::back, K::back}, "menu -1"},     // Back closes S, then the menu
        {0, {K::down, K::ok}, "menu 1"},                         // nothing highlighted: first item
    };
    // The third case shows a full path: up from B reaches S, ok opens it on S1, down passes the
    // grey item to S2, and ok answers 12.
    for (const Case &c : cases) {
        g_answers.clear();
        OpenMenu(g_menu, c.highlighted, 20, 30, on_menu);
        keys(c.keys);
        // One entry exactly: moving about and opening or leaving a submenu must not call the
        // handler.
        EXPECT_EQ(g_answers, std::vector<std::string>{c.answer}) << c.answer;
        EXPECT_EQ(open_window(), "");
    }
}

TEST_F(WindowNav, AnOpenedSubmenuIsDrawnAndClicksChooseWhatIsDrawnHighlighted) {
    OpenMenu(g_menu, 2, 20, 30, on_menu);
    std::vector<uint8_t> closed = screen_pixels(true).bytes;
    // The highlighted item B is drawn black across the menu: clicking there chooses it.
    keys({K::up, K::right});
    EXPECT_NE(screen_pixels(true).bytes, closed) << "the submenu shows";
    keys({K::left, K::down}); // back on B
    // The menu was opened at x 20, so column 24 lies just inside its left edge. At least 8 black
    // rows are asked for, which only a filled highlight should give.
    int y = black_run_middle(24, 34, 8);
    // Also stops the test when no bar was found, before -1 is used as a click position.
    ASSERT_GT(y, 30);
    window_click(24, y);
    EXPECT_EQ(g_answers, std::vector<std::string>{"menu 2"});

    g_answers.clear();
    OpenMenu(g_menu, 2, 20, 30, on_menu);
    // A click outside counts as giving up and answers -1, as Back does.
    window_click(290, 390); // beside the menu
    EXPECT_EQ(g_answers, std::vector<std::string>{"menu -1"});
}

TEST_F(WindowNav, DialogButtonsByKeysAndByClicks) {
    // The first button has the focus at the start. Right twice and left once ends on button 1, so
    // the focus stops at the last button and does not wrap. An empty second label leaves one
    // button, which then answers Back as well.
    struct Case {
        const char *button2;
        std::vector<NavKey> keys;
        std::string answer;
    } cases[] = {
        {"No", {K::ok}, "dialog 1"},
        {"No", {K::right, K::ok}, "dialog 2"},
        {"No", {K::right, K::right, K::left, K::ok}, "dialog 1"},
        {"No", {K::back}, "dialog 2"}, // Back takes the last button
        {"", {K::back}, "dialog 1"},
        {"", {K::right, K::ok}, "dialog 1"},
    };
    for (const Case &c : cases) {
        g_answers.clear();
        Dialog(ICON_QUESTION, "T", "Go on?", "Yes", c.button2, on_dialog);
        keys(c.keys);
        EXPECT_EQ(g_answers, std::vector<std::string>{c.answer}) << c.answer;
    }
    // The focused button is drawn filled; a click on it presses it.
    g_answers.clear();
    Dialog(ICON_QUESTION, "T", "Go on?", "Yes", "No", on_dialog);
    window_key(K::right);
    // Column 225 crosses the right-hand button, and the search starts at row 200 to stay in the
    // lower half of the screen.
    int y = black_run_middle(225, 200, 6);
    ASSERT_GT(y, 0);
    window_click(225, y);
    EXPECT_EQ(g_answers, std::vector<std::string>{"dialog 2"});
}

TEST_F(WindowNav, KeyboardTakesTypedTextWithinItsBufferInWholeCharacters) {
    char buffer[8] = "ab";
    // The size of 8 includes the closing zero, so the text can have 7 bytes. "abcd" and the
    // two-byte é take 6, which leaves room for just the x of "xyz".
    OpenKeyboard("Name", buffer, 8, 0x200, on_text); // the prefill not selected: typing appends
    ASSERT_TRUE(window_takes_text());
    window_text("cd\xc3\xa9"); // 6 bytes so far
    window_text("xyz");         // one more byte fits
    window_key(K::erase);       // x
    window_key(K::erase);       // the two bytes of é
    window_key(K::ok);
    EXPECT_EQ(g_answers, std::vector<std::string>{"text abcd"});
    // The accepted text is left in the caller's buffer as well as passed to the handler.
    EXPECT_STREQ(buffer, "abcd");

    g_answers.clear();
    OpenKeyboard("Name", buffer, 8, 0, on_text);
    window_text("zz");
    window_key(K::back);
    EXPECT_EQ(g_answers, std::vector<std::string>{"text cancelled"});
}

TEST_F(WindowNav, TypingReplacesASelectedPrefillAndEditingKeysKeepIt) {
    // A selected prefill is replaced as a whole by the first typed text. Any editing key before
    // that drops the selection: after erase "12" is "1", and typing 5 gives "15".
    struct Case {
        const char *prefill;
        int flags;
        std::vector<NavKey> keys; // before the typing
        const char *typed;
        const char *answer;
    } cases[] = {
        {"12", 0, {}, "150", "text 150"},              // the prefill is selected: replaced
        {"12", 0, {K::erase}, "5", "text 15"},         // Backspace edits the prefill
        {"12", 0, {K::left}, "5", "text 125"},         // an arrow keeps it
        {"12", 0, {K::right, K::up}, "", "text 12"},   // and nothing typed keeps it whole
        {"12", 0x200, {}, "5", "text 125"},           // not selected when the viewer says so
        {"", 0, {}, "7", "text 7"},
    };
    for (const Case &c : cases) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%s", c.prefill);
        g_answers.clear();
        OpenKeyboard("Page", buffer, sizeof buffer, c.flags, on_text);
        keys(c.keys);
        // An empty string is not sent at all, so that case checks the keys and ok by themselves.
        if (*c.typed) window_text(c.typed);
        window_key(K::ok);
        EXPECT_EQ(g_answers, std::vector<std::string>{c.answer}) << c.prefill << " " << c.typed;
    }
}

TEST_F(WindowNav, WindowsShowPasswordsAsDotsHintsAndNoRowNumbers) {
    // Two states of a window drawn alike or not.
    auto drawn = [](auto open) {
        reset_device();
        open();
        focus_opened_window();
        return screen_pixels(true).bytes;
    };
    // The window is still open when the opening lambda returns, so the buffer must outlive it. The
    // list rows and editor items below are static for the same reason.
    static char secret[8];
    auto keyboard = [](const char *text, int flags) {
        return [text, flags] {
            // With 0x200 the prefill is not selected, so the pictures compare the text itself and
            // not a selection.
            std::snprintf(secret, sizeof secret, "%s", text);
            OpenKeyboard("@Password", secret, sizeof secret, flags | 0x200, on_text);
        };
    };
    EXPECT_EQ(drawn(keyboard("abc", 0x100)), drawn(keyboard("xyz", 0x100))) << "a password shows no text";
    EXPECT_NE(drawn(keyboard("abc", 0x100)), drawn(keyboard("abcd", 0x100))) << "one dot a character";
    // The control for the two checks above: without 0x100 texts of equal length do look different.
    EXPECT_NE(drawn(keyboard("abc", 0)), drawn(keyboard("xyz", 0)));

    static tocentry rows[2];
    auto list = [](int first_page) {
        return [first_page] {
            // Between the two lists only the page field changes, 0 and 1 against 41 and 42; texts,
            // levels and positions stay equal.
            rows[0] = {1, first_page, 0, const_cast<char *>("one")};
            rows[1] = {1, first_page + 1, 1, const_cast<char *>("two")};
            OpenContents(rows, 2, 0, on_contents);
        };
    };
    EXPECT_EQ(drawn(list(0)), drawn(list(41))) << "the table's page numbers are not shown";

    static iconfigedit9 items[3];
    // An editor works on its configuration while it is open, so the configurations are collected
    // here and closed only after the last picture is taken.
    static std::vector<iconfig *> configs;
    auto editor = [](const char *hint) {
        return [hint] {
            static char *none[] = {nullptr};
            items[0] = {CFG_TEXT, nullptr, const_cast<char *>("Name"), const_cast<char *>(hint),
                        const_cast<char *>("name"), const_cast<char *>("x"), none, nullptr, nullptr};
            items[1] = {CFG_TEXT, nullptr, const_cast<char *>("Other"), nullptr,
                        const_cast<char *>("other"), const_cast<char *>("y"), none, nullptr, nullptr};
            // An entry of type 0 ends the item list.
            items[2] = {0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
            iconfig *cfg = OpenConfig((lmqtest::make_temp_dir("lmq-cfg") + "/t.cfg").c_str(), nullptr);
            configs.push_back(cfg);
            OpenConfigEditor("Settings", cfg, items, on_config, on_item);
        };
    };
    EXPECT_NE(drawn(editor("The name of it")), drawn(editor("Another hint"))) << "each item's hint is shown";
    // Opened in a window, the editor has its first item highlighted, as a step back up shows it.
    reset_device();
    editor("h")();
    focus_opened_window();
    const std::vector<uint8_t> opened = screen_pixels(true).bytes;
    // A step down has to change the picture and a step up has to restore it exactly. That is
    // possible only if the first item was already highlighted on opening.
    window_key(K::down);
    EXPECT_NE(screen_pixels(true).bytes, opened);
    window_key(K::up);
    EXPECT_EQ(screen_pixels(true).bytes, opened);
    for (iconfig *cfg : configs) CloseConfig(cfg);
    configs.clear();
}

TEST_F(WindowNav, PageSelectorTakesDigitsAndSteps) {
    // In the first case the leading 0 and the letter are dropped, leaving 123; erase makes it 12
    // and up makes it 13. In the third, two steps up and three down still end on page 1, the
    // lowest.
    struct Case {
        std::vector<std::string> typed;
        std::vector<NavKey> keys;
        std::vector<std::string> answers;
        bool still_open;
    } cases[] = {
        {{"012a3"}, {K::erase, K::up, K::ok}, {"page 13"}, false}, // no leading 0, digits only
        {{}, {K::ok}, {}, true},                                   // nothing entered yet
        {{}, {K::up, K::up, K::down, K::down, K::down, K::ok}, {"page 1"}, false},
        {{"5"}, {K::back}, {}, false},                             // cancelled, no answer
    };
    for (const Case &c : cases) {
        g_answers.clear();
        // One case leaves the selector open, so the device is reset before the next one opens.
        reset_device();
        OpenPageSelector(on_page);
        for (const std::string &t : c.typed) window_text(t);
        keys(c.keys);
        EXPECT_EQ(g_answers, c.answers);
        EXPECT_EQ(open_window() == "page selector", c.still_open);
    }
}

// The list opens on the entry at the given position, 20, which is "Two". Further steps stop at
// either end without wrapping. Back closes the list without calling the handler, unlike a menu,
// which answers -1.
TEST_F(WindowNav, ContentsListFromTheCurrentEntry) {
    tocentry toc[] = {{0, 1, 10, const_cast<char *>("One")},
                      {0, 2, 20, const_cast<char *>("Two")},
                      {1, 3, 30, const_cast<char *>("Three")}};
    struct Case {
        std::vector<NavKey> keys;
        std::vector<std::string> answers;
    } cases[] = {
        {{K::ok}, {"contents 20"}},
        {{K::down, K::ok}, {"contents 30"}},
        {{K::down, K::down, K::down, K::ok}, {"contents 30"}},
        {{K::up, K::up, K::ok}, {"contents 10"}},
        {{K::back}, {}},
    };
    for (const Case &c : cases) {
        g_answers.clear();
        OpenContents(toc, 3, 20, on_contents);
        keys(c.keys);
        EXPECT_EQ(g_answers, c.answers);
        EXPECT_EQ(open_window(), "");
    }
}

TEST_F(WindowNav, ConfigurationEditorChoicesTextAndNumbers) {
    char *choices[] = {const_cast<char *>("a"), const_cast<char *>("b"), const_cast<char *>("c"), nullptr};
    // The sixth field is the value an item has while the file holds none, so each case starts from
    // mode 1, name "x" and count 5. The choices end with a null, which makes three and lets 2 wrap
    // to 0.
    iconfigedit9 items[] = {
        {CFG_INDEX, nullptr, const_cast<char *>("Mode"), nullptr, const_cast<char *>("mode"), const_cast<char *>("1"), choices, nullptr, nullptr},
        {CFG_TEXT, nullptr, const_cast<char *>("Name"), nullptr, const_cast<char *>("name"), const_cast<char *>("x"), nullptr, nullptr, nullptr},
        {CFG_INFO, nullptr, const_cast<char *>("About"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {CFG_NUMBER, nullptr, const_cast<char *>("Count"), nullptr, const_cast<char *>("count"), const_cast<char *>("5"), nullptr, nullptr, nullptr},
        {0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
    // Steps: keys, and "=TEXT" for typed text. value null: nothing was written.
    struct Case {
        std::vector<std::string> steps;
        const char *key;
        const char *value;
        bool editing;
    } cases[] = {
        {{"right"}, "mode", "2", false},          // the editor opens on its first item
        {{"right", "right"}, "mode", "0", false}, // choices wrap
        {{"left"}, "mode", "0", false},
        {{"ok"}, "mode", "2", false},
        {{"down", "ok", "=yz", "erase", "ok"}, "name", "xy", false},
        {{"down", "down", "ok", "erase", "=7", "ok"}, "count", "7", false}, // over the info line
        {{"down", "down", "ok", "=x", "ok"}, "count", nullptr, true},      // not a number
        {{"down", "ok", "=q", "back"}, "name", nullptr, false},           // editing abandoned
        {{"down", "down", "right", "right"}, "count", "7", false},
        {{"down", "down", "down", "up", "up", "up", "left"}, "mode", "0", false}, // no step past the ends
    };
    const std::pair<const char *, NavKey> names[] = {{"down", K::down}, {"up", K::up}, {"left", K::left},
                                                     {"right", K::right}, {"ok", K::ok}, {"erase", K::erase},
                                                     {"back", K::back}};
    for (const Case &c : cases) {
        g_answers.clear();
        reset_device();
        // A new directory for each case means no value written by an earlier case can be read
        // back.
        iconfig *cfg = OpenConfig((lmqtest::make_temp_dir("lmq-cfg") + "/t.cfg").c_str(), nullptr);
        OpenConfigEditor("Settings", cfg, items, on_config, on_item);
        for (const std::string &step : c.steps) {
            if (step[0] == '=') {
                window_text(step.substr(1));
                continue;
            }
            // A step that is not in the names table sends no key, so a new kind of step must be
            // added there first.
            for (const auto &[name, key] : names)
                if (step == name) window_key(key);
        }
        // "?" is returned when the key is absent, and no case writes it, so it stands for nothing
        // having been written.
        EXPECT_STREQ(ReadString(cfg, c.key, "?"), c.value ? c.value : "?") << c.steps.back() << " " << c.key;
        EXPECT_EQ(g_answers.empty(), c.value == nullptr) << "the item handler runs for a change";
        // The number of calls is left open, since two presses of right change the value twice;
        // each call must name the item that was changed.
        for (const std::string &a : g_answers) EXPECT_EQ(a, std::string("item ") + c.key);
        EXPECT_EQ(window_takes_text(), c.editing) << c.key;
        window_key(K::back);
        // While a field is being edited the first Back only leaves the field, and a second one is
        // needed to close the editor.
        if (c.editing) window_key(K::back);
        EXPECT_EQ(open_window(), "") << "Back closes the editor";
        // Comes after the editor has closed, so no open window still uses the configuration.
        CloseConfig(cfg);
    }
}

} // namespace
} // namespace lmqdesk
