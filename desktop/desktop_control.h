// Inspecting and driving the emulated device, for tests and front ends (the window front end
// presents the screen and feeds input through these); the viewer never uses this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/inkview.h"

namespace lmqdesk {

// Pixels row after row, no padding: depth 8 one grey byte each, depth 24 red, green, blue.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    int depth = 8;
    std::vector<uint8_t> bytes;
};

// The screen in the current orientation: with windows, messages and the hourglass on top of
// the viewer's drawing (what the reader sees), or the viewer's drawing alone.
ScreenPixels screen_pixels(bool with_windows = true);

// The transcript lines so far, and forgetting them.
std::vector<std::string> transcript();
void clear_transcript();

// Which window is open on top ("" none; "menu", "dialog", "keyboard", "page selector",
// "contents list", "configuration editor", "dictionary", "front light").
std::string open_window();
bool modal_window_is_open();
bool close_app_called();

// Sets the event handler that key, pointer and raw event lines go to when no InkViewMain runs.
void set_event_handler(iv_handler handler);

// Runs one script line as the headless front end would (answering the open menu, dialog,
// keyboard, list or editor; delivering events). False, with the reason, when the line cannot
// be carried out; then nothing happened. "quit" delivers the exit event.
bool run_script_line(const std::string &line, std::string *error = nullptr);

// Forgets the whole device (screen, windows, configurations, texts, transcript, touch records)
// and reads the environment again at the next use.
void reset_device();

// Writes a screenshot: ".png", ".pgm" or ".ppm" by the file's ending; false on failure.
bool save_screenshot(const std::string &path);

} // namespace lmqdesk

// The stand-in's contents list. The viewer looks it up by name (firmware 6 has none); tests of
// the stand-in call it directly.
extern "C" void OpenContents(tocentry *toc, int count, long long position, iv_tochandler handler);
