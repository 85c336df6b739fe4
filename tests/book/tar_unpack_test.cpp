// Compressed TAR books: only their regular picture and archive members are unpacked, into a
// marked folder "<name>.dir/" that is reused only for the same book; paged; removed at exit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "book/book.h"
#include "book/remove_tree.h"
#include "book/run_program.h"
#include "book/tar_unpack.h"
#include "book/tidy_unpacked_tree.h"
#include "desktop/desktop_control.h"
#include "platform/device_paths.h"
#include "tests/support/test_support.h"

namespace {

// Names that a command shell would split, expand or execute.
const char *const kAwkwardName = "it's \"vol 1\" $(touch PWNED) `x` & y;*.tgz";

// lstat looks at the name itself, so a link counts as present even when its target is missing.
bool exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Searches the desktop's recorded lines for one that begins with "Message"; rfind with position 0
// can match only at the very start of a line.
bool message_shown() {
    for (const std::string &line : lmqdesk::transcript())
        if (line.rfind("Message", 0) == 0) return true;
    return false;
}

// One member of a hand-made tar stream.
struct Member {
    std::string name;
    // The tar type flag: '0' is a regular file, '1' a hard link, '2' a symbolic link, '3' a
    // character device and '6' a FIFO.
    char type = '0';
    std::string data;
    // The target of a link member (types '1' and '2'); empty for the others.
    std::string link;
    // May also carry the set-user-ID and set-group-ID bits, as 06755 does.
    unsigned mode = 0644;
    // Device numbers, which matter to a device member only.
    unsigned major = 0, minor = 0;
};

// Turns each member into a 512-byte ustar header followed by its padded data. Because the headers
// are written by hand, a member can be a device or have "../" in its name without any such file
// existing on disk.
std::string tar_stream(const std::vector<Member> &members) {
    std::string out;
    for (const Member &m : members) {
        // Zeroed so that every field not written below, the name prefix among them, reads as
        // empty.
        char h[512] = {};
        // Room for 99 characters and the terminator. A longer name would be cut, as the prefix
        // field is not used.
        std::snprintf(h, 100, "%s", m.name.c_str());
        std::snprintf(h + 100, 8, "%07o", m.mode);
        std::snprintf(h + 108, 8, "%07o", 0u); // root's
        std::snprintf(h + 116, 8, "%07o", 0u);
        // Eleven octal digits and a terminator: the ten bytes of "not a page" are stored as
        // 00000000012.
        std::snprintf(h + 124, 12, "%011o", static_cast<unsigned>(m.data.size()));
        // A fixed modification time, so equal members give an equal stream.
        std::snprintf(h + 136, 12, "%011o", 1700000000u);
        h[156] = m.type;
        std::snprintf(h + 157, 100, "%s", m.link.c_str());
        // The literal is split because "\0" followed directly by "00" would be read as one octal
        // escape. The two parts give the eight bytes of magic and version.
        std::memcpy(h + 257, "ustar\0" "00", 8);
        std::snprintf(h + 329, 8, "%07o", m.major);
        std::snprintf(h + 337, 8, "%07o", m.minor);
        // The checksum is defined over the header with its own field filled with blanks, so this
        // must come after all other fields and before the sum.
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        // Summed as unsigned bytes; a plain char may be signed and would subtract for values above
        // 127.
        for (unsigned char c : h) sum += c;
        // Six digits and a terminator fill seven bytes; the eighth keeps its blank, which is the
        // customary form of this field.
        std::snprintf(h + 148, 8, "%06o", sum);
        out.append(h, 512);
        out += m.data;
        // Data is padded to whole blocks: 10 bytes get 502 zeros. The outer remainder turns 512
        // into 0, so empty data or an exact multiple gets no extra block.
        out.append((512 - m.data.size() % 512) % 512, '\0');
    }
    // Two zero blocks mark the end of the archive.
    out.append(1024, '\0');
    return out;
}

// The folder of a program on PATH, or empty.
std::string program_on_path(const std::string &program) {
    // Yields the full path of the first executable match, in PATH order. With PATH unset the list
    // is treated as one empty entry.
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t pos = 0;
    // The comparison includes the end so that the last entry is handled like the others. For
    // "/bin:/usr/bin" (13 characters) pos goes 0, 5, 14, and 14 ends the loop.
    while (pos <= dirs.size()) {
        size_t colon = dirs.find(':', pos);
        if (colon == std::string::npos) colon = dirs.size();
        const std::string candidate = dirs.substr(pos, colon - pos) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        pos = colon + 1;
    }
    return {};
}

// While alive, "tar" on PATH is busybox's, the tar of a reader.
class BusyboxTar {
  public:
    // PATH must be set, since the string is built straight from getenv. The work folder must
    // differ for each object in a test: the symlink fails if "tar" is already there.
    explicit BusyboxTar(const std::string &work) : old_path_(std::getenv("PATH")) {
        const std::string busybox = program_on_path("busybox");
        EXPECT_FALSE(busybox.empty()) << "busybox is one of the test packages";
        const std::string dir = work + "/busybox-tar";
        lmqtest::make_dirs(dir);
        // Busybox chooses which tool to be from the name it is started by, so a link called "tar"
        // is enough.
        EXPECT_EQ(symlink(busybox.c_str(), (dir + "/tar").c_str()), 0);
        // The new folder goes in front and the old list stays behind it, so only "tar" changes and
        // gzip or bzip2 are still found where they were.
        setenv("PATH", (dir + ":" + old_path_).c_str(), 1);
        // Confirms that the lookup now meets the link first; otherwise the tests would silently
        // exercise the system's tar twice.
        EXPECT_EQ(program_on_path("tar"), dir + "/tar");
    }
    // The environment belongs to the whole process, so the old value has to come back before the
    // next test or loop pass.
    ~BusyboxTar() { setenv("PATH", old_path_.c_str(), 1); }

  private:
    std::string old_path_;
};

// Gives each test a fresh device root and work folder, with unpacking next to the archive as the
// starting choice; tests that want the temporary folder switch it on themselves.
class TarBook : public ::testing::Test {
  protected:
    void SetUp() override {
        root = lmqtest::use_fresh_device_root();
        lmqtest::make_dirs(root + "/tmp");
        lmqdesk::reset_device();
        book_init();
        g_book.unpack_in_tmp = false;
        work = lmqtest::make_temp_dir("tar");
        ASSERT_EQ(chdir(work.c_str()), 0); // so that a shell-run $(touch PWNED) would show here
        books = work + "/books/";
        lmqtest::make_dirs(books);
        const std::string png = work + "/page.png";
        lmqtest::write_png_grey(png, 4, 4, lmqtest::solid_grey(4, 4, 50));
        // The bytes of a real picture, used as the data of hand-made members and of files planted
        // in unpack folders.
        page = lmqtest::read_file(png);
    }
    void TearDown() override { book_destroy(); }

    // Packs p1.png and sub/p2.png with the system's tar, then renames the archive.
    std::string make_archive(const std::string &name, const char *compress,
                             const std::string &format = "") {
        const std::string src = work + "/src";
        lmqtest::write_png_grey(src + "/p1.png", 4, 4, lmqtest::solid_grey(4, 4, 50));
        lmqtest::write_png_grey(src + "/sub/p2.png", 4, 4, lmqtest::solid_grey(4, 4, 60));
        // The system's tar sees only this plain name, so an awkward book name is met first by the
        // code under test.
        const std::string plain = work + "/plain.archive";
        std::vector<std::string> argv = {"tar", "-c", compress, "-f", plain, "-C", src};
        if (!format.empty()) argv.insert(argv.begin() + 1, "--format=" + format);
        argv.insert(argv.end(), {"p1.png", "sub/p2.png"});
        EXPECT_EQ(run_program(argv), 0);
        // Replaces an archive of the same name, which lets one test make its book again for
        // another round.
        EXPECT_EQ(rename(plain.c_str(), (books + name).c_str()), 0);
        return name;
    }

    // Writes members as a tar stream compressed by the system's gzip or bzip2.
    void make_crafted(const std::string &name, const char *compressor,
                      const std::vector<Member> &members) {
        const std::string plain = work + "/crafted.tar";
        lmqtest::write_file(plain, tar_stream(members));
        // The compressor replaces crafted.tar with crafted.tar.gz or crafted.tar.bz2; -f lets it
        // overwrite a result left by an earlier call.
        ASSERT_EQ(run_program({compressor, "-f", plain}), 0);
        const std::string packed = plain + (std::string(compressor) == "gzip" ? ".gz" : ".bz2");
        ASSERT_EQ(rename(packed.c_str(), (books + name).c_str()), 0);
    }

    // "books" ends with a slash and "work" does not, so paths are joined differently from each.
    std::string root, work, books, page;
};

TEST_F(TarBook, GzipNextToTheArchiveWithShellCharactersInTheName) {
    const std::string name = make_archive(kAwkwardName, "-z");
    open_in_folder(books, name);
    EXPECT_EQ(g_book.kind, BookKind::tar_gzip);
    const std::string unpack = books + name + ".dir/";
    EXPECT_EQ(g_book.base_folder, unpack);
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p1.png", "sub/p2.png"}));
    EXPECT_NE(current_page().page, nullptr);
    // The current folder is the work folder, so the file would appear here if a shell had run the
    // substitution in the name.
    EXPECT_FALSE(exists(work + "/PWNED"));
    EXPECT_FALSE(lmqdesk::close_app_called());

    // The archive itself must survive; only the folder made from it goes.
    remove_unpack_folder(true);
    EXPECT_FALSE(exists(unpack));
    EXPECT_TRUE(exists(books + name));
}

TEST_F(TarBook, Bzip2IntoTheTemporaryFolder) {
    const std::string name = make_archive("a b.tar.bz2", "-j");
    g_book.unpack_in_tmp = true;
    const std::string unpack = device_path(paths::kTmp) + name + ".dir/";
    open_in_folder(books, name);
    EXPECT_EQ(g_book.kind, BookKind::tar_bzip2);
    EXPECT_EQ(g_book.base_folder, unpack);
    EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p1.png", "sub/p2.png"}));
    // With the temporary folder chosen, nothing may be written beside the archive.
    EXPECT_FALSE(exists(books + name + ".dir"));
    EXPECT_FALSE(message_shown());
    remove_unpack_folder(true);
    EXPECT_FALSE(exists(unpack));
}

// Long names are stored three ways: GNU long-name members, extended headers, the prefix field.
TEST_F(TarBook, LongMemberNamesOfEveryFormatAreUnpackedByEitherTar) {
    // 131 characters, or 137 with "/p.png", which is more than the 100 bytes of a header's name
    // field. The slash after the 60 d's still lets ustar split it into a prefix of 60 and a name
    // of 76.
    const std::string deep = std::string(60, 'd') + "/" + std::string(70, 'e');
    for (const char *format : {"gnu", "pax", "ustar"}) {
        SCOPED_TRACE(format);
        // A name with no slash to split it at: a long-name member in the stream given to tar
        // (ustar cannot store it at all).
        const bool ustar = std::string(format) == "ustar";
        const std::string a_long_one = std::string(120, 'l') + ".png";
        const std::string src = work + "/src";
        lmqtest::write_png_grey(src + "/" + a_long_one, 4, 4, lmqtest::solid_grey(4, 4, 9));
        lmqtest::write_png_grey(src + "/" + deep + "/p.png", 4, 4, lmqtest::solid_grey(4, 4, 9));
        const std::string name = std::string(format) + ".tgz";
        std::vector<std::string> argv = {"tar", std::string("--format=") + format, "-czf",
                                         books + name, "-C", src, deep + "/p.png"};
        // The order holds both in the archive and by name, as 'd' sorts before 'l'.
        std::vector<std::string> expected = {deep + "/p.png"};
        if (!ustar) {
            argv.push_back(a_long_one);
            expected.push_back(a_long_one);
        }
        ASSERT_EQ(run_program(argv), 0);
        open_in_folder(books, name);
        EXPECT_EQ(g_book.pages, expected);
        // Without this removal the next opening could reuse the finished folder, and busybox's tar
        // would never be tried.
        remove_unpack_folder(true);
        // A folder for each format, because the link inside it can be made only once. The object
        // lives to the end of the pass and then restores PATH.
        BusyboxTar busybox(work + "/" + format);
        open_in_folder(books, name);
        EXPECT_EQ(g_book.pages, expected) << "busybox";
        remove_unpack_folder(true);
    }
}

// Run as root (a reader runs the viewer so), tar would make the device, the setuid-root file
// and the links exactly as the archive says.
TEST_F(TarBook, OnlyRegularPictureMembersAreUnpackedWithOrdinaryPermissions) {
    // Only the first two members are regular pictures inside the folder. The rest are a device, a
    // FIFO, a symbolic and a hard link, a text file, and two names that climb out: "../up.png"
    // would land beside the archive.
    const std::vector<Member> members = {
        {"p1.png", '0', page},
        {"run.png", '0', page, "", 06755},
        {"dev.png", '3', "", "", 0666, 1, 3},
        {"fifo.png", '6', "", "", 0666},
        {"passwd.png", '2', "", "/etc/passwd"},
        {"hard.png", '1', "", "p1.png"},
        {"notes.txt", '0', "not a page"},
        {"../up.png", '0', page},
        {"sub/../../up2.png", '0', page},
    };
    for (const char *compressor : {"gzip", "bzip2"}) {
      for (bool busybox : {false, true}) {
        SCOPED_TRACE(std::string(compressor) + (busybox ? ", busybox's tar" : ""));
        const std::string name =
            std::string("hostile") + (std::string(compressor) == "gzip" ? ".tgz" : ".tbz2");
        make_crafted(name, compressor, members);
        // Optional, so that PATH is changed in the busybox passes only and is restored when the
        // pass ends.
        std::optional<BusyboxTar> reader_tar;
        if (busybox) reader_tar.emplace(work + "/" + compressor);
        open_in_folder(books, name);
        const std::string unpack = books + name + ".dir/";
        ASSERT_EQ(g_book.base_folder, unpack);
        EXPECT_FALSE(lmqdesk::close_app_called());
        EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p1.png", "run.png"}));
        EXPECT_FALSE(exists(work + "/up.png"));
        EXPECT_FALSE(exists(books + "up.png"));

        // nftw takes a plain function pointer and passes no user data, so the callback cannot
        // capture. It reaches the set of the current pass through this static pointer, which must
        // be set before each walk.
        static std::set<std::string> *seen;
        std::set<std::string> names;
        seen = &names;
        auto check = [](const char *path, const struct stat *st, int type, struct FTW *) {
            seen->insert(path);
            if (type == FTW_D) {
                // The mask 07777 includes the set-ID and sticky bits, so a leftover special bit
                // fails the comparison too.
                EXPECT_EQ(st->st_mode & 07777, 0755u) << path;
                return 0;
            }
            EXPECT_TRUE(S_ISREG(st->st_mode)) << path;
            EXPECT_EQ(st->st_mode & 07777, 0644u) << path;
            // A count of one shows that the file is not a hard link to something else.
            EXPECT_EQ(st->st_nlink, 1u) << path;
            EXPECT_EQ(st->st_uid, geteuid()) << path;
            // Zero tells nftw to go on; another value would end the walk early.
            return 0;
        };
        // nftw builds the paths it reports from its starting string. Without the trailing slash
        // they compare equal to unpack + "p1.png".
        const std::string top = unpack.substr(0, unpack.size() - 1);
        // FTW_PHYS reports a link as a link and does not follow it.
        ASSERT_EQ(nftw(top.c_str(), check, 8, FTW_PHYS), 0);
        // An exact set: the folder, the mark and two pages. An extra subfolder or a stray member
        // would show up here even if it were not a page.
        EXPECT_EQ(names, (std::set<std::string>{top, unpack + ".lumaquire-unpack",
                                                unpack + "p1.png", unpack + "run.png"}));
        remove_unpack_folder(true);
        EXPECT_FALSE(exists(unpack));
      }
    }
}

// The second guard, over whatever a tar might have made all the same.
TEST_F(TarBook, TheTidyingWalkLeavesOnlyOrdinaryFilesAndFolders) {
    const std::string top = work + "/unpacked";
    lmqtest::write_file(top + "/sub/keep.png", page);
    lmqtest::write_file(top + "/setuid.png", page);
    ASSERT_EQ(chmod((top + "/setuid.png").c_str(), 06755), 0);
    ASSERT_EQ(chmod((top + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink("/etc/passwd", (top + "/link.png").c_str()), 0);
    ASSERT_EQ(mkfifo((top + "/sub/fifo.png").c_str(), 0644), 0);
    lmqtest::write_file(work + "/system-file", "not the book's");
    // A second name for a file outside the tree, which gives that file a link count of two.
    ASSERT_EQ(link((work + "/system-file").c_str(), (top + "/sub/hard.png").c_str()), 0);
    ASSERT_EQ(chmod(top.c_str(), 0700), 0);

    tidy_unpacked_tree(top);
    struct stat st;
    for (const char *gone : {"/link.png", "/sub/fifo.png", "/sub/hard.png"})
        EXPECT_FALSE(exists(top + gone)) << gone;
    // Only the extra name may go; the file it shared must keep its content.
    EXPECT_EQ(lmqtest::read_file(work + "/system-file"), "not the book's");
    for (const char *kept : {"/setuid.png", "/sub/keep.png"}) {
        ASSERT_EQ(lstat((top + kept).c_str(), &st), 0) << kept;
        // The set-ID bits and the execute bits are gone: 06755 has become 0644.
        EXPECT_EQ(st.st_mode & 07777, 0644u) << kept;
    }
    ASSERT_EQ(lstat((top + "/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(lstat(top.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "the top folder keeps its mode";
}

// A folder, a link or a file already named "<book>.dir" that this viewer did not make.
TEST_F(TarBook, SomethingElseOfTheFolderNameIsNeitherUsedNorRemoved) {
    const std::string outside = work + "/elsewhere";
    lmqtest::make_dirs(outside);
    // "plant" puts the obstacle in place and "intact" tells whether it is still as planted. Both
    // are plain function pointers, so their lambdas get the paths as arguments.
    struct Case {
        const char *what;
        void (*plant)(const std::string &path, const std::string &outside);
        bool (*intact)(const std::string &path, const std::string &outside);
    };
    const Case cases[] = {
        {"folder",
         [](const std::string &p, const std::string &) {
             lmqtest::write_png_grey(p + "/mine.png", 4, 4, lmqtest::solid_grey(4, 4, 1));
         },
         [](const std::string &p, const std::string &) { return exists(p + "/mine.png"); }},
        {"link",
         [](const std::string &p, const std::string &o) {
             ASSERT_EQ(symlink(o.c_str(), p.c_str()), 0);
         },
         [](const std::string &p, const std::string &o) {
             struct stat st;
             // It must still be a link, and no page may have been unpacked through it into the
             // folder it points to.
             return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !exists(o + "/p1.png");
         }},
        {"file", [](const std::string &p, const std::string &) { lmqtest::write_file(p, "x"); },
         [](const std::string &p, const std::string &) { return lmqtest::read_file(p) == "x"; }},
    };
    for (bool in_tmp : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (in_tmp ? " in the temporary folder" : ""));
            const std::string name = make_archive(std::string(c.what) + ".tgz", "-z");
            g_book.unpack_in_tmp = in_tmp;
            // Kept without a trailing slash: the link and the file have to be planted at exactly
            // this name.
            const std::string stem = (in_tmp ? device_path(paths::kTmp) : books) + name;
            c.plant(stem + ".dir", outside);
            open_in_folder(books, name);
            EXPECT_FALSE(lmqdesk::close_app_called());
            // The taken name is passed over for a numbered one: with folder.tgz.dir present, the
            // book goes into folder.tgz.dir.1.
            EXPECT_EQ(g_book.base_folder, stem + ".dir.1/");
            EXPECT_EQ(g_book.pages, (std::vector<std::string>{"p1.png", "sub/p2.png"}));
            remove_unpack_folder(true);
            EXPECT_FALSE(exists(stem + ".dir.1"));
            EXPECT_TRUE(c.intact(stem + ".dir", outside));
        }
    }
}

// A run that was killed leaves its folder; the next open of the same name must not page it
// unless it holds that very book, whole.
TEST_F(TarBook, ALeftOverFolderIsReusedOnlyForTheSameBook) {
    g_book.unpack_in_tmp = true;
    const std::string name = make_archive("vol.tgz", "-z");
    const std::string unpack = device_path(paths::kTmp) + name + ".dir/";
    open_in_folder(books, name);
    ASSERT_EQ(g_book.base_folder, unpack);
    // What only a reused folder would show: a page no archive holds.
    lmqtest::write_file(unpack + "left.png", page);
    const std::vector<std::string> reused = {"left.png", "p1.png", "sub/p2.png"};
    const std::vector<std::string> fresh = {"p1.png", "sub/p2.png"};

    // The folder was not removed in between, so this opening finds it complete and keeps the
    // planted page.
    open_in_folder(books, name);
    EXPECT_EQ(g_book.pages, reused) << "the same book, unpacked whole";

    const std::string mark_path = unpack + ".lumaquire-unpack";
    const std::string mark = lmqtest::read_file(mark_path);
    std::string cut_short = mark;
    // The mark records the state as a word. Changing "complete" to "unpacking" imitates a run that
    // died midway; if the word were absent, replace would throw and fail the test.
    cut_short.replace(cut_short.find("complete"), 8, "unpacking");
    lmqtest::write_file(mark_path, cut_short);
    open_in_folder(books, name);
    EXPECT_EQ(g_book.pages, fresh) << "an unpack cut short is done again";

    // Another book of the same name: other pages, another size and time.
    lmqtest::write_file(unpack + "left.png", page);
    const std::string src = work + "/other";
    lmqtest::write_png_grey(src + "/q.png", 4, 4, lmqtest::solid_grey(4, 4, 70));
    // Writes over the archive under the same name, so only the mark can tell the old folder's book
    // from this one.
    ASSERT_EQ(run_program({"tar", "-czf", books + name, "-C", src, "q.png"}), 0);
    open_in_folder(books, name);
    // Neither the planted page nor the pages of the earlier book may remain.
    EXPECT_EQ(g_book.pages, std::vector<std::string>{"q.png"});
    EXPECT_FALSE(message_shown());
}

TEST_F(TarBook, TheOutcomeIsAnsweredAndNothingIsShown) {
    const std::string damaged = "broken 'x'.tgz";
    // The explicit length 4 keeps the zero byte, at which a plain literal would end. These bytes
    // start a gzip header, and what follows is no valid compressed data.
    lmqtest::write_file(books + damaged, std::string("\x1f\x8b\x08\x00", 4) + "not really gzip");
    const std::string good = make_archive("good.tgz", "-z");
    struct Case {
        const char *what;
        BookKind kind;
        std::string name;
        // Also chooses the temporary folder for the unpack, so that the folder has to be made
        // below a file.
        bool tmp_is_a_file;
        UnpackStatus status;
        const char *key;
        std::string detail;
        int ms;
    };
    const std::string tmp = device_path(paths::kTmp);
    const Case cases[] = {
        {"kind", BookKind::zip, "a.cbz", false, UnpackStatus::unknown_kind, "@Unk_book_type",
         "a.cbz", 3000},
        {"damaged", BookKind::tar_gzip, damaged, false, UnpackStatus::failed, "@Unpack_fail",
         "tar -C " + books + damaged + ".dir/ -x -f -", 10000},
        // The folder is named by its device path.
        {"no folder", BookKind::tar_gzip, good, true, UnpackStatus::cannot_create_folder,
         "@Cant_create_dir", std::string(paths::kTmp) + good + ".dir/", 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set by hand because unpack_archive is called directly, without the opening that would
        // normally determine the kind.
        g_book.kind = c.kind;
        g_book.unpack_in_tmp = c.tmp_is_a_file;
        if (c.tmp_is_a_file) {
            ASSERT_EQ(remove_tree(tmp), 0);
            // The final slash is dropped, as a file cannot be created at a path that ends in one.
            // The temporary folder is gone from here on, so this case has to stay last.
            lmqtest::write_file(tmp.substr(0, tmp.size() - 1), "a file, not a folder");
        }
        const UnpackResult r = unpack_archive(books, c.name);
        EXPECT_EQ(r.status, c.status);
        EXPECT_STREQ(r.message_key, c.key);
        EXPECT_EQ(r.detail, c.detail);
        EXPECT_EQ(r.show_ms, c.ms);
        EXPECT_FALSE(exists(books + c.name + ".dir"));
    }
    EXPECT_FALSE(message_shown());
    EXPECT_FALSE(lmqdesk::close_app_called());
}

TEST_F(TarBook, AMemberLargerThanAnyPageEndsTheUnpack) {
    // 300 MiB of zeros compress to a few hundred KiB: a small book that would fill the storage.
    const std::string src = work + "/bomb";
    lmqtest::make_dirs(src);
    // The comma operator first creates the empty file and then yields its path. truncate extends
    // it to 314,572,800 bytes without writing them.
    ASSERT_EQ(truncate((lmqtest::write_file(src + "/zeros.png", ""), src + "/zeros.png").c_str(),
                       300ll << 20), 0);
    // This command does go through a shell, hence the single quotes around both paths.
    ASSERT_EQ(std::system(("tar -czf '" + books + "bomb.tgz' -C '" + src + "' zeros.png").c_str()), 0);
    const BookOpening opening = open_in_folder(books, "bomb.tgz");
    EXPECT_EQ(opening.status, OpenStatus::cannot_unpack);
    EXPECT_FALSE(exists(books + "bomb.tgz.dir")) << "the partly written folder is removed";
    EXPECT_NE(opening.message.find("tar -C "), std::string::npos) << opening.message;
    EXPECT_FALSE(message_shown());
    EXPECT_FALSE(lmqdesk::close_app_called());
}

// The opening answers what the unpack answered, for the caller to show and to end the run.
TEST_F(TarBook, DamagedArchiveAnswersTheCommandLineAndLeavesNoFolder) {
    const std::string name = "broken 'x'.tgz";
    lmqtest::write_file(books + name, std::string("\x1f\x8b\x08\x00", 4) + "not really gzip");
    const BookOpening opening = open_in_folder(books, name);
    const std::string unpack = books + name + ".dir/";
    EXPECT_FALSE(exists(unpack));
    EXPECT_EQ(opening.status, OpenStatus::cannot_unpack);
    EXPECT_STREQ(opening.message_key, "@Unpack_fail");
    EXPECT_NE(opening.message.find("tar -C " + unpack + " -x -f -"), std::string::npos)
        << opening.message;
    EXPECT_EQ(opening.show_ms, 10000);
    EXPECT_TRUE(g_book.pages.empty());
    // A failed opening leaves no page list and no current page behind.
    EXPECT_EQ(g_book.current, -1);
    EXPECT_FALSE(message_shown());
    EXPECT_FALSE(lmqdesk::close_app_called());
}

TEST_F(TarBook, RemovalDoesNotFollowLinksOutOfTheFolder) {
    const std::string outside = work + "/outside/";
    lmqtest::write_file(outside + "keep.txt", "precious");
    const std::string name = make_archive("c.tgz", "-z");
    open_in_folder(books, name);
    const std::string unpack = g_book.base_folder;
    // One link to a folder and one to a file: removal has to delete the links themselves and leave
    // what they point to.
    ASSERT_EQ(symlink(outside.c_str(), (unpack + "link-to-outside").c_str()), 0);
    ASSERT_EQ(symlink((outside + "keep.txt").c_str(), (unpack + "sub/file-link").c_str()), 0);
    remove_unpack_folder(true);
    EXPECT_FALSE(exists(unpack));
    EXPECT_EQ(lmqtest::read_file(outside + "keep.txt"), "precious");
}

TEST_F(TarBook, ExitRemovesOnlyAnUnpackFolderThatStillCarriesItsMark) {
    // A reader book's folder is the temporary folder; a folder book's is the user's own.
    const std::string folder_book = work + "/my pictures/";
    lmqtest::write_png_grey(folder_book + "a.png", 4, 4, lmqtest::solid_grey(4, 4, 1));
    // A folder book is not an unpacked archive, so removal must leave its folder alone even when
    // asked with true.
    g_book.kind = BookKind::none;
    scan_folder_book(folder_book, "");
    remove_unpack_folder(true);
    EXPECT_TRUE(exists(folder_book + "a.png"));

    const std::string name = make_archive("d.tgz", "-z");
    open_in_folder(books, name);
    // The mark is the proof of ownership; once it is gone, the same folder counts as someone
    // else's.
    ASSERT_EQ(unlink((books + name + ".dir/.lumaquire-unpack").c_str()), 0);
    remove_unpack_folder(true); // no longer marked as the viewer's
    EXPECT_TRUE(exists(books + name + ".dir/p1.png"));

    const std::string other = make_archive("e.tgz", "-z");
    open_in_folder(books, other);
    remove_unpack_folder(false); // not an archive book: nothing is removed
    EXPECT_TRUE(exists(books + other + ".dir/p1.png"));
}

} // namespace
