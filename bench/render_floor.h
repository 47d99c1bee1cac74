#pragma once
// What a frame costs at the least: the same triangles, every mesh of the frame merged into one
// world-space mesh and drawn in a single call, without the HUD, shadows or glows. A rendering
// benchmark times each frame it plays and then this floor of that very frame, so the ratio of
// the two says what the renderer adds, whatever else loads the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/render/draw_choice.h"
#include "platform/render/render_list.h"
#include "platform/window/window_system.h"

namespace dd::bench {

/// One solid draw, in world space, of the meshes that `frame` drawn at width × height draws
/// (those in view, as the stand-ins for the distance where the renderer takes them; not those
/// only cast as shadows), each in its draw's colour; same view and environment, nothing else.
inline render::RenderList floorOf(const render::RenderList& frame, int width, int height) {
    auto merged = std::make_shared<Mesh>();
    merged->name = "render floor";
    const render::ViewMetrics view = render::viewMetrics(frame, width, height);
    for (const render::MeshDraw& d : frame.meshes) {
        if (!d.mesh || d.mesh->indices.empty() || d.shadowOnly) {
            continue;
        }
        glm::vec3 lo, hi;
        d.mesh->bounds(lo, hi);
        const auto choice = render::chooseDraw(d, lo, hi, view);
        if (!choice) {
            continue;
        }
        Mesh source = choice->distant ? *d.mesh->distant : *d.mesh;
        if (source.normals.size() != source.positions.size()) {
            source.recalculateNormals();
        }
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
        const auto base = static_cast<std::uint32_t>(merged->positions.size());
        for (std::size_t i = 0; i < source.positions.size(); ++i) {
            merged->positions.push_back(glm::vec3(d.model * glm::vec4(source.positions[i], 1.0f)));
            merged->normals.push_back(glm::normalize(normalMatrix * source.normals[i]));
            glm::vec4 c = d.color * (i < source.colors.size() ? source.colors[i] : glm::vec4(1.0f));
            c.a = 1.0f;
            merged->colors.push_back(c);
        }
        for (std::size_t i = 0; i + 2 < source.indices.size(); i += 3) {
            // A mirrored model matrix turns the winding round; keep the front side in front.
            merged->indices.insert(merged->indices.end(),
                                   {base + source.indices[i], base + source.indices[mirrored ? i + 2 : i + 1],
                                    base + source.indices[mirrored ? i + 1 : i + 2]});
        }
    }
    render::RenderList floor;
    floor.view = frame.view;
    floor.environment = frame.environment;
    render::MeshDraw d;
    d.mesh = std::move(merged);
    floor.meshes.push_back(std::move(d));
    return floor;
}

/// Times the floors of a benchmark's frames and reports them beside the frames.
class FloorTimer {
  public:
    /// Draws the floor of the frame `system` drew last: once to upload it, then once timed
    /// (drawn and shown, as a frame is).
    void measure(WindowSystem& system) {
        window::Window& win = system.window();
        const render::RenderList floor = floorOf(system.list(), win.width(), win.height());
        system.renderer().draw(floor, win.width(), win.height());
        win.swap();
        const auto start = std::chrono::steady_clock::now();
        stats_ = system.renderer().draw(floor, win.width(), win.height());
        win.swap();
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames_;
    }

    /// Adds floor_ms (a floor frame) and floor_ratio (frame time over floor time) to the
    /// benchmark's counters; `frameSeconds` is the frames' total time.
    void report(benchmark::State& state, double frameSeconds) const {
        if (frames_ == 0 || seconds_ <= 0.0) {
            return;
        }
        const double frame = frameSeconds / static_cast<double>(state.iterations());
        const double floor = seconds_ / static_cast<double>(frames_);
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["floor_ratio"] = frame / floor;
        state.counters["floor_triangles"] = stats_.triangles;
    }

  private:
    double seconds_ = 0.0;
    int frames_ = 0;
    render::FrameStats stats_;
};

}  // namespace dd::bench
