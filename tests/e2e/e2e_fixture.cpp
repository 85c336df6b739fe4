#include "tests/e2e/e2e_fixture.h"

#include <sstream>

namespace lmqtest {

Device::Device() {
    root = make_temp_dir("lmq-e2e");
    make_dirs(root + "/mnt/ext1/system/config");
    make_dirs(root + "/mnt/ext2");
    make_dirs(root + "/tmp");
    env = {{"LMQ_ROOT", root},
           {"LMQ_SCREEN", "600x800x8"},
           {"LMQ_PANEL_HEIGHT", "40"},
           {"LMQ_SOFTWARE_VERSION", "U632.6.5.1234"}};
    configure("log_dir_idx=1\n");
}

void Device::configure(const std::string &lines) {
    write_file(root + "/mnt/ext1/system/config/lumaquire.cfg", lines);
}

std::string Device::picture_book(const std::string &folder, int count, int w, int h) {
    std::string dir = root + "/mnt/ext1/" + folder;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/page%02d.jpg", i);
        std::vector<unsigned char> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * w + x] =
                    static_cast<unsigned char>((x / 40 + y / 40 + i * 3) % 2 ? 40 : 230);
        write_jpeg_grey(dir + name, w, h, px, 90);
    }
    return dir;
}

std::string Device::log() const { return read_file(root + "/mnt/ext1/lmq.log"); }

ViewerRun Device::run(const std::vector<std::string> &script, const std::string &path) const {
    return run_viewer(script, env, path, true);
}

ViewerRun Device::run_without_path(const std::vector<std::string> &script) const {
    return run_viewer(script, env, "", false);
}

std::vector<std::string> lines_with(const std::string &text, const std::string &needle) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
}

int find_line(const std::vector<std::string> &lines, const std::string &prefix, int from) {
    for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return -1;
}

} // namespace lmqtest
