// A FIFO that carries an archive's name (on the command line, or offered as the next volume)
// never keeps the book waiting: neither tar nor an archive reader is handed it.
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/book.h"
#include "desktop/desktop_control.h"
#include "tests/support/test_support.h"

namespace {

struct FifoCase {
    const char *name;
    BookKind kind;
    bool unpack_message; // the opening answers the unpack failure (which ends the run)
};

TEST(FifoBooks, AFifoWithAnArchiveNameIsNeverOpened) {
    const FifoCase cases[] = {
        {"vol.tgz", BookKind::tar_gzip, true},  {"vol.tar.bz2", BookKind::tar_bzip2, true},
        {"vol.cbr", BookKind::rar, false},      {"vol.cb7", BookKind::sevenzip, false},
        {"vol.tar", BookKind::sevenzip, false}, {"vol.cbz", BookKind::zip, false},
    };
    const std::string root = lmqtest::use_fresh_device_root();
    lmqtest::make_dirs(root + "/tmp");
    const std::string books = lmqtest::make_temp_dir("fifo") + "/";
    for (const FifoCase &c : cases) {
        SCOPED_TRACE(c.name);
        lmqdesk::reset_device();
        book_init();
        const std::string path = books + c.name;
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);

        BookOpening opening;
        auto opened =
            std::async(std::launch::async, [&] { opening = open_in_folder(books, c.name); });
        if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the open waits for a writer of the FIFO";
            // Let the blocked reader go: a writer that comes and leaves gives it end of file.
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
        opened.wait();

        EXPECT_EQ(g_book.kind, c.kind);
        EXPECT_TRUE(g_book.pages.empty());
        EXPECT_EQ(g_book.current, -1);
        EXPECT_FALSE(lmqtest::file_exists(path + ".dir"));
        EXPECT_EQ(opening.status == OpenStatus::cannot_unpack, c.unpack_message);
        EXPECT_EQ(opening.message.find("tar -C " + path + ".dir/ -x ") != std::string::npos,
                  c.unpack_message)
            << opening.message;
        EXPECT_NE(opening.status, OpenStatus::ok);
        EXPECT_FALSE(lmqdesk::close_app_called()) << "the book ends nothing itself";
        book_destroy();
    }
}

} // namespace
