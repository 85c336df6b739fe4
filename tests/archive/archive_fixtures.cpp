// Archive fixtures and message capture for the archive reader tests.
#include "tests/archive/archive_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

// POSIX leaves this declaration to the program; run_tool copies the environment from it.
extern char **environ;

namespace archtest {

// Throws on failure rather than failing an expectation, so no test goes on with half a fixture.
// The password is used only for entries marked encrypted.
void write_zip(const std::string &path, const std::vector<Entry> &entries,
               const std::string &password) {
    int err = 0;
    // Truncating drops the entries of a file already at path, which libzip would otherwise keep
    // and add to.
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw std::runtime_error("zip_open for writing failed");
    for (const Entry &e : entries) {
        // libzip keeps the buffer until zip_close: the entries outlive this loop.
        zip_source_t *src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) throw std::runtime_error("zip_file_add failed: " + e.name);
        // Stored data appears literally in the file, which lets damage_at_marker find it.
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        if (e.encrypted &&
            zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE,
                                    password.c_str()) != 0)
            throw std::runtime_error("zip_file_set_encryption failed");
    }
    // libzip reads the sources and writes the file only here, so most write errors surface at this
    // call.
    if (zip_close(za) != 0) throw std::runtime_error("zip_close failed");
}

namespace {

// Writes width - 1 zero-padded octal digits and a NUL: 0644 in a field of 8 becomes "0000644". The
// value must fit in those digits, since snprintf cuts off the last ones.
void put_octal(char *field, size_t width, unsigned long long value) {
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), value);
}

} // namespace

// Builds the archive in memory: for each entry a 512-byte header, then its data padded to whole
// blocks. Owner and time are 0, so the same entries give the same bytes.
void write_tar(const std::string &path, const std::vector<TarEntry> &entries) {
    std::string out;
    for (const TarEntry &e : entries) {
        char h[512] = {};
        // The name field has 100 bytes; stopping at 99 keeps a terminating NUL.
        if (e.name.size() > 99) throw std::runtime_error("tar name too long");
        std::memcpy(h, e.name.data(), e.name.size());
        bool dir = !e.name.empty() && e.name.back() == '/';
        // Stands for every entry without data of its own: any explicit type, devices and pipes
        // included, counts as well as links.
        bool link = !e.link_target.empty() || e.type != 0;
        put_octal(h + 100, 8, dir ? 0755 : 0644);
        put_octal(h + 108, 8, 0);
        put_octal(h + 116, 8, 0);
        // A size here without data behind it would make a reader take the following headers for
        // content.
        put_octal(h + 124, 12, (dir || link) ? 0 : e.data.size());
        put_octal(h + 136, 12, 0);
        // An explicit type wins over the derived one: a link_target alone gives '2', a symbolic
        // link, and with type '1' a hard link.
        h[156] = e.type ? e.type : dir ? '5' : link ? '2' : '0';
        std::memcpy(h + 157, e.link_target.data(), e.link_target.size());
        std::memcpy(h + 257, "ustar", 6);
        std::memcpy(h + 263, "00", 2);
        // The checksum is defined over the header with its own field filled with spaces, so this
        // comes after all other fields are set.
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        // Summed as unsigned bytes; plain char could make the bytes of UTF-8 names negative.
        for (unsigned char c : h) sum += c;
        std::snprintf(h + 148, 8, "%06o", sum);
        out.append(h, sizeof h);
        if (!dir && !link) {
            out += e.data;
            // The outer remainder keeps full blocks unpadded: 8 bytes of data get 504 zeros, 512
            // get none.
            out.append((512 - e.data.size() % 512) % 512, '\0');
        }
    }
    // Two zero blocks mark the end of a tar archive.
    out.append(1024, '\0');
    lmqtest::write_file(path, out);
}

bool run_tool(const std::vector<std::string> &argv, const std::string &folder) {
    std::vector<std::string> env_strings;
    // The inherited LC_ALL is left out so that the one added below is the only one.
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_strings.emplace_back(*e);
    env_strings.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char *> envp;
    // Pointers are taken only once env_strings is complete, because growing the vector would move
    // the strings.
    for (auto &s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char *> cargv;
    for (auto &a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A tool that asks a question, for a password say, reads end of file instead of waiting for
    // the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Changes the folder in the child only; the test process keeps its own working directory.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A tool ended by a signal counts as failed, as does any non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void write_tree(const std::string &folder, const std::vector<Entry> &entries) {
    for (const Entry &e : entries) lmqtest::write_file(folder + "/" + e.name, e.data);
}

// Only the leading signature is genuine; for a picture that decodes, use real_jpeg.
std::string jpeg_bytes(const std::string &tail) { return std::string("\xFF\xD8\xFF\xE0", 4) + tail; }
std::string png_bytes(const std::string &tail) {
    return std::string("\x89PNG\r\n\x1A\n", 8) + tail;
}

std::string real_jpeg() {
    std::string dir = lmqtest::make_temp_dir("lmq-jpeg");
    std::string file = dir + "/p.jpg";
    lmqtest::write_jpeg_grey(file, 16, 8, lmqtest::solid_grey(16, 8, 90));
    return lmqtest::read_file(file);
}

namespace {

std::string g_transcript;
// Number of transcript lines already present at the last begin_messages; messages() starts reading
// there.
size_t g_mark = 0;

// A file that does not exist yet gives no lines, so the mark is then 0.
std::vector<std::string> read_lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Reads one C-escaped double-quoted string starting at s[pos]; pos ends behind it.
std::string unquote(const std::string &s, size_t &pos) {
    std::string out;
    if (pos >= s.size() || s[pos] != '"') return out;
    ++pos;
    while (pos < s.size() && s[pos] != '"') {
        char c = s[pos++];
        // A backslash that is the last character of the line is kept as it is.
        if (c != '\\' || pos >= s.size()) {
            out += c;
            continue;
        }
        char e = s[pos++];
        if (e == 'n') out += '\n';
        else if (e == 'r') out += '\r';
        else if (e == 't') out += '\t';
        else if (e >= '0' && e <= '7') {
            // Takes up to three octal digits: \303 gives 3 * 64 + 0 * 8 + 3 = 195, the byte 0xC3.
            int v = e - '0';
            for (int k = 0; k < 2 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++k)
                v = v * 8 + (s[pos++] - '0');
            out += static_cast<char>(v);
        } else out += e;
    }
    // Steps over the closing quote. When it is missing, pos ends beyond the string and a following
    // call returns an empty text.
    ++pos;
    return out;
}

} // namespace

void prepare_process() {
    lmqtest::use_fresh_device_root();
    setenv("LMQ_PLATFORM_TEXTS", "keys", 1);
    if (g_transcript.empty()) {
        // The platform opens its transcript once per process.
        g_transcript = lmqtest::make_temp_dir("lmq-transcript") + "/transcript.txt";
        setenv("LMQ_TRANSCRIPT", g_transcript.c_str(), 1);
    }
    // Comes last, once the transcript path is known, so that messages of earlier tests are not
    // counted.
    begin_messages();
}

void begin_messages() { g_mark = read_lines(g_transcript).size(); }

// Does not move the mark: a second call returns the same messages again, plus any new ones.
std::vector<std::string> messages() {
    std::vector<std::string> found;
    std::vector<std::string> lines = read_lines(g_transcript);
    for (size_t i = g_mark; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (l.rfind("Message ", 0) != 0) continue;
        size_t pos = l.find('"');
        if (pos == std::string::npos) continue;
        unquote(l, pos); // title
        ++pos;           // the space between title and text
        found.push_back(unquote(l, pos));
    }
    return found;
}

std::string pack_rar(const std::string &folder, const std::vector<Entry> &entries,
                     const std::vector<std::string> &options) {
    static int count = 0;
    const std::string n = std::to_string(count++);
    const std::string src = folder + "/src" + n;
    write_tree(src, entries);
    const std::string path = folder + "/book" + n + ".cbr";
    // Storing is the default so that page bytes stay findable; the caller's options follow, so a
    // later "-m3" takes over.
    std::vector<std::string> argv = {"rar", "a", "-idq", "-m0"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    // The names are relative to src, where the tool runs, so the book holds the entries' own
    // paths.
    for (const Entry &e : entries) argv.push_back(e.name);
    EXPECT_TRUE(run_tool(argv, src));
    return path;
}

void damage_at_marker(const std::string &path, const std::string &marker) {
    std::string bytes = lmqtest::read_file(path);
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // XOR with a non-zero value always changes the byte, and the file keeps its length, so offsets
    // in the headers still hold.
    bytes[at + marker.size() / 2] ^= 0x55;
    lmqtest::write_file(path, bytes);
}

std::vector<std::string> names_of(const OpenResult &opened) {
    std::vector<std::string> names;
    for (const ArchiveEntry &e : opened.entries) names.push_back(e.name);
    return names;
}

ArchiveEntry entry_named(const OpenResult &opened, const std::string &name) {
    for (const ArchiveEntry &e : opened.entries)
        if (e.name == name) return e;
    ADD_FAILURE() << "no entry " << name << " listed";
    // The index is the largest 64-bit value, so that the placeholder matches no real entry if it
    // is extracted.
    return ArchiveEntry{name, ~uint64_t{0}, 0};
}

std::string text_of(const ExtractResult &result) {
    return std::string(result.bytes.begin(), result.bytes.end());
}

std::optional<std::string> extract_named(ArchiveHandler &reader, const OpenResult &opened,
                                         const std::string &name, ReadStatus *status) {
    ExtractResult result = reader.extract(entry_named(opened, name));
    if (status) *status = result.status;
    if (result.status != ReadStatus::ok) return std::nullopt;
    return text_of(result);
}

// All steps use the same reader, which shows that a rejected password does not stick. The final
// check covers messages since the last begin_messages().
void expect_password_steps(ArchiveHandler &reader, const OpenResult &opened,
                           const std::string &entry, const std::string &password,
                           const std::string &page) {
    ReadStatus status = ReadStatus::ok;
    EXPECT_EQ(extract_named(reader, opened, entry, &status), std::nullopt);
    EXPECT_EQ(status, ReadStatus::needs_password);

    reader.set_password("wrong");
    EXPECT_EQ(extract_named(reader, opened, entry, &status), std::nullopt);
    EXPECT_EQ(status, ReadStatus::needs_password);

    reader.set_password(password);
    EXPECT_EQ(extract_named(reader, opened, entry, &status), page);
    EXPECT_EQ(status, ReadStatus::ok);
    EXPECT_TRUE(messages().empty());
}

uint32_t crc32_of(const std::string &data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // The subtraction turns the low bit into a mask, all ones or zero, so the polynomial is
        // applied only when that bit is set. Empty data gives 0.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, lowest first: 0x01020304 is written as 04 03 02 01. The string
// must already reach at + 4.
void put_le32(std::string &bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
}

} // namespace archtest
