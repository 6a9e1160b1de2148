// The image cache's two hot paths: a picture already in memory, and a 100 KB JPEG read back
// from its disk copy and decoded.
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/media/ImageCache.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// 102,400 bytes. The encoder can only come near this, so diskHitDecode reports the size it really
// got.
constexpr std::size_t targetJpegBytes = 100 * 1024;

// A photo-like picture (smooth gradients with grain) encoded at the quality that lands nearest
// 100 KB.
std::string photoJpeg(int width, int height) {
    // RGB without alpha at 8 bits a channel gives three bytes a pixel, which the index arithmetic
    // below relies on.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    // Rows may be padded beyond width * 3 bytes, so each row must be found through the stride.
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    // The fixed seed repeats the same grain, so runs work on the same picture.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            guchar* p = pixels + y * rowstride + x * 3;
            // Red rises from left to right and green from top to bottom. The clamp stops grain
            // from wrapping in the cast to a byte: at x = 0 a grain of -12 gives 0, where an
            // unclamped cast would give 244.
            p[0] = static_cast<guchar>(std::clamp(x * 255 / width + grain(random), 0, 255));
            p[1] = static_cast<guchar>(std::clamp(y * 255 / height + grain(random), 0, 255));
            // Blue has no gradient, only grain four times as strong, so it ranges from 80 to 176.
            p[2] = static_cast<guchar>(std::clamp(128 + grain(random) * 4, 0, 255));
        }
    std::string best;
    // Tries each quality from 30 to 95 and keeps the encoding closest to the target. On a tie the
    // lower quality stays, because a later one must be strictly closer.
    for (int quality = 30; quality <= 95; ++quality) {
        gchar* buffer = nullptr;
        gsize size = 0;
        const std::string q = std::to_string(quality);
        // Options are key and value pairs ended by a null pointer. The call allocates the buffer,
        // which is copied into a string and then released with g_free.
        gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", q.c_str(), nullptr);
        std::string bytes(buffer, size);
        g_free(buffer);
        auto distance = [](const std::string& b) { return std::abs(static_cast<long>(b.size()) - static_cast<long>(targetJpegBytes)); };
        if (best.empty() || distance(bytes) < distance(best))
            best = std::move(bytes);
    }
    g_object_unref(pixbuf);
    return best;
}

// Makes a new private folder. mkdtemp writes the final name over the X characters in place, so the
// pattern itself holds the path afterwards. The result is an empty path if the folder could not be
// made.
fs::path benchFolder() {
    std::string pattern = (fs::temp_directory_path() / "marlune-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void memoryHit(benchmark::State& state) {
    fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>());
    auto& cache = media::ImageCache::shared();
    const std::string url = "http://127.0.0.1:8080/brasknews/img/thumb.jpg";
    auto image = ui::Image::fromPixels(160, 120, std::vector<std::uint32_t>(160 * 120, 0xff336699u));
    // The cost is given in bytes at four a pixel: 160 * 120 * 4 = 76,800.
    cache.memory().insert(url, image, image->pixels().size() * 4);
    const auto placeholder = ui::Image::fromPixels(1, 1, { 0xff000000u });
    const auto view = ui::View::create<ui::ImageView>();
    for (auto _ : state) {
        media::setImage(view, url, placeholder);
        // Compares the object and not its pixels, straight after setImage and without turning the
        // run loop. A placeholder found here would mean the picture did not come from memory.
        if (view->image() != image) {
            state.SkipWithError("not a memory hit");
            break;
        }
    }
    // The cache is shared by the process, so the picture is dropped before another benchmark uses
    // it.
    cache.clearMemory();
}
BENCHMARK(memoryHit)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Run at 720x480 (the size of a typical 100 KB news photo) and at 800x600 (the same bytes with
// more, noisier pixels: a harder case).
void diskHitDecode(benchmark::State& state) {
    const auto folder = benchFolder();
    // A separate disk cache in its own folder, which leaves the shared one alone.
    media::DiskCache disk(folder / "images");
    const std::string url = "http://127.0.0.1:8080/brasknews/img/photo.jpg";
    const std::string jpeg = photoJpeg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    disk.write(url, jpeg);
    for (auto _ : state) {
        const auto bytes = disk.read(url);
        // A failed read and a failed decode both end as null, so one check covers them.
        auto image = bytes ? ui::Image::fromData(*bytes) : nullptr;
        if (!image) {
            state.SkipWithError("disk copy did not decode");
            break;
        }
        benchmark::DoNotOptimize(image);
    }
    state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
    std::error_code ignored;
    // The error_code form keeps a failed clean-up from throwing.
    fs::remove_all(folder, ignored);
}
BENCHMARK(diskHitDecode)->Args({ 720, 480 })->Args({ 800, 600 })->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same disk hit through setImage: worker hand-off, read, decode, delivery on the main loop.
void diskHitThroughLoader(benchmark::State& state) {
    fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>());
    const auto folder = benchFolder();
    auto& cache = media::ImageCache::shared();
    // Points the shared cache at the temporary folder. This must come before the write below, so
    // that the picture lands there.
    cache.useFolder(folder / "images");
    const std::string url = "http://127.0.0.1:8080/brasknews/img/photo.jpg";
    cache.disk().write(url, photoJpeg(720, 480));
    const auto view = ui::View::create<ui::ImageView>();
    for (auto _ : state) {
        // Without this, later passes could find the decoded picture in memory and never touch the
        // disk.
        cache.clearMemory();
        // The wait below takes any picture in the view as the arrival, so it depends on the null
        // placeholder replacing the picture of the last pass.
        media::setImage(view, url, nullptr);
        // The limit uses the real clock because the run loop has a virtual one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!view->image()) {
            // Delivery happens on this loop, so the waiting thread has to run it. The yield gives
            // the worker a chance to finish.
            fnd::RunLoop::main().runUntilIdle();
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("the disk copy never arrived");
                return;
            }
        }
    }
    // Lets the workers finish before their folder is removed.
    cache.waitUntilIdle(10);
    cache.clearMemory();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(diskHitThroughLoader)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
