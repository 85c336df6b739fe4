// The script language: parsing and its errors, the events each line delivers, answers to
// windows and the transcript lines the calls leave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "desktop/desktop_control.h"
#include "desktop/inkview/script.h"
#include "platform/inkview.h"
#include "tests/support/test_support.h"

namespace {

// Script lines and platform calls run inside the test process, one at a time, and two records are
// compared with what is expected: the transcript and the events that reached the registered
// handler, kept in g_seen. The fixture starts each test on a fresh root with a reset device. Tests
// that need another firmware version or mode set an environment variable first and call
// reset_device after it, then unset the variable so later tests do not inherit it. Windows follow
// one pattern: a platform call opens them, a script line answers, and a callback stores the answer
// in a global.
std::vector<std::string> g_seen; // what the viewer's side received

// The text after "handler " has the same form as the text after "event " in the transcript, so the
// two records can be compared once their first words are cut off.
int record_event(int type, int p1, int p2) {
    g_seen.push_back("handler " + std::to_string(type) + " " + std::to_string(p1) + " " +
                     std::to_string(p2));
    return 0;
}

class Script : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        lmqdesk::reset_device();
        lmqdesk::set_event_handler(record_event);
        // Cleared last, so neither an earlier test nor the set-up itself leaves events in the
        // record.
        g_seen.clear();
    }
    // The transcript lines from the first one starting with prefix.
    static std::vector<std::string> lines() { return lmqdesk::transcript(); }
    // A failed ASSERT returns from this helper, not from the test that called it: the failure is
    // recorded and the test goes on with its next statement.
    static void run(const std::string &line) {
        std::string why;
        ASSERT_TRUE(lmqdesk::run_script_line(line, &why)) << line << ": " << why;
    }
};

// The lines cover unknown words, missing and surplus arguments, text in place of a number, and a
// number too large for an int (99999999999). Parsing alone is tested here; no line is run.
TEST_F(Script, MalformedLinesAreRefused) {
    const char *bad[] = {"jump 1",         "press",       "press Enter",  "tap 10",
                         "tap 10 x",       "tap 1 2 3",   "drag 1 2 3",   "touch2 1 2 3 4 5 6 7",
                         "dialog 3",       "dialog one",  "menu",         "menu 1 2",
                         "page 99999999999", "contents", "config",       "config key",
                         "shot",           "quit now",    "cancel it",    "event 1 2",
                         "autoanswer now", "pace",      "pace -1",      "pace 5 ms"};
    for (const char *line : bad) {
        lmqdesk::ScriptCommand c;
        // Declared inside the loop so that the message of one line cannot satisfy the check for
        // the next.
        std::string why;
        EXPECT_FALSE(lmqdesk::parse_script_line(line, &c, &why)) << line;
        EXPECT_FALSE(why.empty()) << line;
    }
    for (const char *skip : {"", "   ", "# press OK", "  # x"})
        EXPECT_TRUE(lmqdesk::is_script_comment(skip)) << skip;
    lmqdesk::ScriptCommand c;
    ASSERT_TRUE(lmqdesk::parse_script_line("text  two  spaces ", &c, nullptr));
    // One blank separates the command from its text and the rest is kept as it stands, so the
    // second of the two leading blanks and the trailing one survive.
    EXPECT_EQ(c.text, " two  spaces ");
    ASSERT_TRUE(lmqdesk::parse_script_line("config save_dir /a b", &c, nullptr));
    EXPECT_EQ(c.word, "save_dir");
    // For config the first word is the key and the remainder, blanks included, is the value.
    EXPECT_EQ(c.text, "/a b");
}

TEST_F(Script, KeyAndPointerLinesDeliverTheirEvents) {
    // A drag is delivered as four equal moves between press and release: from 0,0 to 40,-8 each
    // step is 10,-2, and the last move already stands at the end point. A hold puts event 28
    // between press and release, and its release carries 1 where that of a short press carries 0.
    struct Case {
        const char *line;
        std::vector<std::string> events;
    } cases[] = {
        {"press OK", {"event 25 10 0", "event 26 10 0"}},
        {"hold back", {"event 25 27 0", "event 28 27 1", "event 26 27 1"}},
        {"tap 5 -6", {"event 30 5 -6", "event 29 5 -6"}},
        {"drag 0 0 40 -8",
         {"event 30 0 0", "event 31 10 -2", "event 31 20 -4", "event 31 30 -6", "event 31 40 -8",
          "event 29 40 -8"}},
        {"rotate 2", {"event 32 2 0"}},
        {"event 152 1 2", {"event 152 1 2"}},
    };
    for (const Case &k : cases) {
        lmqdesk::clear_transcript();
        g_seen.clear();
        run(k.line);
        EXPECT_EQ(lines(), k.events) << k.line;
        ASSERT_EQ(g_seen.size(), k.events.size());
        // substr(6) drops "event ". The transcript is compared in full, the handler's record by
        // its length and its last entry.
        EXPECT_EQ(g_seen.back(), "handler " + k.events.back().substr(6));
    }
}

TEST_F(Script, TwoFingerLineGivesTouchRecords) {
    // Found by name, as the viewer finds them.
    void *lib = dlopen(INKVIEW_LIBRARY, RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD never loads anything: a null handle would mean that the library is not yet in
    // the process.
    ASSERT_NE(lib, nullptr);
    auto info = reinterpret_cast<GetTouchInfo_fn>(dlsym(lib, "GetTouchInfo"));
    auto infoi = reinterpret_cast<GetTouchInfoI_fn>(dlsym(lib, "GetTouchInfoI"));
    ASSERT_TRUE(info && infoi && dlsym(lib, "OpenFrontLightConfig"));
    // The numbers are the start points of A and B, then their end points: A goes from 10,20 to
    // 0,20 and B from 110,20 to 210,20. The single-pointer events at either end of the gesture
    // carry A's position.
    run("touch2 10 20 110 20 0 20 210 20");
    std::vector<std::string> t = lines();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0], "event 30 10 20");
    EXPECT_EQ(t[6], "event 29 0 20");
    // The first update names the record with A and B; the firmware 6.5 points are 32 bytes apart.
    unsigned first = 0;
    // The number read here is the key that GetTouchInfoI takes to return this particular record.
    ASSERT_EQ(std::sscanf(t[1].c_str(), "event 39 %u 2", &first), 1);
    // x lies 4 bytes and y 8 bytes into a point, so for B (i = 1) they are read at bytes 36 and
    // 40. memcpy reads them without assuming a type or alignment for the record.
    auto point = [](void *rec, int i, int *x, int *y) {
        std::memcpy(x, static_cast<char *>(rec) + i * 32 + 4, 4);
        std::memcpy(y, static_cast<char *>(rec) + i * 32 + 8, 4);
    };
    int ax, ay, bx, by;
    // The gesture is over by now, yet the first record must still hold the start points.
    // GetTouchInfo, read below, gives the end points instead.
    point(infoi(first), 0, &ax, &ay);
    point(infoi(first), 1, &bx, &by);
    EXPECT_EQ((std::vector<int>{ax, ay, bx, by}), (std::vector<int>{10, 20, 110, 20}));
    point(info(), 0, &ax, &ay);
    point(info(), 1, &bx, &by);
    EXPECT_EQ((std::vector<int>{ax, ay, bx, by}), (std::vector<int>{0, 20, 210, 20}));

    // Old firmware packs points 24 bytes apart; LMQ_TOUCHINFO=info withholds GetTouchInfoI.
    setenv("LMQ_SOFTWARE_VERSION", "U612.5.3.1", 1);
    setenv("LMQ_TOUCHINFO", "info", 1);
    lmqdesk::reset_device();
    ASSERT_TRUE(lmqdesk::run_script_line("touch2 1 2 3 4 5 6 7 8"));
    void *rec = info();
    ASSERT_NE(rec, nullptr);
    // B's x is at byte 24 + 4 = 28, and the seventh number of the line is B's final x, hence 7.
    std::memcpy(&bx, static_cast<char *>(rec) + 24 + 4, 4);
    EXPECT_EQ(bx, 7);
    EXPECT_EQ(infoi(0), nullptr);
    unsetenv("LMQ_SOFTWARE_VERSION");
    unsetenv("LMQ_TOUCHINFO");
}

// A global, because the platform takes a plain function pointer and a lambda that captures cannot
// become one. g_answers and g_config_calls serve the same purpose.
int g_menu_choice = 0;
TEST_F(Script, MenusAnswerNestedCommandsAndCancel) {
    char t_top[] = "Menu", t_go[] = "@Goto_page", t_more[] = "More", t_exit[] = "Exit \"now\"";
    imenu sub[] = {{ITEM_ACTIVE, 900, t_exit, nullptr}, {ITEM_END, 0, nullptr, nullptr}};
    imenu menu[] = {{ITEM_HEADER, 0, t_top, nullptr},
                    {ITEM_ACTIVE, 100, t_go, nullptr},
                    {ITEM_SUBMENU, 0, t_more, sub},
                    {ITEM_END, 0, nullptr, nullptr}};
    auto handler = [](int c) { g_menu_choice = c; };
    OpenMenu(menu, 100, 10, 20, handler);
    // Opening a menu writes its whole tree to the transcript, two more blanks for each level, with
    // quotes in the texts escaped.
    EXPECT_EQ(lines(), (std::vector<std::string>{"OpenMenu 100 10 20", "  header 0 \"Menu\"",
                                                  "  active 100 \"@Goto_page\"", "  submenu 0 \"More\"",
                                                  "    active 900 \"Exit \\\"now\\\"\""}));
    EXPECT_EQ(lmqdesk::open_window(), "menu");
    std::string why;
    EXPECT_FALSE(lmqdesk::run_script_line("press OK", &why)); // modal: no keys
    EXPECT_FALSE(lmqdesk::run_script_line("tap 1 1", &why));
    EXPECT_FALSE(lmqdesk::run_script_line("menu 101", &why)); // not in the menu
    EXPECT_FALSE(lmqdesk::run_script_line("menu 0", &why));   // headers are not commands
    EXPECT_FALSE(lmqdesk::run_script_line("dialog 1", &why));
    // The refused key and tap must not have reached the handler either; a refused line that still
    // delivered its event would show here.
    EXPECT_TRUE(g_seen.empty());
    // 900 belongs to an item of the submenu: a script names a nested command directly, without
    // opening the submenu first.
    run("menu 900");
    EXPECT_EQ(g_menu_choice, 900);
    EXPECT_EQ(lmqdesk::open_window(), "");
    // The choice closed the menu, so even a cancel has nothing to answer and is refused.
    EXPECT_FALSE(lmqdesk::run_script_line("menu cancel", &why));
    OpenMenu(menu, 0, 0, 0, handler);
    run("menu cancel");
    EXPECT_EQ(g_menu_choice, -1);
}

std::vector<std::string> g_answers;
TEST_F(Script, DialogsKeyboardListsAndPageSelector) {
    g_answers.clear();
    Dialog(ICON_QUESTION, "T", "Line\none", "@Yes", "@No", [](int b) { g_answers.push_back("dialog " + std::to_string(b)); });
    EXPECT_EQ(lines().back(), "Dialog 2 \"T\" \"Line\\none\" \"@Yes\" \"@No\"");
    run("dialog 2");
    // With a null second label the dialog has one button, and with a null handler the answer
    // closes it without calling anyone. That is why g_answers has no entry for this dialog.
    Dialog(ICON_ERROR, "T", "x", "@Close", nullptr, nullptr);
    std::string why;
    EXPECT_FALSE(lmqdesk::run_script_line("dialog 2", &why)); // only one button
    run("dialog 1");

    char buf[8] = "12";
    OpenKeyboard("@Goto_page", buf, sizeof buf, 4, [](char *t) { g_answers.push_back(t ? std::string("text ") + t : "no text"); });
    EXPECT_EQ(lines().back(), "OpenKeyboard \"@Goto_page\" \"12\" 8 4");
    run("text abcd\xc3\xa9\xc3\xa9"); // 7 bytes fit; the second e-acute would be cut in half
    // The text takes 4 + 2 = 6 bytes. Another two-byte character would make 8 and leave no room in
    // buf for the terminating zero.
    EXPECT_STREQ(buf, "abcd\xc3\xa9");
    OpenKeyboard("t", buf, sizeof buf, 0, [](char *t) { g_answers.push_back(t ? std::string("text ") + t : "no text"); });
    // Cancelling the keyboard does call its handler, with a null text, which is recorded as "no
    // text".
    run("cancel");

    tocentry toc[] = {{0, 1, 0, const_cast<char *>("one")}, {1, 5, 4, const_cast<char *>("two")}};
    OpenContents(toc, 2, 4, [](long long p) { g_answers.push_back("pos " + std::to_string(p)); });
    std::vector<std::string> t = lines();
    EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
              (std::vector<std::string>{"OpenContents 2 4", "  0 1 0 \"one\"", "  1 5 4 \"two\""}));
    // The answer is the third field of an entry, its position, not the page in the second: 4
    // selects "two", whose page is 5.
    run("contents 4");
    OpenPageSelector([](int p) { g_answers.push_back("page " + std::to_string(p)); });
    run("page 7");
    OpenPageSelector([](int p) { g_answers.push_back("page " + std::to_string(p)); });
    run("cancel");
    // The second page selector left no entry: unlike the keyboard, it does not call its handler
    // when cancelled.
    EXPECT_EQ(g_answers, (std::vector<std::string>{"dialog 2", "text abcd\xc3\xa9", "no text", "pos 4", "page 7"}));
    EXPECT_FALSE(lmqdesk::run_script_line("cancel", &why));
    EXPECT_FALSE(lmqdesk::run_script_line("page 1", &why));
}

int g_config_calls = 0;
TEST_F(Script, ConfigEditorInBothLayouts) {
    char *choices[] = {const_cast<char *>("@Off"), const_cast<char *>("@On"), nullptr};
    auto handler = [] { ++g_config_calls; };
    // The editor takes its item table as an untyped pointer and reads it by firmware version: nine
    // fields an item for the first version, eight for the second. A table that does not match the
    // version would be read at the wrong offsets.
    for (const char *version : {"U632.6.5.1", "U360.2.1.1"}) {
        setenv("LMQ_SOFTWARE_VERSION", version, 1);
        lmqdesk::reset_device();
        g_config_calls = 0;
        iconfig *cfg = OpenConfig(nullptr, nullptr);
        // A stored value wins over the item's default, so touch is listed as 1 and not 0, while
        // step and dir show their defaults. The second round expects 75 for step again although
        // the first wrote 50, so nothing may carry over from the earlier config.
        WriteString(cfg, "touch", "1");
        iconfigedit9 nine[] = {{CFG_INFO, nullptr, const_cast<char *>("Section"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                               {CFG_INDEX, nullptr, const_cast<char *>("Touch"), nullptr, const_cast<char *>("touch"), const_cast<char *>("0"), choices, nullptr, nullptr},
                               {CFG_NUMBER, nullptr, const_cast<char *>("Step"), nullptr, const_cast<char *>("step"), const_cast<char *>("75"), nullptr, nullptr, nullptr},
                               {CFG_TEXT, nullptr, const_cast<char *>("Dir"), nullptr, const_cast<char *>("dir"), const_cast<char *>("/x"), nullptr, nullptr, nullptr},
                               {0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
        iconfigedit eight[5];
        for (int i = 0; i < 5; ++i)
            eight[i] = {nine[i].type, nine[i].icon, nine[i].text, nine[i].hint, nine[i].name, nine[i].deflt, nine[i].variant, nullptr};
        bool nine_words = std::strcmp(version, "U632.6.5.1") == 0;
        OpenConfigEditor("Settings", cfg, nine_words ? static_cast<void *>(nine) : static_cast<void *>(eight), handler, nullptr);
        EXPECT_EQ(lines(), (std::vector<std::string>{"OpenConfigEditor \"Settings\"", "  info \"\" \"Section\" \"\"",
                                                      "  choice \"touch\" \"Touch\" \"1\"", "  number \"step\" \"Step\" \"75\"",
                                                      "  text \"dir\" \"Dir\" \"/x\""}))
            << version;
        std::string why;
        // A choice is given by its index in the null-terminated list, here 0 or 1. This line and
        // the next three are refused without a call of the handler.
        EXPECT_FALSE(lmqdesk::run_script_line("config touch 2", &why)); // only two choices
        EXPECT_FALSE(lmqdesk::run_script_line("config step ten", &why));
        EXPECT_FALSE(lmqdesk::run_script_line("config nothere 1", &why));
        EXPECT_FALSE(lmqdesk::run_script_line("press OK", &why));
        EXPECT_EQ(g_config_calls, 0);
        run("config touch 0");
        run("config step 50");
        run("config dir /mnt/ext1/my pics");
        // The handler runs once for each accepted change, before the editor is closed, and the new
        // values can be read from cfg at once.
        EXPECT_EQ(g_config_calls, 3);
        EXPECT_EQ(ReadInt(cfg, "touch", -1), 0);
        EXPECT_EQ(ReadInt(cfg, "step", -1), 50);
        EXPECT_STREQ(ReadString(cfg, "dir", ""), "/mnt/ext1/my pics");
        run("config close");
        EXPECT_EQ(lmqdesk::open_window(), "");
        CloseConfig(cfg);
    }
    unsetenv("LMQ_SOFTWARE_VERSION");
}

TEST_F(Script, ScreenCallsLeaveTheirTranscriptLines) {
    SetPanelType(1);
    DrawPanel(PANELICON_LOAD, "@snapshot_info", "", -1);
    // NewBitmap makes an 8-bit map, which is the last number in 12x18x8 below.
    ibitmap *map = NewBitmap(12, 18);
    DrawPanel(map, "3/10", "page.png", 30);
    StretchBitmap(-4, 5, 100, 50, map, 0);
    SaveBitmap("/x/\"q\".bmp", map);
    // The map can go before the transcript is read, because the lines hold its size as text and
    // not a pointer to it.
    std::free(map);
    PartialUpdate(0, 992, 758, 32);
    Message(ICON_INFORMATION, "@Program_name", "@Nothing_found", 3000);
    ShowHourglass();
    HideHourglass();
    SetOrientation(1);
    BookReady("/b.cbz");
    CloseApp();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "SetPanelType 1",
                           "DrawPanel none \"@snapshot_info\" \"\" -1",
                           "DrawPanel pagemap 12x18 \"3/10\" \"page.png\" 30",
                           "StretchBitmap -4 5 100 50 12x18x8",
                           "SaveBitmap \"/x/\\\"q\\\".bmp\" 12x18x8",
                           "PartialUpdate 0 992 758 32",
                           "Message 1 \"@Program_name\" \"@Nothing_found\" 3000",
                           "ShowHourglass",
                           "HideHourglass",
                           "SetOrientation 1",
                           "BookReady \"/b.cbz\"",
                           "CloseApp",
                       }));
    // CloseApp returns here and the process lives on: with no InkViewMain running, the call shows
    // as a transcript line and this flag.
    EXPECT_TRUE(lmqdesk::close_app_called());
}

TEST_F(Script, AnyNonZeroPanelTypeShowsTheStatusBar) {
    for (int type : {0, 1, 2}) {
        ClearScreen();
        SetPanelType(type);
        // Taken after SetPanelType, so a difference can come from DrawPanel alone.
        std::vector<uint8_t> before = lmqdesk::screen_pixels(false).bytes;
        DrawPanel(PANELICON_LOAD, "3/10", "page.png", -1);
        EXPECT_EQ(lmqdesk::screen_pixels(false).bytes != before, type != 0) << "type " << type;
    }
}

TEST_F(Script, WindowsShowOnTheScreenAndLeaveNoTraceWhenClosed) {
    ClearScreen();
    std::vector<uint8_t> before = lmqdesk::screen_pixels().bytes;
    char t[] = "@Goto_page";
    imenu menu[] = {{ITEM_ACTIVE, 1, t, nullptr}, {ITEM_END, 0, nullptr, nullptr}};
    OpenMenu(menu, 1, 100, 100, [](int) {});
    std::vector<uint8_t> open = lmqdesk::screen_pixels().bytes;
    EXPECT_NE(open, before);
    // With false the pixels leave out open windows. The menu is therefore laid over the picture
    // when it is read and never drawn into the canvas, and closing it needs no repair of what was
    // beneath.
    EXPECT_EQ(lmqdesk::screen_pixels(false).bytes, before);
    run("menu cancel");
    EXPECT_EQ(lmqdesk::screen_pixels().bytes, before);
    Message(1, "a", "b", 1000);
    EXPECT_NE(lmqdesk::screen_pixels().bytes, before);
    run("event 99 0 0"); // time passes: the message is gone
    EXPECT_EQ(lmqdesk::screen_pixels().bytes, before);
}

// Pace lines keep a steady schedule however late the viewer is, and with time stamps on the
// file (only) carries them: a pace line is stamped with the moment it was due, and nothing after
// it happens before that moment.
TEST_F(Script, PaceKeepsItsScheduleAndStampsTheFile) {
    const std::string file = lmqtest::make_temp_dir("pace") + "/transcript.txt";
    setenv("LMQ_TRANSCRIPT", file.c_str(), 1);
    setenv("LMQ_TRANSCRIPT_TIMES", "1", 1);
    lmqdesk::reset_device();
    run("pace 10");
    run("press OK");
    // The second pace line is due 10 ms after the first, so after 40 ms of sleep it is at least 30
    // ms late.
    usleep(40000); // the viewer busy past the next due moment
    run("pace 10");
    run("press OK");
    run("pace 10");
    FullUpdate();
    // The reset must come before the file is read below.
    lmqdesk::reset_device(); // closes the file
    unsetenv("LMQ_TRANSCRIPT");
    unsetenv("LMQ_TRANSCRIPT_TIMES");

    std::vector<double> stamps;
    std::vector<std::string> texts;
    std::istringstream in(lmqtest::read_file(file));
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(line[0], '+') << line;
        size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        // A line looks like "+12.5 pace 10": the stamp lies between the plus sign and the first
        // blank, the text after it.
        stamps.push_back(std::stod(line.substr(1, blank - 1)));
        texts.push_back(line.substr(blank + 1));
    }
    ASSERT_EQ(texts, (std::vector<std::string>{"pace 10", "event 25 10 0", "event 26 10 0", "pace 10",
                                               "event 25 10 0", "event 26 10 0", "pace 10", "FullUpdate"}));
    // Exact equality holds because a pace line carries its due time, not the time it ran. If the
    // first is due at T, the others are stamped T + 10 and T + 20, while the key press after the
    // second happens at T + 40 or later. Stamps in the file can therefore go backwards, here from
    // index 5 to index 6.
    EXPECT_DOUBLE_EQ(stamps[3] - stamps[0], 10.0); // late, yet due on the schedule
    EXPECT_DOUBLE_EQ(stamps[6] - stamps[3], 10.0);
    EXPECT_GE(stamps[1], stamps[0]);
    EXPECT_GE(stamps[4] - stamps[0], 40.0); // the late line went on without waiting again
    EXPECT_GE(stamps[7], stamps[4]);
}

TEST_F(Script, TextsComeFromTheViewerThenThePlatformThenTheKey) {
    EXPECT_STREQ(GetLangText("@Close"), "Close");
    EXPECT_STREQ(GetLangText("@Nothing_found"), "Nothing found");
    EXPECT_STREQ(GetLangText("@Rotate_90"), "90\xc2\xb0");
    // A key without any translation comes back unchanged, with its @.
    EXPECT_STREQ(GetLangText("@Unknown_key"), "@Unknown_key");
    AddTranslation("@Close", "Shut");
    EXPECT_STREQ(GetLangText("@Close"), "Shut");
    setenv("LMQ_PLATFORM_TEXTS", "keys", 1);
    lmqdesk::reset_device();
    AddTranslation("@Fit_page", "Fit page");
    // The reset has also dropped the viewer's "Shut" from above; with neither source left, the key
    // itself is returned. Texts the viewer adds after the reset still work in this mode.
    EXPECT_STREQ(GetLangText("@Close"), "@Close");
    EXPECT_STREQ(GetLangText("@Fit_page"), "Fit page");
    unsetenv("LMQ_PLATFORM_TEXTS");
}

} // namespace
