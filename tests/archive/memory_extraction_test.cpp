// Every reader gives an entry's bytes in memory: a file named like the entry in the temporary
// folders (the device's and the system's), or a link planted under that name, is never
// removed, replaced or written through, and no file is created there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_handler.h"
#include "platform/device_paths.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// Sorted because readdir promises no order, so two listings compare equal when the names are the
// same. Names starting with a dot are left out, and a folder that cannot be opened gives an empty
// list.
std::vector<std::string> listing(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MemoryExtraction, FilesNamedLikeEntriesSurvive) {
    archtest::prepare_process();
    const std::string dir = lmqtest::make_temp_dir("lmq-victims");
    const std::string page = archtest::jpeg_bytes("the page");
    // The second entry sits in a folder, while the link planted below bears just its last part,
    // linked.jpg.
    const std::vector<archtest::Entry> entries = {{"victim.jpg", page}, {"sub/linked.jpg", page}};

    const std::string zip = dir + "/book.cbz";
    archtest::write_zip(zip, entries);
    const std::string rar = archtest::pack_rar(dir, entries);
    const std::string src = dir + "/src7z";
    archtest::write_tree(src, entries);
    const std::string seven = dir + "/book.cb7";
    ASSERT_TRUE(archtest::run_tool({"7z", "a", "-bd", seven, "victim.jpg", "sub/linked.jpg"}, src));

    const char *tmpdir = std::getenv("TMPDIR");
    const std::string device_tmp = device_path(paths::kTmp);
    lmqtest::make_dirs(device_tmp);
    // File names are appended straight to these, so each must end in a slash; one is added to the
    // system's folder, and device_path has to supply its own.
    const std::string folders[] = {device_tmp, std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/"};
    const std::string target = dir + "/link-target";
    for (const std::string &folder : folders) {
        lmqtest::write_file(folder + "victim.jpg", "precious");
        // symlink fails if the name exists, so a link left by an earlier run goes first.
        unlink((folder + "linked.jpg").c_str());
        // The target does not exist: writing through the link would create it, which the last
        // check would see.
        ASSERT_EQ(symlink(target.c_str(), (folder + "linked.jpg").c_str()), 0);
    }
    // Taken after the planting, so both listings hold the planted names and a difference points to
    // the extractions.
    const std::vector<std::string> device_tmp_before = listing(device_tmp);

    const std::pair<ArchiveFormat, std::string> books[] = {
        {ArchiveFormat::zip, zip}, {ArchiveFormat::rar, rar}, {ArchiveFormat::sevenzip, seven}};
    for (const auto &[format, book] : books) {
        auto reader = make_archive_handler(format);
        OpenResult opened = reader->open(book);
        ASSERT_EQ(opened.status, ReadStatus::ok) << book;
        EXPECT_EQ(archtest::extract_named(*reader, opened, "victim.jpg"), page) << book;
        EXPECT_EQ(archtest::extract_named(*reader, opened, "sub/linked.jpg"), page) << book;
    }
    EXPECT_EQ(listing(device_tmp), device_tmp_before);
    for (const std::string &folder : folders) {
        EXPECT_EQ(lmqtest::read_file(folder + "victim.jpg"), "precious") << folder;
        struct stat st;
        // lstat looks at the link itself; stat would follow it to the missing target and fail.
        ASSERT_EQ(lstat((folder + "linked.jpg").c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << folder;
        unlink((folder + "victim.jpg").c_str());
        unlink((folder + "linked.jpg").c_str());
    }
    EXPECT_FALSE(lmqtest::file_exists(target));
}

} // namespace
