// desktop_control.h over the emulated device.
#include "desktop/desktop_control.h"

#include "desktop/inkview/auto_answers.h"
#include "desktop/inkview/compose.h"
#include "desktop/inkview/config_state.h"
#include "desktop/inkview/device.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/events.h"
#include "desktop/inkview/image_files.h"
#include "desktop/inkview/runner.h"
#include "desktop/inkview/script.h"
#include "desktop/inkview/texts.h"
#include "desktop/inkview/touch.h"
#include "desktop/inkview/transcript.h"
#include "desktop/inkview/windows.h"

namespace lmqdesk {

namespace {

// Gives code outside the emulation one place to look at the device, drive it and reset it.
// Pictures go from the canvas through compose_screen into tightly packed pixels, which
// save_screenshot hands to the writer that fits the path's suffix. Script lines are parsed, then
// run, and a failure at either step comes back as false with its reason. The windows, the event
// loop and the transcript are shared state kept by other modules, so what one call changes the
// next one sees.
bool ends_with(const std::string &s, const char *suffix) {
    std::string x = suffix;
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

} // namespace

ScreenPixels screen_pixels(bool with_windows) {
    Composite comp;
    compose_screen(comp, with_windows);
    ScreenPixels px;
    const icanvas &c = comp.canvas;
    px.width = c.width;
    px.height = c.height;
    px.depth = c.depth;
    const int bpp = c.depth / 8;
    px.bytes.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * static_cast<size_t>(bpp));
    for (int y = 0; y < c.height; ++y) {
        // Canvas rows are scanline bytes apart, which can exceed the pixel data, while the output
        // has no padding: 5 pixels of 3 bytes fill 15 bytes of a 16-byte canvas row.
        const uint8_t *row = c.addr + static_cast<size_t>(y) * c.scanline;
        uint8_t *out = &px.bytes[static_cast<size_t>(y) * c.width * bpp];
        if (bpp == 1) {
            std::copy(row, row + c.width, out);
        } else {
            for (int x = 0; x < c.width; ++x) {
                // The first and third bytes of each pixel change places between the canvas and
                // ScreenPixels; the middle one stays.
                out[x * 3] = row[x * 3 + 2];
                out[x * 3 + 1] = row[x * 3 + 1];
                out[x * 3 + 2] = row[x * 3];
            }
        }
    }
    return px;
}

std::vector<std::string> transcript() { return transcript_lines(); }
void clear_transcript() { transcript_clear(); }

std::string open_window() {
    Window *w = top_window();
    return w ? window_kind_name(w->kind) : "";
}

bool modal_window_is_open() { return modal_window_open(); }
bool close_app_called() { return loop().close_requested; }
void set_event_handler(iv_handler handler) { loop().handler = handler; }

bool run_script_line(const std::string &line, std::string *error) {
    if (is_script_comment(line)) return true;
    ScriptCommand c;
    std::string why;
    if (!parse_script_line(line, &c, &why)) {
        if (error) *error = why;
        return false;
    }
    // why is filled by whichever step fails and copied out only on failure, so error may be null
    // and is left untouched on success.
    RunResult r = run_command(c, &why);
    if (r == RunResult::failed) {
        if (error) *error = why;
        return false;
    }
    // Quitting counts as success: the exit is delivered here and the line still returns true.
    if (r == RunResult::quit) deliver_exit();
    return true;
}

void reset_device() {
    transcript_close();
    transcript_clear();
    reset_windows();
    set_auto_answers(false);
    reset_pace();
    reset_touch_records();
    reset_texts();
    reset_config_state();
    reset_loop();
    reset_device_state();
    // device() takes its size and depth from env() when first used, so nothing between the device
    // reset and this line may call device(), or it would be allocated from the old settings.
    reread_env();
}

bool save_screenshot(const std::string &path) {
    ScreenPixels px = screen_pixels(true);
    // Suffixes are compared case-sensitively, so "a.PNG" matches none of them and gives false with
    // nothing written.
    if (ends_with(path, ".png")) return write_png(path, px);
    if (ends_with(path, ".pgm")) return write_pnm(path, px, false);
    if (ends_with(path, ".ppm")) return write_pnm(path, px, true);
    return false;
}

} // namespace lmqdesk
