// InkViewMain: the window front end when no script is given and a display is there, otherwise
// the headless front end: the initialisation and show events, then the script's lines in
// order; the run ends at the script's end or "quit", after CloseApp, or at the first line that
// cannot be carried out (exit status 1). The process ends here, after the exit event. A script
// that asks for automatic answers gets one sentence of what happened on standard output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "desktop/common/host_files.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/events.h"
#include "desktop/inkview/run_account.h"
#include "desktop/inkview/runner.h"
#include "desktop/inkview/script.h"
#include "desktop/inkview/transcript.h"
#include "desktop/inkview/window/front_end.h"

using namespace lmqdesk;

namespace {

int g_screenshots = 0;
bool g_tell = false; // the script asked for automatic answers: tell what happened at the end

[[noreturn]] void finish(int status) {
    deliver_exit();
    if (g_tell && status == 0) std::printf("%s\n", run_account(transcript_lines(), g_screenshots).c_str());
    transcript_close();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

// Lines of the script not yet run that are commands. A script that asks for automatic answers
// is told what happened even when the viewer ended before that line ran.
long count_remaining(std::istream &in) {
    long n = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (is_script_comment(line)) continue;
        ++n;
        ScriptCommand c;
        if (parse_script_line(line, &c, nullptr) && c.op == ScriptOp::autoanswer) g_tell = true;
    }
    return n;
}

} // namespace

extern "C" void InkViewMain(iv_handler handler) {
    // The viewer builds its device paths from LMQ_ROOT: give it the same root as ours.
    if (!std::getenv("LMQ_ROOT")) {
        std::string root = device_root_from_environment();
        if (!root.empty()) setenv("LMQ_ROOT", root.c_str(), 1);
        reread_env();
    }
    const DesktopEnv &e = env();
    make_folders(e.root);
    loop().handler = handler;

    std::unique_ptr<std::istream> owned;
    std::istream *in = nullptr;
    if (!e.has_script) {
        // Without a script the viewer runs in a window; it does not come back here.
        if (display_available() && run_window_front_end()) std::exit(0);
        std::fprintf(stderr, "lumaquire desktop: no window (no display, or it cannot be opened) "
                             "and no LMQ_SCRIPT: running headless with an empty script\n");
    } else if (e.script == "-") {
        in = &std::cin;
    } else {
        owned = std::make_unique<std::ifstream>(e.script);
        if (!*owned) {
            std::fprintf(stderr, "lumaquire desktop: cannot read the script %s\n", e.script.c_str());
            transcript_printf("script error line 0: cannot read the script %s", quoted(e.script).c_str());
            transcript_close();
            std::exit(1);
        }
        in = owned.get();
    }

    deliver_event(EVT_INIT, 0, 0);
    deliver_event(EVT_SHOW, 0, 0);
    long number = 0;
    std::string line;
    while (in && !loop().close_requested && std::getline(*in, line)) {
        ++number;
        if (is_script_comment(line)) continue;
        ScriptCommand c;
        std::string why;
        RunResult r = RunResult::failed;
        if (parse_script_line(line, &c, &why)) r = run_command(c, &why);
        if (r == RunResult::done && c.op == ScriptOp::shot) ++g_screenshots;
        if (r == RunResult::done && c.op == ScriptOp::autoanswer) g_tell = true;
        if (r == RunResult::quit) break;
        if (r == RunResult::failed) {
            transcript_printf("script error line %ld: %s", number, why.c_str());
            std::fprintf(stderr, "lumaquire desktop: script error line %ld: %s\n", number,
                         why.c_str());
            finish(1);
        }
    }
    if (loop().close_requested) transcript_printf("lines not run %ld", in ? count_remaining(*in) : 0L);
    finish(0);
}
