// Configuration files: defaults, leading integers, malformed lines, stable order, atomic
// saving with new folders, the platform's global configuration and per-book file names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "desktop/desktop_control.h"
#include "platform/inkview.h"
#include "tests/support/test_support.h"

namespace {

// Each test works in its own device root, so files saved by one test are not seen by another. The
// tests write files by hand or through the configuration calls, then check what is read back or
// what is left on disk.
class Config : public ::testing::Test {
  protected:
    void SetUp() override {
        root = lmqtest::use_fresh_device_root();
        lmqdesk::reset_device();
    }
    std::string root;
};

TEST_F(Config, ReadsLeadingIntegersAndDefaults) {
    // A number is read up to its first non-digit, so "17abc" gives 17, while "abc" and an empty
    // value give the default. Too large a number stops at 2147483647, and a repeated key keeps its
    // last value. Spaces around a key are dropped, but a value loses only its line ending: "x y
    // \r\n" reads as "x y " with the space kept.
    lmqtest::write_file(root + "/a.cfg", "# comment=1\n"
                                         "plain=42\n"
                                         "trailing=17abc\n"
                                         "negative=-5 px\n"
                                         "blank= 8\n"
                                         "word=abc\n"
                                         "empty=\n"
                                         "huge=99999999999999\n"
                                         "no equals sign\n"
                                         "=novalue\n"
                                         "  spaced  =x y \r\n"
                                         "twice=1\n"
                                         "twice=2\n");
    iconfig *cfg = OpenConfig((root + "/a.cfg").c_str(), nullptr);
    ASSERT_NE(cfg, nullptr);
    struct Case {
        const char *key;
        int expect;
    } cases[] = {{"plain", 42},  {"trailing", 17}, {"negative", -5},       {"blank", 8},
                 {"word", -1},   {"empty", -1},    {"huge", 2147483647},   {"missing", -1},
                 {"# comment", -1}, {"twice", 2}};
    // No line in the file holds -1, so that result can only be the default.
    for (const Case &c : cases) EXPECT_EQ(ReadInt(cfg, c.key, -1), c.expect) << c.key;
    EXPECT_STREQ(ReadString(cfg, "spaced", "d"), "x y ");
    EXPECT_STREQ(ReadString(cfg, "no equals sign", "d"), "d");
    // The line "=novalue" has an empty key and is not stored under it.
    EXPECT_STREQ(ReadString(cfg, "", "d"), "d");
    CloseConfig(cfg);
}

TEST_F(Config, MissingOrBinaryFileReadsAsDefaults) {
    iconfig *missing = OpenConfig((root + "/nope/x.cfg").c_str(), nullptr);
    // A file that does not exist still yields a configuration that can be read.
    EXPECT_EQ(ReadInt(missing, "a", 7), 7);
    CloseConfig(missing);
    // The length of 12 is given because a string built from the literal alone would end at the NUL
    // after "a=1".
    lmqtest::write_file(root + "/bin.cfg", std::string("a=1\0b=2\n\xff\xfe=\n", 12));
    iconfig *bin = OpenConfig((root + "/bin.cfg").c_str(), nullptr);
    EXPECT_EQ(ReadInt(bin, "a", 7), 7); // the line with a NUL byte is not a setting
    CloseConfig(bin);
}

TEST_F(Config, SavesSortedAtomicallyCreatingFolders) {
    std::string path = root + "/deep/er/c.cfg";
    iconfig *cfg = OpenConfig(path.c_str(), nullptr);
    // The keys are written out of order so that the sorted file shows that saving orders them.
    WriteInt(cfg, "zeta", 3);
    WriteString(cfg, "alpha", "two\nlines");  // one line of the file
    // In the file this would read back as key "bad" with value "key=x". It is left out, and saving
    // still succeeds.
    WriteString(cfg, "bad=key", "x");         // cannot be stored
    WriteString(cfg, "mid", "m");
    ASSERT_EQ(SaveConfig(cfg), 1);
    EXPECT_EQ(lmqtest::read_file(path), "alpha=two lines\nmid=m\nzeta=3\n");
    // Nothing but the file itself is left in the folder (the new file was renamed over it).
    DIR *d = opendir((root + "/deep/er").c_str());
    int entries = 0;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') ++entries;
    closedir(d);
    EXPECT_EQ(entries, 1);
    CloseConfig(cfg);
    // A second open reads from the disk, so these values cannot come from the first object's
    // memory.
    iconfig *again = OpenConfig(path.c_str(), nullptr);
    EXPECT_STREQ(ReadString(again, "alpha", ""), "two lines");
    EXPECT_EQ(ReadInt(again, "zeta", 0), 3);
    CloseConfig(again);
}

// Runs killed between writing and renaming leave "<file>.new.<pid>"; opening the file clears
// those of processes that are gone, and only those.
TEST_F(Config, OpeningClearsNewFilesOfRunsThatAreGone) {
    // The child gives a process number that was real and is now gone. It has to be waited for,
    // since an ended child still holds its number until then. _exit keeps it from running the
    // parent's exit handlers or flushing copied output.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string path = root + "/system/config/lumaquire.cfg";
    const std::string stale = path + ".new." + std::to_string(gone);
    // Each name differs from the stale one in a single respect, so a clean-up that matches too
    // widely deletes at least one of them.
    const std::vector<std::string> kept = {
        path + ".new." + std::to_string(getpid()), // a run that is still going
        path + ".new.1",                           // init runs for ever
        path + ".new.12abc",                       // not a process number
        root + "/system/config/other.cfg.new." + std::to_string(gone), // another file's
    };
    lmqtest::write_file(stale, "half written");
    for (const std::string &k : kept) lmqtest::write_file(k, "x");
    // The configuration file itself was never written, so the clearing must also work when only
    // the leftover exists.
    iconfig *cfg = OpenConfig(path.c_str(), nullptr);
    EXPECT_FALSE(lmqtest::file_exists(stale));
    for (const std::string &k : kept) EXPECT_TRUE(lmqtest::file_exists(k)) << k;
    CloseConfig(cfg);
}

TEST_F(Config, ReadStringStaysValidUntilThatKeyIsWritten) {
    iconfig *cfg = OpenConfig(nullptr, nullptr);
    WriteString(cfg, "a", "first");
    WriteString(cfg, "b", "other");
    const char *a = ReadString(cfg, "a", nullptr);
    // A hundred new keys make the storage grow; the pointer taken before must still show "first"
    // afterwards.
    for (int i = 0; i < 100; ++i) WriteInt(cfg, ("k" + std::to_string(i)).c_str(), i);
    EXPECT_STREQ(a, "first");
    // Without a path the object works in memory only, and saving reports 0.
    EXPECT_EQ(SaveConfig(cfg), 0); // no path to save to
    CloseConfig(cfg);
}

TEST_F(Config, GlobalConfigHasTheLanguageAndAssociatedFilesAreDistinct) {
    setenv("LMQ_LANGUAGE", "de", 1);
    // The language is taken from the environment at a reset, so each change of the variable is
    // followed by one. With the variable unset it falls back to "en".
    lmqdesk::reset_device();
    EXPECT_STREQ(ReadString(GetGlobalConfig(), "language", ""), "de");
    unsetenv("LMQ_LANGUAGE");
    lmqdesk::reset_device();
    EXPECT_STREQ(ReadString(GetGlobalConfig(), "language", ""), "en");

    std::string a = GetAssociatedFile("/mnt/ext1/books/a/x.cbz", 0);
    std::string b = GetAssociatedFile("/mnt/ext1/books/b/x.cbz", 0);
    // Parent steps and a space in the book's path must not reach the resulting name, which has to
    // stay under the system folder.
    std::string c = GetAssociatedFile("/mnt/ext1/books/../../etc/pass wd", 0);
    std::string prefix = root + "/mnt/ext1/system/";
    for (const std::string &p : {a, b, c}) {
        EXPECT_EQ(p.compare(0, prefix.size(), prefix), 0) << p;
        EXPECT_EQ(p.find("..", prefix.size()), std::string::npos) << p;
        EXPECT_EQ(p.find(' '), std::string::npos) << p;
    }
    // Both books are called x.cbz, so the name must depend on the folder as well. The same path
    // must give the same name again, or saved settings would not be found.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, GetAssociatedFile("/mnt/ext1/books/a/x.cbz", 0));
}

TEST_F(Config, BookStateIsSavedPerBook) {
    void *lib = dlopen(LMQ_BINARY_DIR "/lib/libbookstate.so", RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    // dlsym returns untyped addresses, so the compiler cannot check these signatures; they have to
    // be kept in step with the library by hand.
    auto load = reinterpret_cast<void *(*)(const char *)>(dlsym(lib, "bsLoad"));
    auto cpage = reinterpret_cast<void (*)(void *, int)>(dlsym(lib, "bsSetCPage"));
    auto npage = reinterpret_cast<void (*)(void *, int)>(dlsym(lib, "bsSetNPage"));
    auto save = reinterpret_cast<int (*)(void *)>(dlsym(lib, "bsSave"));
    auto close = reinterpret_cast<void (*)(void *)>(dlsym(lib, "bsClose"));
    ASSERT_TRUE(load && cpage && npage && save && close);
    void *h = load("/books/one.cbz");
    cpage(h, 4);
    npage(h, 20);
    EXPECT_EQ(save(h), 1);
    close(h);
    // The second book is saved without setting a page, which shows that a state file is written
    // even then.
    void *other = load("/books/two.cbz");
    EXPECT_EQ(save(other), 1);
    close(other);
    DIR *d = opendir((root + "/mnt/ext1/system/state").c_str());
    ASSERT_NE(d, nullptr);
    // The state files' names are not assumed; the right one is found by the "path=" line inside
    // it.
    std::string one;
    int files = 0;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n[0] == '.') continue;
        ++files;
        std::string text = lmqtest::read_file(root + "/mnt/ext1/system/state/" + n);
        if (text.find("path=/books/one.cbz\n") != std::string::npos) one = text;
    }
    closedir(d);
    EXPECT_EQ(files, 2);
    EXPECT_NE(one.find("cpage=4\nnpage=20\n"), std::string::npos) << one;
    // Null is accepted by both calls: loading returns no handle, and saving reports failure.
    EXPECT_EQ(load(nullptr), nullptr);
    EXPECT_EQ(save(nullptr), 0);
}

} // namespace
