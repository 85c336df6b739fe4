// The window front end's loop: SDL events to device keys, touch steps and window navigation;
// long-press timing, message timeouts and the flash of full refreshes; the frame shown after
// every change. Built into the window library (window_library.h), loaded only for a window.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <SDL.h>

#include "desktop/desktop_control.h"
#include "desktop/inkview/compose.h"
#include "desktop/inkview/device.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/events.h"
#include "desktop/inkview/touch.h"
#include "desktop/inkview/transcript.h"
#include "desktop/inkview/window/diagnostics.h"
#include "desktop/inkview/window/help_overlay.h"
#include "desktop/inkview/window/key_hold.h"
#include "desktop/inkview/window/mouse_fingers.h"
#include "desktop/inkview/window/sdl/presenter.h"
#include "desktop/inkview/window/restart.h"
#include "desktop/inkview/window/window_nav.h"
#include "desktop/inkview/windows.h"

namespace lmqdesk {

namespace {

constexpr long long kFlashMs = 120;          // the inverse picture of a full refresh
constexpr long long kDefaultMessageMs = 3000; // a message given no time of its own
constexpr Uint32 kIdleWaitMs = 500;

struct FrontEnd {
    Presenter presenter;
    KeyHold keys;
    MouseFingers mouse;
    bool help = false;
    // True at the start so that the first pass of the loop draws a frame.
    bool dirty = true;
    bool quit = false;
    // The device's full update count as last seen; a difference starts a flash.
    long full_updates_seen = 0;
    long long flash_until = 0;
    // Whether the last frame presented was the inverse one. tick compares it with the clock to
    // find out when to draw again.
    bool flash_shown = false;
    // Serial of the message whose time is running. A new message has another serial and so gets
    // its own full time.
    unsigned long message_seen = 0;
    long long message_until = 0;
    // The last number tried for a screenshot's name, not a count of files written.
    int screenshots = 0;
};

// Counts from the same start as the timestamps of SDL's key events, so key_down can take an
// event's time and key_tick this one.
long long now_ms() { return static_cast<long long>(SDL_GetTicks64()); }

int device_key(SDL_Keycode k) {
    switch (k) {
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KEY_OK;
    case SDLK_PAGEDOWN:
    case SDLK_SPACE: return KEY_NEXT;
    case SDLK_PAGEUP:
    case SDLK_BACKSPACE: return KEY_PREV;
    case SDLK_ESCAPE: return KEY_BACK;
    case SDLK_m: return KEY_MENU;
    case SDLK_PLUS:
    // The key's symbol ignores Shift, so on layouts with plus above the equals sign the key
    // arrives as equals.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return KEY_PLUS;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return KEY_MINUS;
    default: return 0;
    }
}

// Keys on an open platform window; false for keys that mean nothing there.
bool nav_key(SDL_Keycode k, bool text, NavKey *out) {
    switch (k) {
    case SDLK_UP: *out = NavKey::up; return true;
    case SDLK_DOWN: *out = NavKey::down; return true;
    case SDLK_LEFT: *out = NavKey::left; return true;
    case SDLK_RIGHT: *out = NavKey::right; return true;
    case SDLK_PAGEUP: *out = NavKey::page_up; return true;
    case SDLK_PAGEDOWN: *out = NavKey::page_down; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: *out = NavKey::ok; return true;
    case SDLK_ESCAPE: *out = NavKey::back; return true;
    case SDLK_BACKSPACE: *out = text ? NavKey::erase : NavKey::back; return true;
    case SDLK_SPACE:
        // While text is being typed, characters arrive as SDL_TEXTINPUT events; taking the key
        // here as well would make it act twice.
        if (text) return false;
        *out = NavKey::ok;
        return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        if (text) return false;
        *out = NavKey::right;
        return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        if (text) return false;
        *out = NavKey::left;
        return true;
    default: return false;
    }
}

// The orientation after a quarter turn clockwise: upright, 90°, 180°, 270° (codes 0, 1, 3, 2).
int next_orientation(int o) {
    switch (o) {
    case 0: return 1;
    case 1: return 3;
    case 3: return 2;
    default: return 0;
    }
}

void deliver_keys(FrontEnd &fe, const std::vector<KeyEvent> &events) {
    for (const KeyEvent &e : events) {
        if (modal_window_open()) return; // a window opened: the keys are its now
        deliver_event(e.type, e.par1, e.par2);
        fe.dirty = true;
    }
}

void deliver_fingers(FrontEnd &fe, const std::vector<FingerStep> &steps) {
    for (const FingerStep &s : steps) {
        // Tested before every step because delivering one may open a window. The remaining steps
        // are dropped, not kept for later.
        if (modal_window_open()) return;
        if (s.type == EVT_MTSYNC) {
            // The record is stored first, since the event carries only its index and the number of
            // points, and the viewer fetches the points by that index.
            unsigned index = add_touch_record(s.x, s.y, s.bx, s.by);
            deliver_event(EVT_MTSYNC, static_cast<int>(index), 2);
        } else {
            deliver_event(s.type, s.x, s.y);
        }
        fe.dirty = true;
    }
}

void save_window_screenshot(FrontEnd &fe) {
    std::string name;
    // Skips names already present in the working directory, so earlier screenshots are not
    // overwritten: with numbers 1 and 2 there, the first one saved is number 3.
    do {
        name = "lumaquire-" + std::to_string(++fe.screenshots) + ".png";
    } while (access(name.c_str(), F_OK) == 0 && fe.screenshots < INT_MAX);
    char cwd[4096];
    // The full path is only for the message; if the directory cannot be read, the bare name is
    // shown.
    std::string shown = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
    if (save_screenshot(name)) std::printf("lumaquire desktop: screenshot %s\n", shown.c_str());
    else std::fprintf(stderr, "lumaquire desktop: cannot write the screenshot %s\n", shown.c_str());
    std::fflush(stdout);
}

void on_key_down(FrontEnd &fe, const SDL_KeyboardEvent &k) {
    const SDL_Keycode sym = k.keysym.sym;
    const bool text = window_takes_text();
    // Any fresh key closes the map and does nothing else. Repeats are swallowed without closing
    // it, or holding F1 would open the map and close it again at once.
    if (fe.help) {
        if (!k.repeat) fe.help = false;
        fe.dirty = true;
        return;
    }
    if (sym == SDLK_F1 && !k.repeat) {
        fe.help = true;
        fe.dirty = true;
        return;
    }
    // Comes before the message is dismissed, so a screenshot can still show it. In a text field S
    // is an ordinary letter.
    if (sym == SDLK_s && !text && !k.repeat) {
        save_window_screenshot(fe);
        return;
    }
    // A key makes the passing message go, as on the device.
    if (!k.repeat && windows().message) {
        windows().message.reset();
        fe.dirty = true;
        // Once the viewer has asked to close, dismissing its last message lets the main loop end,
        // and the key must not act on anything else.
        if (loop().close_requested) return;
    }
    // Auto-repeats are let through to windows, so holding an arrow keeps moving.
    if (modal_window_open()) {
        NavKey nk;
        if (nav_key(sym, text, &nk)) {
            window_key(nk);
            fe.dirty = true;
        }
        return;
    }
    // For the viewer the keyboard's own repeats are dropped, since key_hold produces the device's
    // repeats from the time the key has been held.
    if (k.repeat || loop().close_requested) return;
    if (sym == SDLK_r) {
        dismiss_passing_windows();
        deliver_event(EVT_ORIENTATION, next_orientation(device().orientation), 0);
        fe.dirty = true;
        return;
    }
    if (int key = device_key(sym)) {
        dismiss_passing_windows();
        deliver_keys(fe, key_down(fe.keys, key, k.timestamp));
    }
}

void on_key_up(FrontEnd &fe, const SDL_KeyboardEvent &k) {
    // key_up runs even when an open window makes deliver_keys drop the events, so a key held while
    // a window opened does not stay held.
    if (int key = device_key(k.keysym.sym)) deliver_keys(fe, key_up(fe.keys, key, k.timestamp));
}

MouseButton button_of(Uint8 b) {
    if (b == SDL_BUTTON_LEFT) return MouseButton::left;
    if (b == SDL_BUTTON_RIGHT) return MouseButton::right;
    return MouseButton::other;
}

void on_mouse(FrontEnd &fe, const SDL_Event &ev) {
    int wx = 0, wy = 0;
    if (ev.type == SDL_MOUSEMOTION) {
        wx = ev.motion.x;
        wy = ev.motion.y;
    } else {
        wx = ev.button.x;
        wy = ev.button.y;
    }
    int x = 0, y = 0;
    bool on_screen = window_point_to_screen(fe.presenter, wx, wy, &x, &y);
    if (ev.type == SDL_MOUSEMOTION) {
        // on_screen is not tested here: a drag may leave the picture, and mouse_move clamps the
        // point and ignores motion without a gesture.
        deliver_fingers(fe, mouse_move(fe.mouse, x, y));
        return;
    }
    const MouseButton b = button_of(ev.button.button);
    if (ev.type == SDL_MOUSEBUTTONDOWN) {
        if (fe.help) {
            fe.help = false;
            fe.dirty = true;
            return;
        }
        // The press that dismisses a message is not used up by it and can still begin a gesture
        // below.
        if (windows().message) {
            windows().message.reset();
            fe.dirty = true;
            if (loop().close_requested) return;
        }
        // A press on an open window starts nothing; the window acts when the button goes up. A
        // press outside the picture is ignored.
        if (modal_window_open() || !on_screen || loop().close_requested) return;
        dismiss_passing_windows();
        const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
        const icanvas &c = device().canvas;
        // The canvas size is taken at the press and kept in the gesture, which clamps and mirrors
        // against it until the release.
        deliver_fingers(fe, mouse_down(fe.mouse, b, ctrl, x, y, c.width, c.height));
        return;
    }
    // Button up: the end of a gesture, or a click on an open window.
    if (fe.mouse.mode != MouseFingers::Mode::idle) {
        // A running gesture takes the release even if a window has opened since the press, so
        // letting go of a drag does not click that window. The steps are then dropped, but the
        // gesture still ends.
        deliver_fingers(fe, mouse_up(fe.mouse, b, x, y));
    } else if (modal_window_open() && b == MouseButton::left && on_screen) {
        window_click(x, y);
        fe.dirty = true;
    }
}

void handle(FrontEnd &fe, const SDL_Event &ev) {
    switch (ev.type) {
    case SDL_QUIT: fe.quit = true; break;
    case SDL_KEYDOWN: on_key_down(fe, ev.key); break;
    case SDL_KEYUP: on_key_up(fe, ev.key); break;
    case SDL_TEXTINPUT:
        if (!fe.help && window_takes_text()) {
            window_text(ev.text.text);
            fe.dirty = true;
        }
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: on_mouse(fe, ev); break;
    // The window may have been resized or uncovered, so the picture is presented again.
    case SDL_WINDOWEVENT: fe.dirty = true; break;
    default: break;
    }
}

// Timed things: key repeats, the message's time, the end of a flash.
void tick(FrontEnd &fe) {
    const long long now = now_ms();
    // Repeats falling due while a window is open are counted in the hold but not delivered.
    if (!loop().close_requested) deliver_keys(fe, key_tick(fe.keys, now));
    WindowState &ws = windows();
    if (ws.message_serial != fe.message_seen) {
        fe.message_seen = ws.message_serial;
        // The time runs from the pass that first sees the message. A timeout of 0 or less gives
        // the default: seen at 10000, it goes at 13000.
        long long t = ws.message && ws.message->timeout_ms > 0 ? ws.message->timeout_ms : kDefaultMessageMs;
        fe.message_until = now + t;
    }
    if (ws.message && now >= fe.message_until) {
        ws.message.reset();
        fe.dirty = true;
    }
    const Device &d = device();
    // Several full refreshes since the last pass make a single flash. One noticed at 1000 stays
    // inverse until 1120.
    if (d.full_updates != fe.full_updates_seen) {
        fe.full_updates_seen = d.full_updates;
        fe.flash_until = now + kFlashMs;
        fe.dirty = true;
    }
    // Catches the start and the end of a flash: the frame is redrawn when what was shown no longer
    // matches the time.
    if (fe.flash_shown != (now < fe.flash_until)) fe.dirty = true;
}

// Sleeps until the nearest deadline, at most 500 ms. At 1000, with a repeat due at 1300 and a
// flash ending at 1120, the wait is 120.
Uint32 wait_time(const FrontEnd &fe) {
    const long long now = now_ms();
    long long until = now + kIdleWaitMs;
    long long r = next_repeat_ms(fe.keys);
    if (r >= 0) until = std::min(until, r);
    if (windows().message) until = std::min(until, fe.message_until);
    if (fe.flash_until > now) until = std::min(until, fe.flash_until);
    // At least 1 ms, since a deadline already passed would give zero or a negative number, which
    // would wrap as unsigned.
    return static_cast<Uint32>(std::max(1LL, until - now));
}

void show(FrontEnd &fe) {
    if (!fe.dirty) return;
    // Cleared before drawing, so a change marked while the frame is made is kept for the next
    // pass.
    fe.dirty = false;
    focus_opened_window();
    Composite comp;
    compose_screen(comp, true);
    // Drawn on the composed copy, not on the device's canvas, so closing the map only needs a new
    // frame.
    if (fe.help) draw_help_overlay(comp.canvas);
    // Read at drawing time and remembered, so that tick knows which of the two pictures is on
    // display.
    fe.flash_shown = now_ms() < fe.flash_until;
    present_screen(fe.presenter, comp.canvas, fe.flash_shown, fe.help ? std::string() : env().window_dump);
}

// Null outside the main run, which makes the hook do nothing.
FrontEnd *g_front_end = nullptr; // for the hourglass, shown while the viewer works

void show_hourglass_now() {
    if (!g_front_end) return;
    // Called in the middle of an event the viewer is handling, when the loop cannot draw; without
    // the mark, show might return at once.
    g_front_end->dirty = true;
    show(*g_front_end);
}

} // namespace

// What run_window_front_end (front_end.h) does once this library is loaded.
static bool run_in_window() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "lumaquire desktop: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    // Only a desktop's display: SDL falls back to the console's or an invisible one otherwise.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "x11" && driver != "wayland") {
        std::fprintf(stderr, "lumaquire desktop: cannot open a window on the display (SDL offers \"%s\")\n",
                     driver.c_str());
        SDL_Quit();
        return false;
    }
    FrontEnd fe;
    const icanvas &c = device().canvas;
    std::string title = "lumaquire - " + env().device_model + " - F1: keys";
    std::string why;
    if (!open_presenter(fe.presenter, c.width, c.height, title.c_str(), &why)) {
        std::fprintf(stderr, "lumaquire desktop: cannot open a window: %s\n", why.c_str());
        SDL_Quit();
        return false;
    }
    SDL_StartTextInput();
    // Comes after the last failure that returns false, so the reasons for those failures still
    // reach the terminal.
    send_diagnostics_to_log();
    // Refreshes counted before the window opened must not cause a flash.
    fe.full_updates_seen = device().full_updates;
    g_front_end = &fe;
    // In place before the first event, so the hourglass can appear while the viewer initialises.
    loop().show_now = show_hourglass_now;

    deliver_event(EVT_INIT, 0, 0);
    deliver_event(EVT_SHOW, 0, 0);
    for (;;) {
        // Timed changes come first so that this pass shows them, and the frame is drawn before the
        // test for the end, so the last state is seen.
        tick(fe);
        show(fe);
        // After CloseApp a message still showing (the reason the viewer ends) stays for its time.
        if (fe.quit || (loop().close_requested && !windows().message)) break;
        SDL_Event ev;
        // A timeout gives 0 and simply starts the next pass, where tick handles what fell due.
        if (SDL_WaitEventTimeout(&ev, static_cast<int>(wait_time(fe)))) {
            // The events already queued are handled as well before the next frame, so a burst of
            // mouse motion costs one redraw.
            handle(fe, ev);
            while (SDL_PollEvent(&ev)) handle(fe, ev);
        }
    }

    // The exit event runs while the window and the hourglass hook still work. The transcript
    // closes after it, because a later line would reopen and empty the file, and the hook is
    // removed before the presenter it draws with is closed.
    deliver_exit();
    transcript_close();
    loop().show_now = nullptr;
    g_front_end = nullptr;
    close_presenter(fe.presenter);
    // No SDL_Quit: the process ends (or is replaced) right here and its display connection with
    // it; the display libraries stay loaded to the end, so that leak checkers can name them.
    std::fflush(stdout);
    std::fflush(stderr);
    if (!loop().open_book.empty()) {
        // The saved terminal descriptor closes on exec, so standard error must be put back first
        // or the new process would have only the log.
        restore_terminal_stderr();
        restart_viewer(loop().open_book);
        // Reached only when the viewer could not be started again, hence the failure status.
        std::exit(1);
    }
    std::exit(0);
}

} // namespace lmqdesk

// The entry the platform library looks up (window_library.h).
extern "C" bool lmq_window_run() { return lmqdesk::run_in_window(); }
