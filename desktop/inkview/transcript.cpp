// Transcript lines, in memory and in the LMQ_TRANSCRIPT file.
#include "desktop/inkview/transcript.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "desktop/inkview/env.h"

namespace lmqdesk {

namespace {

std::vector<std::string> g_lines;
FILE *g_file = nullptr;
// Set by the first attempt whatever its outcome, so a path that cannot be opened is reported once
// and not for each line.
bool g_file_tried = false;

FILE *file() {
    if (!g_file_tried) {
        g_file_tried = true;
        const std::string &path = env().transcript;
        if (!path.empty()) {
            g_file = std::fopen(path.c_str(), "w");
            if (!g_file)
                std::fprintf(stderr, "lumaquire desktop: cannot write the transcript %s\n",
                             path.c_str());
        }
    }
    return g_file;
}

} // namespace

double transcript_clock_ms() {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    // The origin is fixed before the clock is read again, so the first call returns about 0 and
    // never a negative value.
    static const double origin = now();
    return now() - origin;
}

std::string transcript_stamp(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "+%.3f ", ms);
    return buf;
}

// Any negative time means "now"; the clock is then read only if a stamp is really written.
void transcript_line(const std::string &line) { transcript_line_at(line, -1); }

void transcript_line_at(const std::string &line, double ms) {
    // Kept in memory even when no file is configured or it could not be opened.
    g_lines.push_back(line);
    if (FILE *f = file()) {
        // Only the file carries time stamps: the lines in memory stay comparable in tests.
        if (env().transcript_times)
            std::fputs(transcript_stamp(ms < 0 ? transcript_clock_ms() : ms).c_str(), f);
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        std::fflush(f);
    }
}

void transcript_printf(const char *format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    // The result is the full length without the terminator, even when the text was cut. A text of
    // 1023 characters fits buf; one of 1024 gives n equal to the buffer size and takes the second
    // pass below.
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        transcript_line(buf);
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up the argument list, so it has to be started again.
    va_start(ap, format);
    std::vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    // Drops the terminator that vsnprintf needed room for, which would otherwise end up in the
    // line.
    big.resize(static_cast<size_t>(n));
    transcript_line(big);
}

const std::vector<std::string> &transcript_lines() { return g_lines; }

void transcript_clear() { g_lines.clear(); }

// Also clears the tried flag, so a line added after this opens the path again with "w" and empties
// it. Close only after the last line of a run.
void transcript_close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    g_file_tried = false;
}

std::string quoted(const std::string &text) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and do not pass the control
    // character test; they are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char esc[8];
                // Fixed at three digits, so a digit that follows cannot be read as part of the
                // escape: byte 1 before "7" gives \0017.
                std::snprintf(esc, sizeof esc, "\\%03o", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string quoted(const char *text) { return quoted(std::string(text ? text : "")); }

} // namespace lmqdesk
