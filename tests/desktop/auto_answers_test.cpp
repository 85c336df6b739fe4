// Automatic answers: once a script turns them on, the window in a line's way is answered the
// way a reader who only wants to go on answers it, an answer line with nothing to answer is
// skipped, a viewer that keeps opening windows still ends the line with an error; and the
// sentence told from a run's transcript.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop_control.h"
#include "desktop/inkview/auto_answers.h"
#include "desktop/inkview/run_account.h"
#include "platform/inkview.h"
#include "tests/support/test_support.h"

namespace {

// Window callbacks and the key handler append here in call order, so comparing one vector checks
// both how a window was answered and what the script line did afterwards.
std::vector<std::string> g_answers;
// The keyboard stays open after open_keyboard returns, so its text buffer cannot be a local.
char g_buffer[16];
// The list callback reports the third field, so picking the first row is recorded as "list 7".
tocentry g_rows[2] = {{1, 0, 7, const_cast<char *>("first")}, {1, 1, 8, const_cast<char *>("second")}};

// Only releases are recorded, so one press of a key leaves one entry, such as "key 25" for Next.
int count_keys(int type, int p1, int) {
    if (type == EVT_KEYRELEASE) g_answers.push_back("key " + std::to_string(p1));
    return 0;
}

// A null text is recorded as a cancel, which keeps it apart from accepting the prefilled text.
void open_keyboard() {
    std::snprintf(g_buffer, sizeof g_buffer, "prefill");
    OpenKeyboard("@Password", g_buffer, sizeof g_buffer, 0x100,
                 [](char *t) { g_answers.push_back(t ? std::string("text ") + t : "keyboard cancelled"); });
}
void open_dialog() {
    Dialog(ICON_QUESTION, "T", "Open the next one?", "@Yes", "@No",
           [](int b) { g_answers.push_back("dialog " + std::to_string(b)); });
}
// The current position passed is 8, the second row; the expected answer 7 therefore shows that the
// first row is picked, not the current one.
void open_list() {
    OpenContents(g_rows, 2, 8, [](long long p) { g_answers.push_back("list " + std::to_string(p)); });
}
void open_menu() {
    // Static, because the menu is still open when this function returns.
    static imenu menu[] = {{ITEM_ACTIVE, 5, const_cast<char *>("Five"), nullptr}, {ITEM_END, 0, nullptr, nullptr}};
    OpenMenu(menu, 0, 0, 0, [](int c) { g_answers.push_back("menu " + std::to_string(c)); });
}
// Cancelling must not call this handler: its table row expects the key alone, and a "page" entry
// would fail it.
void open_page_selector() {
    OpenPageSelector([](int p) { g_answers.push_back("page " + std::to_string(p)); });
}

class AutoAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        lmqdesk::reset_device();
        lmqdesk::set_event_handler(count_keys);
        g_answers.clear();
    }
    static bool run(const std::string &line, std::string *why = nullptr) {
        return lmqdesk::run_script_line(line, why);
    }
};

TEST_F(AutoAnswers, TheWindowInTheWayIsAnsweredThenTheLineRuns) {
    // In the last row "menu cancel" meets a keyboard. The keyboard is cancelled first, then no
    // menu is left to answer, so the line is skipped and still succeeds.
    struct Case {
        void (*open)();
        const char *line;
        std::vector<std::string> answers; // the window's answer, then what the line did
        const char *transcript;           // the "auto" line left
    } cases[] = {
        {open_keyboard, "press Next", {"keyboard cancelled", "key 25"}, "auto cancel keyboard"},
        {open_dialog, "press Next", {"dialog 1", "key 25"}, "auto dialog 1 \"@Yes\""},
        {open_list, "tap 1 1", {"list 7"}, "auto contents 7 \"first\""},
        {open_menu, "press Next", {"menu -1", "key 25"}, "auto menu cancel"},
        {open_page_selector, "press Next", {"key 25"}, "auto cancel page selector"},
        // An answer line for another kind of window: the one on top goes first.
        {open_keyboard, "menu cancel", {"keyboard cancelled"}, "auto cancel keyboard"},
    };
    for (const Case &c : cases) {
        // The framework runs SetUp once per test, not per row. Calling it again clears the answers
        // and the device, and automatic answers are then turned on anew.
        SetUp();
        ASSERT_TRUE(run("autoanswer"));
        c.open();
        std::string why;
        EXPECT_TRUE(run(c.line, &why)) << c.line << ": " << why;
        EXPECT_EQ(g_answers, c.answers) << c.line;
        EXPECT_EQ(lmqdesk::open_window(), "") << c.line;
        bool left = false;
        for (const std::string &l : lmqdesk::transcript()) left = left || l == c.transcript;
        EXPECT_TRUE(left) << c.transcript;
    }
}

TEST_F(AutoAnswers, AMatchingWindowIsLeftToTheLineAndNothingToAnswerIsSkipped) {
    ASSERT_TRUE(run("autoanswer"));
    open_dialog();
    // Button 2 tells the two apart: an automatic answer would have pressed button 1.
    ASSERT_TRUE(run("dialog 2"));
    EXPECT_EQ(g_answers, std::vector<std::string>{"dialog 2"});
    std::string why;
    EXPECT_TRUE(run("menu cancel", &why)) << why;
    EXPECT_EQ(lmqdesk::transcript().back(), "auto skipped: no menu open");
}

TEST_F(AutoAnswers, WithoutThemALineInTheWayOfAWindowIsAnError) {
    open_keyboard();
    std::string why;
    EXPECT_FALSE(run("press Next", &why));
    EXPECT_EQ(why, "a keyboard is open");
    // The failed line left the keyboard open, so an answer for another kind of window fails too.
    // The empty vector shows that neither a callback nor the key handler ran.
    EXPECT_FALSE(run("menu cancel", &why));
    EXPECT_TRUE(g_answers.empty());
}

// Passing itself as the handler makes every pick open the next list, so answering would never
// finish without a limit per line.
void reopen_list(long long) { OpenContents(g_rows, 2, 7, reopen_list); }

TEST_F(AutoAnswers, AViewerThatKeepsOpeningWindowsEndsTheLine) {
    ASSERT_TRUE(run("autoanswer"));
    OpenContents(g_rows, 2, 7, reopen_list);
    std::string why;
    EXPECT_FALSE(run("press Next", &why));
    EXPECT_NE(why.find("windows for one line"), std::string::npos) << why;
}

TEST(RunAccount, TellsWhatWasShownAskedAndAnswered) {
    // Escapes in the transcript are undone for the sentence: quotes come back and a line break
    // becomes a space. With several DrawPanel lines the last page text counts, so "0/0" followed
    // by "3/17" gives page 3 of 17. A "lines not run" entry adds nothing.
    struct Case {
        std::vector<std::string> transcript;
        int shots;
        const char *sentence;
    } cases[] = {
        {{"OpenKeyboard \"secret \\\"x\\\"\" \"\" 1024 256", "BookReady \"/b/enc.cbz\"",
          "auto cancel keyboard", "CloseApp"},
         1,
         "The viewer asked for text in a keyboard titled \"secret \"x\"\" (the demo cancelled it) and "
         "opened /b/enc.cbz, then ended by itself; 1 screenshot was taken."},
        {{"Message 4 \"lumaquire\" \"Not a zip\\narchive\" 3000", "CloseApp", "lines not run 11"},
         0,
         "The viewer said \"Not a zip archive\", then ended by itself; no screenshot was taken."},
        {{"OpenContents 2 1", "  1 0 0 \"A\"", "auto contents 0 \"A\"", "DrawPanel none \"0/0 - 100%\" \"\" -1",
          "DrawPanel none \"3/17 - 5%\" \"t\" -1", "Dialog 2 \"t\" \"Next?\" \"Yes\" \"No\"",
          "auto dialog 1 \"Yes\"", "OpenBook \"/b/2.cbz\""},
         5,
         "The viewer showed a list of 2 rows (the demo picked \"A\"), asked \"Next?\" (the demo pressed "
         "\"Yes\"), handed over to /b/2.cbz and last showed page 3 of 17; 5 screenshots were taken."},
        {{"ClearScreen"}, 2, "The viewer showed its pages and asked nothing; 2 screenshots were taken."},
    };
    for (const Case &c : cases) EXPECT_EQ(lmqdesk::run_account(c.transcript, c.shots), c.sentence);
}

} // namespace
