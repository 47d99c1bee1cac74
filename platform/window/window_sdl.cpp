// SDL2 backend of the game window: window, OpenGL 3.3 core context, event polling,
// controllers and the accelerometer.
#include <SDL.h>

#include <chrono>
#include <thread>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/render/image.h"
#include "platform/window/key_map.h"
#include "platform/window/window.h"

namespace dd::window {
namespace {

// The key map's scancodes are SDL's (both are USB HID usage codes).
static_assert(SDL_SCANCODE_A == static_cast<int>(Scancode::A) &&
              SDL_SCANCODE_Z == static_cast<int>(Scancode::Z) &&
              SDL_SCANCODE_1 == static_cast<int>(Scancode::Digit1) &&
              SDL_SCANCODE_0 == static_cast<int>(Scancode::Digit0) &&
              SDL_SCANCODE_RETURN == static_cast<int>(Scancode::Return) &&
              SDL_SCANCODE_ESCAPE == static_cast<int>(Scancode::Escape) &&
              SDL_SCANCODE_SPACE == static_cast<int>(Scancode::Space) &&
              SDL_SCANCODE_F11 == static_cast<int>(Scancode::F11) &&
              SDL_SCANCODE_PAGEUP == static_cast<int>(Scancode::PageUp) &&
              SDL_SCANCODE_PAGEDOWN == static_cast<int>(Scancode::PageDown) &&
              SDL_SCANCODE_RIGHT == static_cast<int>(Scancode::Right) &&
              SDL_SCANCODE_LEFT == static_cast<int>(Scancode::Left) &&
              SDL_SCANCODE_DOWN == static_cast<int>(Scancode::Down) &&
              SDL_SCANCODE_UP == static_cast<int>(Scancode::Up) &&
              SDL_SCANCODE_KP_ENTER == static_cast<int>(Scancode::KeypadEnter) &&
              SDL_SCANCODE_LSHIFT == static_cast<int>(Scancode::LeftShift) &&
              SDL_SCANCODE_RSHIFT == static_cast<int>(Scancode::RightShift));

// The game key of a key event: its place and the character the layout gives it.
std::optional<dd::Key> mapKey(const SDL_Keysym& k) {
    // SDL sets the mask bit in keycodes of keys that have no character, such as the arrows; the
    // others are the character itself. Passing 0 for the former keeps keyFor from reading them as
    // letters.
    const bool printable = (k.sym & SDLK_SCANCODE_MASK) == 0 && k.sym > 0;
    return keyFor(static_cast<int>(k.scancode), printable ? static_cast<char32_t>(k.sym) : 0);
}

// Buttons without a counterpart become Other instead of being dropped, so translate still reports
// their presses and releases.
PadButton mapButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        default:
            return PadButton::Other;
    }
}

// Returns false and leaves out untouched for an axis it does not know; translate then sends no
// event.
bool mapAxis(Uint8 a, PadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = PadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = PadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

// Owns the SDL window, its GL context, the opened controllers and the accelerometer. Events flow
// from poll through translate into the caller's list, and on the way they update the cached sizes
// and the controller map that later events depend on.
class SdlWindow final : public Window {
  public:
    // Takes over the window and context that open() made. The requested size stands in as the
    // windowed size until a resize outside fullscreen measures a real one, which matters when the
    // game starts in fullscreen.
    SdlWindow(SDL_Window* w, SDL_GLContext gl, const Config& c)
        : window_(w),
          gl_(gl),
          config_(c),
          fullscreen_(c.fullscreen),
          windowedWidth_(c.width),
          windowedHeight_(c.height) {
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        // Gives the first capped swap a start time to measure from.
        lastSwap_ = std::chrono::steady_clock::now();
        openSensors();
    }
    ~SdlWindow() override {
        // Devices are closed while their subsystems still run, and the context goes before the
        // window it was made for. The final call balances the SDL_InitSubSystem in open(), so both
        // must name the same subsystems.
        for (auto& [id, pad] : pads_) {
            SDL_GameControllerClose(pad);
        }
        if (sensor_ != nullptr) {
            SDL_SensorClose(sensor_);
        }
        SDL_GL_DeleteContext(gl_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    }

    // Empties SDL's queue and appends to out without clearing it, so the caller decides when old
    // events go.
    void poll(Events& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            translate(e, out);
        }
    }

    void swap() override {
        SDL_GL_SwapWindow(window_);
        // Without a cap the swap interval set in open() is the sole pacing.
        if (config_.fpsCap > 0) {
            // Sleep off what is left of this frame's share of a second.
            const auto frame = std::chrono::duration<double>(1.0 / config_.fpsCap);
            // The deadline counts from the previous one: a cap of 50 gives each frame 20 ms.
            const auto due =
                lastSwap_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            const auto now = std::chrono::steady_clock::now();
            if (due > now) {
                std::this_thread::sleep_until(due);
                // Storing the deadline instead of the wake-up time stops late wake-ups from adding
                // up: due at 100 ms and woken at 101, the next frame is still due at 120, not 121.
                lastSwap_ = due;
            } else {
                // A frame that missed its deadline starts the count afresh; keeping the old
                // schedule would make the following frames rush to catch up.
                lastSwap_ = now;
            }
        }
    }

    int width() const override { return width_; }
    int height() const override { return height_; }

    void toggleFullscreen() override {
        // Flipped before the resulting size event is translated, so that event is judged by the
        // new mode and a fullscreen size is not stored as the windowed one.
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Refreshes the size at once, so width() and height() need not wait for the size event in
        // a later poll.
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
    }
    bool fullscreen() const override { return fullscreen_; }
    int windowedWidth() const override { return windowedWidth_; }
    int windowedHeight() const override { return windowedHeight_; }
    std::string description() const override {
        int w = 0, h = 0;
        // Window points, which can be fewer than the drawable pixels that width() reports.
        SDL_GetWindowSize(window_, &w, &h);
        // Asks SDL for the interval in effect, since the driver may have refused the one
        // requested. A cap is named in preference to vsync, as open() asks for no vsync when a cap
        // is configured.
        const bool vsync = SDL_GL_GetSwapInterval() != 0;
        return std::to_string(w) + " x " + std::to_string(h) +
               (fullscreen_ ? ", fullscreen" : ", windowed") +
               (config_.fpsCap > 0 ? ", at most " + std::to_string(config_.fpsCap) + " frames a second"
                : vsync            ? ", vsync"
                                   : "");
    }

  private:
    // Keeps the first accelerometer that opens and tries the next if one fails. With none, sensor_
    // stays null and no Tilt events are sent.
    void openSensors() {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                sensor_ = SDL_SensorOpen(i);
                if (sensor_ != nullptr) {
                    log::info("Accelerometer found: tilt steering on");
                    break;
                }
            }
        }
    }

    // Shared by mouse and touch; x and y must already be in drawable pixels.
    void pointer(Event::Type t, std::int64_t id, float x, float y, Events& out) {
        Event ev;
        ev.type = t;
        ev.pointer = id;
        ev.x = x;
        ev.y = y;
        out.push_back(ev);
    }

    // Yields at most one Event for each SDL event, and none for those the game has no use for.
    void translate(const SDL_Event& e, Events& out) {
        Event ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = Event::Type::Quit;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT:
                // SDL sends this for size changes made by the program as well as by the user, so
                // fullscreen switches are covered too.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The cached size must be renewed before later pointer events, which are
                    // scaled by it.
                    SDL_GL_GetDrawableSize(window_, &width_, &height_);
                    // Skipped in fullscreen so the size to return to, and to open with next time,
                    // survives.
                    if (!fullscreen_) {
                        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
                    }
                    ev.type = Event::Type::Resized;
                    ev.x = static_cast<float>(width_);
                    ev.y = static_cast<float>(height_);
                    out.push_back(ev);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = Event::Type::FocusLost;
                    out.push_back(ev);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ev.type = Event::Type::FocusGained;
                    out.push_back(ev);
                }
                break;
            // Mobile systems announce a switch to the background this way; it becomes the same
            // event as a desktop focus loss, so the receiver needs one way to pause.
            case SDL_APP_WILLENTERBACKGROUND:
                ev.type = Event::Type::FocusLost;
                out.push_back(ev);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                ev.type = Event::Type::FocusGained;
                out.push_back(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key gives one KeyDown, which also keeps F11 from toggling over and over.
                if (e.key.repeat != 0) {
                    break;
                }
                ev.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
                // May be empty for a key the game does not use; the event is still sent, with its
                // name.
                ev.key = mapKey(e.key.keysym);
                ev.keyName = SDL_GetKeyName(e.key.keysym.sym);
                // Handled on the press alone, or the release would switch straight back. The key
                // event is passed on as well.
                if (ev.key == dd::Key::F11 && e.type == SDL_KEYDOWN) {
                    toggleFullscreen();
                }
                out.push_back(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as synthetic mouse events; the finger events carry them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                    break;
                }
                // The mouse is pointer 0, and its left button acts as the finger.
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::PointerDown
                                                      : Event::Type::PointerUp,
                        0, scaleX(static_cast<float>(e.button.x)),
                        scaleY(static_cast<float>(e.button.y)), out);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                // Sent whether or not a button is held, so the receiver must track presses itself.
                pointer(Event::Type::PointerMove, 0, scaleX(static_cast<float>(e.motion.x)),
                        scaleY(static_cast<float>(e.motion.y)), out);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Fingers need no scaleX or scaleY, as multiplying by the drawable size gives
                // pixels directly: 0.5 across a width of 1280 is 640.
                const auto t = e.type == SDL_FINGERDOWN ? Event::Type::PointerDown
                               : e.type == SDL_FINGERUP ? Event::Type::PointerUp
                                                        : Event::Type::PointerMove;
                // Finger coordinates are normalised 0…1; ids start at 1 so 0 stays the mouse.
                pointer(t, static_cast<std::int64_t>(e.tfinger.fingerId) + 1,
                        e.tfinger.x * static_cast<float>(width_),
                        e.tfinger.y * static_cast<float>(height_), out);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // SDL also queues this event for controllers plugged in before the start, so the
                // constructor does not look for them. Here which is a device index, valid for
                // opening the pad.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    // The removal event names the pad by instance id, not by device index, so the
                    // map is keyed by that id.
                    const SDL_JoystickID id =
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    pads_[id] = pad;
                    log::info(std::string("Game controller connected: ") +
                              SDL_GameControllerName(pad));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = pads_.find(e.cdevice.which);
                // A controller that could not be opened was never stored, so its removal finds
                // nothing to close.
                if (it != pads_.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_.erase(it);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? Event::Type::PadButtonDown
                                                             : Event::Type::PadButtonUp;
                // The event carries no controller id, so several pads act as one.
                ev.padButton = mapButton(e.cbutton.button);
                out.push_back(ev);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (mapAxis(e.caxis.axis, ev.padAxis)) {
                    ev.type = Event::Type::PadAxisMove;
                    // SDL's axis range is -32768 to 32767, so the lowest value divides to slightly
                    // below -1 and the next line clamps it. Triggers start at 0 and give 0 to 1.
                    ev.value = static_cast<float>(e.caxis.value) / 32767.0f;
                    ev.value = ev.value < -1.0f ? -1.0f : ev.value;
                    out.push_back(ev);
                }
                break;
            case SDL_SENSORUPDATE:
                // Compares instance ids so that readings from another sensor are not taken for
                // tilt.
                if (sensor_ != nullptr && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
                    ev.type = Event::Type::Tilt;
                    ev.x = e.sensor.data[0];
                    ev.y = e.sensor.data[1];
                    ev.z = e.sensor.data[2];
                    out.push_back(ev);
                }
                break;
            default:
                break;
        }
    }

    // Mouse coordinates are in window points; the UI works in drawable pixels (HiDPI).
    float scaleX(float x) const {
        // With a window 1280 points wide and 2560 drawable pixels, x = 100 becomes 200. A width of
        // 0 returns x unchanged instead of dividing by zero.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return w > 0 ? x * static_cast<float>(width_) / static_cast<float>(w) : x;
    }
    // Uses the vertical ratio on its own, so the two directions need not scale alike.
    float scaleY(float y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return h > 0 ? y * static_cast<float>(height_) / static_cast<float>(h) : y;
    }

    SDL_Window* window_;
    SDL_GLContext gl_;
    // The settings as open() adjusted them: fpsCap may hold the display's refresh rate in place of
    // a refused vsync.
    Config config_;
    // Drawable pixels, cached so that width() and height() make no SDL call; each place that
    // learns of a size change must refresh them.
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    // Window points, not pixels.
    int windowedWidth_ = 0, windowedHeight_ = 0;
    // The deadline or time the last capped frame was counted from, not always the moment it was
    // shown.
    std::chrono::steady_clock::time_point lastSwap_;
    // Open controllers by instance id; each entry is closed once, on removal or in the destructor.
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_Sensor* sensor_ = nullptr;
};

// The refresh rate of the display the window is on, 60 Hz when SDL cannot tell.
int refreshRate(SDL_Window* w) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w);
    // SDL reports a refresh rate of 0 when it is unspecified, so a successful call is not enough;
    // a cap of 0 would mean no cap at all.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

// The game's icon (tool_make_sprites draws it) on the window, for task bars and switchers.
void setIcon(SDL_Window* w) {
    const BitmapPtr icon = images::load("Icons/hicolor/64x64/apps/depotdrive");
    if (!icon || icon->empty()) {
        return;  // its error line names the file
    }
    // The surface borrows the bitmap's pixels, so icon must outlive it. The pitch is in bytes,
    // four for each pixel: a width of 64 gives 256.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon->rgba.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(w, surface);
        // SDL keeps its own copy of the icon, so the surface can go at once.
        SDL_FreeSurface(surface);
    }
}

}  // namespace

// Builds up in steps: subsystems, window, context. A failure undoes the steps already taken, in
// reverse, before returning nullptr; on success SdlWindow takes over and its destructor does the
// same.
std::unique_ptr<Window> open(const Config& config) {
    // The three subsystems are requested together, so a failure in one of them means no window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        log::error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // These attributes must be set before the window is created, because SDL chooses its pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // cast shadows darken each pixel once
    // High DPI lets the drawable have more pixels than the window has points, which is why the
    // class keeps the two sizes apart.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (w == nullptr) {
        log::error(std::string("Cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (gl == nullptr) {
        log::error(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        return nullptr;
    }
    // Optional: when the icon cannot be loaded the window opens without it.
    setIcon(w);
    // A copy, since config is const and the cap may have to be filled in below.
    Config used = config;
    // A configured cap switches vsync off so that two limits do not pace the same frame: fpsCap 30
    // asks for interval 0.
    const bool vsync = config.vsync && config.fpsCap <= 0;
    // A refusal counts only when vsync was wanted; failing to set interval 0 is ignored.
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync) {
        // No vsync from this driver: sleep off each frame instead of drawing flat out.
        used.fpsCap = refreshRate(w);
        log::info(std::string("Vsync refused by the driver (") + SDL_GetError() +
                  "): frames capped at the display's " + std::to_string(used.fpsCap) + " Hz");
    }
    return std::make_unique<SdlWindow>(w, gl, used);
}

}  // namespace dd::window
