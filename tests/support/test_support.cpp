/*
 * Gives the tests temporary folders, files, pictures, ZIP archives and runs of the viewer. The
 * picture helpers put their pixels into a fixture and leave the encoding to write_png and
 * write_jpeg. A viewer run talks through files in a work folder: the parent writes the script, the
 * forked child redirects its streams and becomes the viewer, and the parent waits for it before
 * reading the transcript and the output. Settings travel as environment variables, which
 * use_fresh_device_root changes in the calling process and run_viewer only in the child.
 */
#include "tests/support/test_support.h"

#include "tests/support/picture_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <png.h>
#include <zip.h>

extern char **environ;

namespace lmqtest {

std::string make_temp_dir(const std::string &tag) {
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, hence the
    // writable, zero-terminated copy below.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

std::string use_fresh_device_root() {
    std::string root = make_temp_dir("lmq-root");
    setenv("LMQ_ROOT", root.c_str(), 1);
    return root;
}

void make_dirs(const std::string &path) {
    std::string partial;
    std::stringstream ss(path);
    std::string part;
    if (!path.empty() && path[0] == '/') partial = "/";
    // Builds the path one folder at a time and skips empty parts, so "/a//b" makes "/a/" and then
    // "/a/b/".
    while (std::getline(ss, part, '/')) {
        if (part.empty()) continue;
        partial += part + "/";
        // The result is not looked at, because mkdir also fails for folders that already exist.
        mkdir(partial.c_str(), 0755);
    }
}

void write_file(const std::string &path, const std::string &bytes) {
    auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) make_dirs(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, so a viewer that wrote no transcript
// gives an empty one and not an exception.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool file_exists(const std::string &path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return lstat(path.c_str(), &st) == 0;
}

namespace {

// The fields not set here keep the fixture's defaults: 8 bits a sample, not interlaced, no palette
// and no transparency.
PngFixture png_of(int w, int h, const std::vector<unsigned char> &px, int colour_type) {
    PngFixture png;
    png.width = w;
    png.height = h;
    png.colour_type = colour_type;
    png.rows = px;
    return png;
}

JpegFixture jpeg_of(int w, int h, const std::vector<unsigned char> &px, int components,
                    int quality) {
    JpegFixture jpeg;
    jpeg.width = w;
    jpeg.height = h;
    jpeg.components = components;
    jpeg.quality = quality;
    jpeg.rows = px;
    return jpeg;
}

} // namespace

void write_png_grey(const std::string &path, int w, int h, const std::vector<unsigned char> &px) {
    write_png(path, png_of(w, h, px, PNG_COLOR_TYPE_GRAY));
}
void write_png_rgb(const std::string &path, int w, int h, const std::vector<unsigned char> &px) {
    write_png(path, png_of(w, h, px, PNG_COLOR_TYPE_RGB));
}
void write_jpeg_grey(const std::string &path, int w, int h, const std::vector<unsigned char> &px,
                     int quality) {
    write_jpeg(path, jpeg_of(w, h, px, 1, quality));
}
void write_jpeg_rgb(const std::string &path, int w, int h, const std::vector<unsigned char> &px,
                    int quality) {
    write_jpeg(path, jpeg_of(w, h, px, 3, quality));
}

std::vector<unsigned char> solid_grey(int w, int h, unsigned char level) {
    return std::vector<unsigned char>(static_cast<size_t>(w) * h, level);
}

void write_zip(const std::string &path,
               const std::vector<std::pair<std::string, std::string>> &entries, bool deflate) {
    auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) make_dirs(path.substr(0, slash));
    int err = 0;
    // ZIP_TRUNCATE drops the entries of an archive already at path, so the result holds only the
    // given ones.
    zip_t *z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("cannot create " + path);
    for (const auto &[name, bytes] : entries) {
        // libzip keeps the buffer until zip_close: hand it a copy it frees itself.
        void *copy = std::malloc(bytes.size() ? bytes.size() : 1);
        // The buffer is at least one byte long, because malloc(0) may return null for an empty
        // entry.
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t *src = zip_source_buffer(z, copy, bytes.size(), 1);
        // A repeated name replaces the earlier entry, so the last one wins. Once added, the source
        // belongs to the archive; only a failed add leaves it to be freed here.
        zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            zip_discard(z);
            throw std::runtime_error("cannot add " + name);
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // libzip compresses and writes the entries on closing, so a write error first shows here.
    if (zip_close(z) != 0) throw std::runtime_error("cannot write " + path);
}

// The JPEG writer only writes to a path, so the bytes take a detour through a temporary folder.
// The file goes first, as rmdir only removes empty folders.
std::string jpeg_bytes(int w, int h, unsigned char level) {
    std::string dir = make_temp_dir("lmq-jpeg");
    write_jpeg_grey(dir + "/p.jpg", w, h, solid_grey(w, h, level));
    std::string bytes = read_file(dir + "/p.jpg");
    unlink((dir + "/p.jpg").c_str());
    rmdir(dir.c_str());
    return bytes;
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and an empty transcript gives
// none.
std::vector<std::string> ViewerRun::transcript_lines() const {
    std::vector<std::string> lines;
    std::stringstream ss(transcript);
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    return lines;
}

// Splits at white space with no regard for quotes, so a single word cannot contain a space.
std::vector<std::string> viewer_wrapper() {
    std::vector<std::string> words;
    if (const char *w = std::getenv("LMQ_VIEWER_WRAPPER")) {
        std::stringstream in(w);
        std::string word;
        while (in >> word) words.push_back(word);
    }
    return words;
}

// Replaces both variables if env already has them. Only the script is written; the transcript's
// path is just named.
std::string prepare_script(const std::string &work, const std::vector<std::string> &script,
                           std::map<std::string, std::string> &env) {
    std::string text;
    for (const auto &line : script) text += line + "\n";
    write_file(work + "/script.txt", text);
    env["LMQ_SCRIPT"] = work + "/script.txt";
    env["LMQ_TRANSCRIPT"] = work + "/transcript.txt";
    return work + "/transcript.txt";
}

void exec_viewer(const std::vector<std::string> &wrapper, const std::string &viewer,
                 const std::string &path_argument, bool with_argument) {
    // The pointers borrow from the caller's strings, which must live until exec. With the wrapper
    // "emu -x", the list is emu, -x, viewer and then the path.
    std::vector<char *> argv;
    for (const auto &word : wrapper) argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(const_cast<char *>(viewer.c_str()));
    // An empty path_argument is still passed as an empty argument; only with_argument leaves it
    // out.
    if (with_argument) argv.push_back(const_cast<char *>(path_argument.c_str()));
    argv.push_back(nullptr);
    if (wrapper.empty()) execv(viewer.c_str(), argv.data());
    else execvp(argv[0], argv.data());
    // Reached only when exec failed. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
}

ViewerRun run_viewer(const std::vector<std::string> &script,
                     const std::map<std::string, std::string> &env_in,
                     const std::string &path_argument, bool with_argument,
                     const std::string &viewer) {
    std::map<std::string, std::string> env = env_in;
    std::string work = make_temp_dir("lmq-run");
    if (!env.count("LMQ_ROOT")) env["LMQ_ROOT"] = make_temp_dir("lmq-root");
    const std::string transcript_path = prepare_script(work, script, env);
    std::string out_path = work + "/stdout.txt";
    std::string err_path = work + "/stderr.txt";

    std::vector<std::string> wrapper = viewer_wrapper();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Runs in the child, so the variables are laid over the inherited environment and the
        // test's own stays unchanged.
        for (const auto &[k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        exec_viewer(wrapper, viewer, path_argument, with_argument);
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends, so it is then repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ViewerRun run;
    // Death by a signal is reported as shells do it: signal 9 gives 137. A viewer that could not
    // be started gives 127.
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.transcript = read_file(transcript_path);
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}

} // namespace lmqtest
