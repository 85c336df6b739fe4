// The series of archives: the next archive of the folder is offered at the end of a book.
#include <gtest/gtest.h>

#include "settings/current_settings.h"
#include "book/book.h"
#include "book/folder_chooser.h"
#include "controller/app_state.h"
#include "controller/next_archive.h"
#include "desktop/desktop_control.h"
#include "tests/support/test_support.h"

namespace {

// The length 7 is given by hand: four signature bytes of a ZIP file and the letters "zip". There
// are no entries behind them, so these tests can rest on names and leading bytes but not on
// content.
const std::string kZip("PK\x03\x04zip", 7);

class Series : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        lmqdesk::reset_device();
        dir = lmqtest::make_temp_dir("series");
        // vol10.cbz.dir/vol10b.cbz sorts between vol10.cbz and vol11.tgz when whole paths are
        // compared, so a search that entered sub-folders would return it after vol10.cbz.
        for (const char *name :
             {"vol1.cbz", "vol10.cbz", "vol2.cbz", "sub/vol3.cbz", "vol10.cbz.dir/vol10b.cbz"})
            lmqtest::write_file(dir + "/" + name, kZip);
        lmqtest::write_file(dir + "/vol11.tgz", "a tgz is an archive by its name");
        // vol5.txt and vol6.jpg fall between vol2 and vol10 in natural order. If either counted as
        // an archive, it would be the answer for vol2.cbz.
        lmqtest::write_file(dir + "/vol5.txt", "not an archive");
        lmqtest::write_jpeg_grey(dir + "/vol6.jpg", 4, 4, lmqtest::solid_grey(4, 4, 30));
    }
    std::string dir;
};

// Plain string order would put vol10 before vol2. missing.cbz sorts before vol1.cbz, so its empty
// result shows that the current file itself has to be found in the folder, not just a greater
// name.
TEST_F(Series, NextArchiveInNaturalOrderNeverFromSubFolders) {
    const struct {
        const char *current;
        const char *next; // "" for none
    } cases[] = {
        {"vol1.cbz", "vol2.cbz"}, {"vol2.cbz", "vol10.cbz"}, {"vol10.cbz", "vol11.tgz"},
        {"vol11.tgz", ""},        {"sub/vol3.cbz", ""},      {"missing.cbz", ""},
    };
    for (const auto &c : cases) {
        // An empty next must stay empty; joined to the folder it would become "dir/" and never
        // match the result for none.
        const std::string expected = *c.next ? dir + "/" + c.next : "";
        EXPECT_EQ(find_next_archive(dir + "/" + c.current), expected) << c.current;
    }
    EXPECT_EQ(find_next_archive("no-folder.cbz"), "");
}

TEST_F(Series, OfferAsksAndOnlyYesHandsOver) {
    g_app.infile = dir + "/vol2.cbz";
    offer_next_archive();
    EXPECT_EQ(next_archive_path, dir + "/vol10.cbz");
    bool asked = false;
    for (const std::string &line : lmqdesk::transcript())
        if (line.rfind("Dialog 2 ", 0) == 0) {
            asked = true;
            // The transcript writes a line break as a backslash and an n, so the path is expected
            // alone on the last line of the question, up to the closing quote.
            EXPECT_NE(line.find("\\n" + dir + "/vol10.cbz\""), std::string::npos) << line;
        }
    EXPECT_TRUE(asked);
    // Answer 2 declines: the application stays open, and the offer has to be made again before it
    // can be accepted.
    ASSERT_TRUE(lmqdesk::run_script_line("dialog 2"));
    EXPECT_FALSE(lmqdesk::close_app_called());

    offer_next_archive();
    lmqdesk::clear_transcript();
    ASSERT_TRUE(lmqdesk::run_script_line("dialog 1"));
    bool opened = false;
    for (const std::string &line : lmqdesk::transcript())
        if (line == "OpenBook \"" + dir + "/vol10.cbz\"") opened = true;
    EXPECT_TRUE(opened);
    EXPECT_TRUE(lmqdesk::close_app_called());

    lmqdesk::clear_transcript();
    g_app.infile = dir + "/vol11.tgz"; // the last one: no question
    offer_next_archive();
    // The path left by the earlier offer, vol10.cbz, has to be cleared when nothing follows.
    EXPECT_EQ(next_archive_path, "");
    for (const std::string &line : lmqdesk::transcript())
        EXPECT_EQ(line.rfind("Dialog", 0), std::string::npos) << line;
}

} // namespace
