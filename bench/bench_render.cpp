// Painting a full 375 x 667 window at scale 2 (750 x 1334 pixels) holding 25 news rows, each a
// thumbnail, a bold title and a two-line summary, built from plain views, image views and labels.
//   cachedFrame: a frame with every text layout already cached (the steady state).
//   firstFrame:  a new renderer's first frame: every text laid out (fonts already loaded).
//   tableFrame:  88-point rows in a clipping scroll view, most rows off screen.
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 25;
// Width and height are in points. Multiplied by the scale they give the size of the surface in
// pixels.
constexpr double kWidth = 375, kHeight = 667, kScale = 2;
// At scale 2 this makes a picture of 60 by 60 points.
constexpr int kThumbnailPixels = 120;

// Makes an opaque ARGB picture that differs from row to row. Red follows x, green follows y and
// blue is fixed by the seed. Masking with 0xff wraps the values: with seed 3, red starts at 27 and
// at x = 119 comes to 265, which becomes 9.
std::shared_ptr<ui::Image> thumbnail(int seed) {
    std::vector<std::uint32_t> pixels(kThumbnailPixels * kThumbnailPixels);
    for (int y = 0; y < kThumbnailPixels; ++y)
        for (int x = 0; x < kThumbnailPixels; ++x)
            pixels[static_cast<std::size_t>(y * kThumbnailPixels + x)] =
                0xff000000u | static_cast<std::uint32_t>((x * 2 + seed * 9) & 0xff) << 16 |
                static_cast<std::uint32_t>((y * 2) & 0xff) << 8 | static_cast<std::uint32_t>((seed * 37) & 0xff);
    return ui::Image::fromPixels(kThumbnailPixels, kThumbnailPixels, std::move(pixels), kScale);
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, std::string text, ui::Font font, int lines, ui::Color color) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setText(std::move(text));
    made->setFont(font);
    made->setNumberOfLines(lines);
    made->setTextColor(color);
    return made;
}

// One row of `height` points: thumbnail on the left, title and summary beside it.
std::shared_ptr<ui::View> row(int index, double y, double height) {
    // All measures follow from the height, so the same code makes the small rows of the full
    // window and the 88-point rows of the table.
    auto view = ui::View::create(ui::Rect(0, y, kWidth, height));
    view->setBackgroundColor(index % 2 ? ui::Color::white(0.97) : ui::Color::whiteColor());
    // Leaves 4 points above and below the picture. At height 88 the side is 80, the text starts at
    // x = 96 and is 271 points wide.
    const double side = height - 8;
    auto image = std::make_shared<ui::ImageView>(ui::Rect(8, 4, side, side));
    image->setImage(thumbnail(index));
    // Aspect fill may draw beyond the frame, hence the clipping. Picture and frame are both square
    // here.
    image->setContentMode(ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    view->addSubview(image);
    const double textX = side + 16, textWidth = kWidth - textX - 8;
    // The title takes the top 40 percent of the row, with a font of 0.3 times the height: about 8
    // points in a 26.68-point row and 26.4 in an 88-point one.
    view->addSubview(label(ui::Rect(textX, 2, textWidth, height * 0.4),
                           "第" + std::to_string(index + 1) + "条：图书馆本周起延长开放时间",
                           ui::Font::boldSystemFontOfSize(height * 0.3), 1, ui::Color::blackColor()));
    view->addSubview(label(ui::Rect(textX, height * 0.4, textWidth, height * 0.6 - 2),
                           "期末考试周期间，图书馆自习室开放至夜间十二点，请同学们携带校园卡入馆，"
                           "并保持安静。详情请见图书馆主页公告。",
                           ui::Font::systemFontOfSize(height * 0.2), 2, ui::Color::darkGrayColor()));
    return view;
}

// Every row on screen: 25 rows share the window's height.
std::shared_ptr<ui::Window> fullWindow() {
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, kWidth, kHeight));
    window->setBackgroundColor(ui::Color::whiteColor());
    // 667 / 25 = 26.68 points, so row edges do not all fall on whole pixels.
    const double height = kHeight / kRows;
    for (int i = 0; i < kRows; ++i)
        window->addSubview(row(i, i * height, height));
    return window;
}

// Stacks the same 25 rows at 88 points each, 2200 points in all, in a window of 667. At offset
// zero eight rows are at least partly visible and the other 17 lie below the edge.
std::shared_ptr<ui::Window> tableWindow() {
    constexpr double rowHeight = 88;
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, kWidth, kHeight));
    window->setBackgroundColor(ui::Color::whiteColor());
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, kWidth, kHeight));
    scroll->setClipsToBounds(true);
    scroll->setContentSize(ui::Size { kWidth, rowHeight * kRows });
    for (int i = 0; i < kRows; ++i) {
        auto cell = row(i, i * rowHeight, rowHeight);
        // Gives each row a clip of its own inside the clip of the scroll view.
        cell->setClipsToBounds(true);
        scroll->addSubview(cell);
    }
    window->addSubview(scroll);
    return window;
}

// Owns the cairo surface and the context that draws on it. The surface must be declared first,
// because the context is created from it. A copy would release both handles twice, so it is used
// only as a local variable.
struct Target {
    cairo_surface_t* surface { cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth * kScale, kHeight * kScale) };
    cairo_t* cr { cairo_create(surface) };
    ~Target() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void paint(render::Renderer& renderer, ui::Window& window) {
        renderer.paint(cr, window, kScale);
        // Completes any pending drawing, so that its cost falls inside the measured frame.
        cairo_surface_flush(surface);
    }
};

// Shared by the two steady-state benchmarks, which differ only in their window.
void paintFrames(benchmark::State& state, const std::shared_ptr<ui::Window>& window) {
    render::Renderer renderer;
    Target target;
    // This paint is not timed. It fills the renderer's text layouts, which the timed frames then
    // reuse.
    target.paint(renderer, *window);
    for (auto _ : state)
        target.paint(renderer, *window);
}

void cachedFrame(benchmark::State& state) { paintFrames(state, fullWindow()); }
void tableFrame(benchmark::State& state) { paintFrames(state, tableWindow()); }

void firstFrame(benchmark::State& state) {
    // The window and the surface are kept for all passes. Only the renderer is new each time, so
    // its empty layout cache is what sets these frames apart from cachedFrame.
    auto window = fullWindow();
    Target target;
    for (auto _ : state) {
        // Creating the renderer is left out of the time, and so is destroying it after the paint
        // with the layouts it holds. Timing has to be running again when the pass ends.
        state.PauseTiming();
        auto renderer = std::make_unique<render::Renderer>();
        state.ResumeTiming();
        target.paint(*renderer, *window);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}

// The very first frame of the process, fonts and all, measured once before the benchmarks.
void reportColdStart() {
    // Views and surface are made before the clock starts, so the figure covers the paint alone.
    auto window = fullWindow();
    Target target;
    const auto start = std::chrono::steady_clock::now();
    // Works only as the first paint of the process, since a later one would find the fonts loaded.
    target.paint(render::Renderer::shared(), *window);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("first frame of the process (fonts loaded on the way): %.2f ms\n", took.count());
}

}  // namespace

// Ten repetitions are run and only their aggregates, such as mean and median, are printed.
BENCHMARK(cachedFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(tableFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Written out in place of BENCHMARK_MAIN so that the cold frame is painted before any benchmark
// can load the fonts.
int main(int argc, char** argv) {
    reportColdStart();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
