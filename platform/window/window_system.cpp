#include "platform/window/window_system.h"

#include <chrono>
#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/frame/engine.h"
#include "platform/render/scene_gather.h"
#include "platform/ui/ui_gather.h"

namespace dd {
namespace {

// About when the process started: when the engine's library was loaded, before main().
const std::chrono::steady_clock::time_point kStarted = std::chrono::steady_clock::now();

// Controller buttons that stand for keys, so they work the HUD's buttons as the keys do: X is
// the clutch (Space), Y and Back step the HUD's gear up and down (PadY, PadBack), the shoulders
// are the indicators (Q, E), B is the camera (C) and back in menus (PadB), A is OK (Return)
// and works the focused menu button (PadA), Start is Escape, the left stick's click the boost
// (Left Shift), the d-pad the arrow keys.
std::optional<dd::Key> padKey(window::PadButton b) {
    using P = window::PadButton;
    switch (b) {
        case P::RightShoulder:
            return dd::Key::E;
        case P::LeftShoulder:
            return dd::Key::Q;
        case P::B:
            return dd::Key::C;
        case P::Y:
            return dd::Key::PadY;
        case P::Back:
            return dd::Key::PadBack;
        case P::Start:
            return dd::Key::Escape;
        case P::X:
            return dd::Key::Space;
        case P::LeftStick:
            return dd::Key::LeftShift;
        case P::A:
            return dd::Key::PadA;
        case P::DpadUp:
            return dd::Key::Up;
        case P::DpadDown:
            return dd::Key::Down;
        case P::DpadLeft:
            return dd::Key::Left;
        case P::DpadRight:
            return dd::Key::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace

// A null window is accepted: no renderer is made, ok() stays false and poll() returns at once. The
// renderer needs the window's GL context, so the window has to be open beforehand.
WindowSystem::WindowSystem(Engine& engine, std::unique_ptr<window::Window> window,
                           const render::Settings& settings)
    : engine_(engine), window_(std::move(window)) {
    if (window_) {
        renderer_ = render::createGlRenderer(settings);
    }
}

WindowSystem::~WindowSystem() {
    // The renderer has to go while the window and its GL context still exist.
    renderer_.reset();
}

void WindowSystem::poll() {
    if (!window_) {
        return;
    }
    events_.clear();
    window_->poll(events_);
    Input& in = engine_.input();
    const glm::vec2 screen(static_cast<float>(window_->width()),
                           static_cast<float>(window_->height()));
    using T = window::Event::Type;
    for (const auto& e : events_) {
        switch (e.type) {
            case T::Quit:
                closed_ = true;
                engine_.quit();
                break;
            case T::FocusLost:
                engine_.setFocus(false);
                break;
            case T::FocusGained:
                engine_.setFocus(true);
                break;
            case T::KeyDown:
            case T::KeyUp:
                if (e.key) {
                    e.type == T::KeyDown ? in.pressKey(*e.key) : in.releaseKey(*e.key);
                }
                break;
            case T::PadButtonDown:
            case T::PadButtonUp:
                if (auto k = padKey(e.padButton)) {
                    e.type == T::PadButtonDown ? in.pressKey(*k) : in.releaseKey(*k);
                }
                if (e.padButton == window::PadButton::B) {
                    e.type == T::PadButtonDown ? in.pressKey(dd::Key::PadB)
                                               : in.releaseKey(dd::Key::PadB);
                }
                if (e.padButton == window::PadButton::A) {
                    e.type == T::PadButtonDown ? in.pressKey(dd::Key::Return)
                                               : in.releaseKey(dd::Key::Return);
                }
                break;
            case T::PadAxisMove:
                if (e.padAxis == window::PadAxis::LeftX) {
                    stickX_ = e.value;
                } else if (e.padAxis == window::PadAxis::RightTrigger ||
                           e.padAxis == window::PadAxis::LeftTrigger) {
                    // Triggers hold the accelerator (Up) and the brake (Down).
                    const dd::Key k =
                        e.padAxis == window::PadAxis::RightTrigger ? dd::Key::Up : dd::Key::Down;
                    const bool held = e.value > 0.3f;
                    if (held != in.key(k)) {
                        held ? in.pressKey(k) : in.releaseKey(k);
                    }
                }
                break;
            case T::PointerDown:
            case T::PointerMove:
            case T::PointerUp: {
                PointerEvent p;
                p.id = static_cast<int>(e.pointer);
                p.phase = e.type == T::PointerDown ? PointerEvent::Phase::Down
                          : e.type == T::PointerUp ? PointerEvent::Phase::Up
                                                   : PointerEvent::Phase::Move;
                p.position = glm::vec2(e.x, e.y) / glm::max(screen, glm::vec2(1.0f));
                router_.deliver(engine_, p, screen);
                break;
            }
            case T::Tilt:
                if (!in.tiltSteering) {
                    break;  // the player steers with the keys or the pad
                }
                haveTilt_ = true;
                in.setTiltSensor(true);
                lastRoll_ = input::rollDegrees({e.x, e.y, e.z});
                if (!calibrated_) {
                    restRoll_ = lastRoll_;  // the first reading is how the player holds it
                    calibrated_ = true;
                }
                in.setAcceleration(input::calibratedAcceleration({e.x, e.y, e.z}, restRoll_) *
                                   glm::vec3(in.tiltSensitivity, 1.0f, 1.0f));
                break;
            default:
                break;
        }
    }
    // The desktop stand-in for tilt: A/D, arrows or the stick steer.
    const float dt = static_cast<float>(engine_.clock().unscaledDeltaTime);
    const float h = axis_.update(in.key(dd::Key::A) || in.key(dd::Key::Left),
                                 in.key(dd::Key::D) || in.key(dd::Key::Right), stickX_, dt);
    in.setHorizontal(h);
    if (!haveTilt_ || !in.tiltSteering) {
        in.setAcceleration({h, -1.0f, 0.0f});
    }
}

void WindowSystem::render() {
    if (!ok()) {
        return;
    }
    present();
    const int w = window_->width(), h = window_->height();
    render::gather(engine_.world(), list_);
    render::gatherUi(engine_.world(), w, h, list_);
    stats_ = renderer_->draw(list_, w, h);
    renderer_->flush();
    drawnNotShown_ = true;
}

void WindowSystem::present() {
    if (!ok() || !drawnNotShown_) {
        return;
    }
    drawnNotShown_ = false;
    window_->swap();
    if (!shownOnce_) {
        // How long a player waits for the first picture (docs/rendering.md, Start-up).
        shownOnce_ = true;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - kStarted);
        log::info("First frame shown " + std::to_string(ms.count()) + " ms after start");
    }
}

bool WindowSystem::screenshot(const std::string& file) {
    if (!ok()) {
        return false;
    }
    const int w = window_->width(), h = window_->height();
    const auto px = renderer_->readPixels(w, h);
    if (!images::writePng(file, w, h, px)) {
        return false;
    }
    log::info("Screenshot written to " + file);
    return true;
}

}  // namespace dd
