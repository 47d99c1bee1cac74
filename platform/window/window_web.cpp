// The browser backend of the game window: the page's canvas with a WebGL 2 context at the
// device's pixel ratio, the page's keyboard, mouse, touch, gamepad, device-motion and
// visibility events, and the end of each frame handed back to the browser.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/base/log.h"
#include "platform/window/key_map.h"
#include "platform/window/tilt.h"
#include "platform/window/window.h"

namespace dd::window {
namespace {

constexpr const char* kCanvas = "#canvas";

// The end of a frame: the page makes what the frame saved durable, then waits for the
// browser's next animation frame at least `minMs` after the last (platform/web/page_start.js).
// The browser draws, handles its events and sends none while the tab is hidden, so a hidden
// game stands still.
EM_ASYNC_JS(void, endFrameInPage, (double minMs), { await Module.depotdriveEndFrame(minMs); });

EM_JS(int, screenAngle, (), {
    return (screen.orientation && screen.orientation.angle) || window.orientation || 0;
});

// Standard-layout gamepad buttons (the browser's "standard" mapping) the game uses.
struct PadButtonIndex {
    int index;
    PadButton button;
};
constexpr PadButtonIndex kPadButtons[] = {
    {0, PadButton::A},         {1, PadButton::B},           {2, PadButton::X},
    {3, PadButton::Y},         {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder},
    {8, PadButton::Back},      {9, PadButton::Start},        {10, PadButton::LeftStick},
    {12, PadButton::DpadUp},   {13, PadButton::DpadDown},    {14, PadButton::DpadLeft},
    {15, PadButton::DpadRight},
};
constexpr int kLeftTriggerButton = 6, kRightTriggerButton = 7;

struct PadState {
    bool connected = false;
    bool buttons[64] = {};
    float axes[6] = {};
};

class WebWindow final : public Window {
  public:
    WebWindow(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl, const Config& c) : gl_(gl), config_(c) {
        fitCanvas();
        listen();
    }
    ~WebWindow() override {
        emscripten_html5_remove_all_event_listeners();
        emscripten_webgl_destroy_context(gl_);
    }

    void poll(Events& out) override {
        pollPads();
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }

    // The browser's frames set the pace; --fps caps it further.
    void swap() override { endFrameInPage(config_.fpsCap > 0 ? 1000.0 / config_.fpsCap : 0.0); }

    int width() const override { return width_; }
    int height() const override { return height_; }

    void toggleFullscreen() override {
        EmscriptenFullscreenChangeEvent state;
        if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS &&
            state.isFullscreen) {
            emscripten_exit_fullscreen();
        } else {
            // Browsers allow it only while handling a key or a tap: the request waits for one.
            emscripten_request_fullscreen(kCanvas, 1);
        }
    }
    bool fullscreen() const override {
        EmscriptenFullscreenChangeEvent state;
        return emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS &&
               state.isFullscreen;
    }
    // The page, not the game, sizes the canvas: what a window would reopen with is the config's.
    int windowedWidth() const override { return config_.width; }
    int windowedHeight() const override { return config_.height; }
    std::string description() const override {
        return std::to_string(width_) + " x " + std::to_string(height_) + " canvas at " +
               std::to_string(ratio_).substr(0, 4) + " pixels a point" +
               (fullscreen() ? ", fullscreen" : ", in the page") + ", WebGL 2";
    }

  private:
    // The canvas's drawing buffer matches its size on the page at the device's pixel ratio.
    bool fitCanvas() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        ratio_ = emscripten_get_device_pixel_ratio();
        const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio_)));
        const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio_)));
        if (w == width_ && h == height_)
            return false;
        width_ = w;
        height_ = h;
        emscripten_set_canvas_element_size(kCanvas, w, h);
        return true;
    }

    void push(Event e) { pending_.push_back(std::move(e)); }

    void pointer(Event::Type t, std::int64_t id, double cssX, double cssY) {
        Event e;
        e.type = t;
        e.pointer = id;
        e.x = static_cast<float>(cssX * ratio_);
        e.y = static_cast<float>(cssY * ratio_);
        push(e);
    }

    void listen() {
        const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(win, this, true, onKey);
        emscripten_set_keyup_callback(win, this, true, onKey);
        emscripten_set_mousedown_callback(kCanvas, this, true, onMouse);
        emscripten_set_mouseup_callback(win, this, true, onMouse);
        emscripten_set_mousemove_callback(win, this, true, onMouse);
        emscripten_set_touchstart_callback(kCanvas, this, true, onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, onTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, onTouch);
        emscripten_set_resize_callback(win, this, true, onResize);
        emscripten_set_visibilitychange_callback(this, true, onVisibility);
        emscripten_set_blur_callback(win, this, true, onFocus);
        emscripten_set_focus_callback(win, this, true, onFocus);
        emscripten_set_devicemotion_callback(this, true, onMotion);
    }

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* k, void* self) {
        auto& w = *static_cast<WebWindow*>(self);
        const int scancode = scancodeForCode(k->code);
        if (k->repeat)
            return scancode != 0;
        // The layout's character for the key: a single letter or digit of KeyboardEvent.key.
        char32_t layout = 0;
        const std::string key = k->key;
        if (key.size() == 1)
            layout = static_cast<char32_t>(std::tolower(static_cast<unsigned char>(key[0])));
        Event e;
        e.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
        e.key = keyFor(scancode, layout);
        e.keyName = key;
        if (e.key == dd::Key::F11 && e.type == Event::Type::KeyDown)
            w.toggleFullscreen();
        w.push(e);
        // Keys the game uses do not scroll the page or reach the browser's own shortcuts.
        return e.key.has_value();
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* m, void* self) {
        auto& w = *static_cast<WebWindow*>(self);
        if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && m->button != 0)
            return false;
        const Event::Type t = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Event::Type::PointerDown
                              : type == EMSCRIPTEN_EVENT_MOUSEUP ? Event::Type::PointerUp
                                                                 : Event::Type::PointerMove;
        w.pointer(t, 0, m->targetX, m->targetY);
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    }

    // Each finger is its own pointer, numbered from 1 as on the desktop (0 is the mouse). The
    // touches are taken here, so the browser makes no mouse events of them.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* t, void* self) {
        auto& w = *static_cast<WebWindow*>(self);
        const Event::Type kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? Event::Type::PointerDown
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Event::Type::PointerMove
                                                                       : Event::Type::PointerUp;
        for (int i = 0; i < t->numTouches; ++i) {
            const EmscriptenTouchPoint& p = t->touches[i];
            if (p.isChanged)
                w.pointer(kind, static_cast<std::int64_t>(p.identifier) + 1, p.targetX, p.targetY);
        }
        return true;
    }

    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
        auto& w = *static_cast<WebWindow*>(self);
        if (w.fitCanvas()) {
            Event e;
            e.type = Event::Type::Resized;
            e.x = static_cast<float>(w.width_);
            e.y = static_cast<float>(w.height_);
            w.push(e);
        }
        return false;
    }

    // A hidden tab pauses the game as a window that lost focus does on the desktop.
    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* v, void* self) {
        static_cast<WebWindow*>(self)->focus(!v->hidden);
        return false;
    }
    static EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* self) {
        static_cast<WebWindow*>(self)->focus(type == EMSCRIPTEN_EVENT_FOCUS);
        return false;
    }
    void focus(bool gained) {
        if (gained == focused_)
            return;
        focused_ = gained;
        Event e;
        e.type = gained ? Event::Type::FocusGained : Event::Type::FocusLost;
        push(e);
    }

    static EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* m, void* self) {
        auto& w = *static_cast<WebWindow*>(self);
        const glm::vec3 reading(static_cast<float>(m->accelerationIncludingGravityX),
                                static_cast<float>(m->accelerationIncludingGravityY),
                                static_cast<float>(m->accelerationIncludingGravityZ));
        // Desktop browsers send motion events without readings (zeros here: Emscripten does
        // not fill in supportedFields); a real sensor always feels gravity.
        if (!(glm::length(reading) > 1.0f))
            return false;
        if (!w.motionSeen_) {
            w.motionSeen_ = true;
            log::info("Device motion found: tilt steering on");
        }
        const glm::vec3 a = input::screenAccelerationFromMotion(reading, screenAngle());
        Event e;
        e.type = Event::Type::Tilt;
        e.x = a.x;
        e.y = a.y;
        e.z = a.z;
        w.push(e);
        return false;
    }

    // The browser reports gamepads as states: changes since the last frame become events.
    void pollPads() {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
            return;
        const int count = std::min(emscripten_get_num_gamepads(), 4);
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent g;
            PadState& was = pads_[i];
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) {
                was = PadState{};
                continue;
            }
            if (!was.connected) {
                was.connected = true;
                log::info(std::string("Game controller connected: ") + g.id);
            }
            for (const auto& [index, button] : kPadButtons) {
                const bool down = index < g.numButtons && g.digitalButton[index];
                if (down != was.buttons[index]) {
                    was.buttons[index] = down;
                    Event e;
                    e.type = down ? Event::Type::PadButtonDown : Event::Type::PadButtonUp;
                    e.padButton = button;
                    push(e);
                }
            }
            const float values[6] = {
                g.numAxes > 0 ? static_cast<float>(g.axis[0]) : 0.0f,
                g.numAxes > 1 ? static_cast<float>(g.axis[1]) : 0.0f,
                g.numAxes > 2 ? static_cast<float>(g.axis[2]) : 0.0f,
                g.numAxes > 3 ? static_cast<float>(g.axis[3]) : 0.0f,
                g.numButtons > kLeftTriggerButton ? static_cast<float>(g.analogButton[kLeftTriggerButton]) : 0.0f,
                g.numButtons > kRightTriggerButton ? static_cast<float>(g.analogButton[kRightTriggerButton]) : 0.0f,
            };
            constexpr PadAxis kAxes[6] = {PadAxis::LeftX,  PadAxis::LeftY,       PadAxis::RightX,
                                          PadAxis::RightY, PadAxis::LeftTrigger, PadAxis::RightTrigger};
            for (int a = 0; a < 6; ++a) {
                if (values[a] != was.axes[a]) {
                    was.axes[a] = values[a];
                    Event e;
                    e.type = Event::Type::PadAxisMove;
                    e.padAxis = kAxes[a];
                    e.value = std::clamp(values[a], -1.0f, 1.0f);
                    push(e);
                }
            }
        }
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_;
    Config config_;
    int width_ = 0, height_ = 0;
    double ratio_ = 1.0;
    bool focused_ = true;
    bool motionSeen_ = false;
    Events pending_;
    PadState pads_[4];
};

}  // namespace

std::unique_ptr<Window> open(const Config& config) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = true;
    attrs.stencil = true;  // cast shadows darken each pixel once
    attrs.antialias = false;  // the renderer resolves its own multisampled frame
    // Screenshots read the frame back after it is drawn.
    attrs.preserveDrawingBuffer = config.hidden;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0) {
        log::error("Cannot open a window: this browser gives the page no WebGL 2 context");
        return nullptr;
    }
    emscripten_webgl_make_context_current(gl);
    return std::make_unique<WebWindow>(gl, config);
}

}  // namespace dd::window
