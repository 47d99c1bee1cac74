#pragma once
// What a frame costs at the least: the same triangles, every mesh of the frame merged into one
// world-space mesh and drawn in a single call, without the HUD, shadows or glows. A rendering
// benchmark times the frames it plays and, now and then, this floor of one of them, so the
// ratio of the two says what the game and its renderer add, whatever else loads the machine.
#include <benchmark/benchmark.h>

#include <time.h>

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

/// Seconds of processor time the whole process has used, every thread (the software
/// rasterizer's too): unlike the wall clock, it hardly moves with what else loads the machine.
inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Plays frames with `frame` (one engine frame) as the game does, each timed from its start
/// to the next (WindowSystem shows a frame as the next is drawn, so the software rasterizer's
/// threads fill one while the game works out the next). Every 30th frame is shown at once, in
/// its own time, and the floor of it is then timed on its own, drawn once to upload it and
/// once timed (drawn and shown). Reports fps, floor_ms (a floor frame) and floor_ratio (frame
/// time over floor time), and the same in processor time of every thread: cpu_ms a frame,
/// floor_cpu_ms and floor_cpu_ratio.
template <class Frame>
void timeFramesBesideFloor(benchmark::State& state, WindowSystem& system, Frame frame) {
    constexpr int kFloorEvery = 30;
    using clock = std::chrono::steady_clock;
    double frames = 0.0, floors = 0.0, frameCpu = 0.0, floorCpu = 0.0;
    int played = 0, floorsTimed = 0;
    render::FrameStats floorStats;
    window::Window& win = system.window();
    for (auto _ : state) {
        const auto start = clock::now();
        const double cpuStart = processCpuSeconds();
        frame();
        const bool floorNext = ++played % kFloorEvery == 0;
        if (floorNext) {
            system.present();
        }
        const double s = std::chrono::duration<double>(clock::now() - start).count();
        state.SetIterationTime(s);
        frames += s;
        frameCpu += processCpuSeconds() - cpuStart;
        if (floorNext) {
            const render::RenderList floor = floorOf(system.list(), win.width(), win.height());
            system.renderer().draw(floor, win.width(), win.height());
            win.swap();
            const auto floorStart = clock::now();
            const double floorCpuStart = processCpuSeconds();
            floorStats = system.renderer().draw(floor, win.width(), win.height());
            win.swap();
            floors += std::chrono::duration<double>(clock::now() - floorStart).count();
            floorCpu += processCpuSeconds() - floorCpuStart;
            ++floorsTimed;
        }
    }
    state.counters["fps"] = static_cast<double>(state.iterations()) / frames;
    if (floorsTimed > 0) {
        const double floor = floors / floorsTimed;
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["floor_ratio"] = frames / static_cast<double>(state.iterations()) / floor;
        state.counters["floor_triangles"] = floorStats.triangles;
        const double perFrameCpu = frameCpu / static_cast<double>(state.iterations());
        state.counters["cpu_ms"] = perFrameCpu * 1e3;
        state.counters["floor_cpu_ms"] = floorCpu / floorsTimed * 1e3;
        state.counters["floor_cpu_ratio"] = perFrameCpu / (floorCpu / floorsTimed);
    }
}

}  // namespace dd::bench
