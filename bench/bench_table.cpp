// Scrolling a 1000-row table of variable heights from top to bottom in 16-point steps: the
// layout cost of each step (cells leaving go to the pool, rows entering are dequeued and
// filled), and how many cells are ever created.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

constexpr long kRows = 1000;
constexpr double kStep = 16;

// A row cell as the screens have them: three labels and a picture frame in the content view.
class RowCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;

    // Builds the subviews on the first call only. A reused cell keeps them and just gets new
    // texts, as in a real list. _title stands for all of them: once it is set, the others exist
    // too.
    void fill(long row) {
        if (!_title) {
            _title = ui::View::create<ui::Label>(ui::Rect(10, 5, 250, 20));
            _summary = ui::View::create<ui::Label>(ui::Rect(10, 28, 250, 40));
            _time = ui::View::create<ui::Label>(ui::Rect(10, 70, 120, 14));
            addSubview(ui::View::create(ui::Rect(265, 5, 100, 80)));
            addSubview(_title);
            addSubview(_summary);
            addSubview(_time);
        }
        _title->setText("Title " + std::to_string(row));
        _summary->setText("Summary of row " + std::to_string(row));
        _time->setText("2024-05-01");
    }

private:
    std::shared_ptr<ui::Label> _title, _summary, _time;
};

// Serves the table as both data source and delegate, and counts how often no pooled cell was
// available.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit Rows(int identifiers) : _identifiers(identifiers) {}

    long numberOfRowsInSection(ui::TableView&, long) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        // Spreads the rows over the identifiers in turn: with four, row 6 asks for "Cell2". A cell
        // is created with the identifier it was asked for under, so it can be found again later.
        const std::string id = "Cell" + std::to_string(path.row % _identifiers);
        // The static cast holds because only RowCell objects are created for these identifiers. A
        // null result stays null.
        auto cell = std::static_pointer_cast<RowCell>(table.dequeueReusableCellWithIdentifier(id));
        if (!cell) {
            cell = ui::View::create<RowCell>(id);
            ++cellsCreated;
        }
        cell->fill(path.row);
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        // Heights run from 44 to 123 points; row 3 gets 44 + 111 % 80 = 75. As 37 and 80 share no
        // factor, any 80 rows in sequence use each height once, for an average of 83.5.
        return 44.0 + static_cast<double>((path.row * 37) % 80);
    }

    long cellsCreated { 0 };

private:
    int _identifiers;
};

// Takes a copy because nth_element reorders the values. An even count gives the upper of the two
// middle values: 1, 2, 3, 4 gives 3. The list must not be empty.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Rounds the position down and does not interpolate: for 200 values and p = 0.99 it is 197.01, so
// the value at index 197 is returned. The list must not be empty.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// One iteration is one sweep from the top to the bottom; counters give per-step figures.
void scrollSweep(benchmark::State& state) {
    fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>());
    auto rows = std::make_shared<Rows>(static_cast<int>(state.range(0)));
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 375, 667));
    table->setDataSource(rows);
    table->setDelegate(rows);
    // Data source and delegate must be set by now, since the content height read next depends on
    // their row counts and heights.
    table->reloadData();
    // The largest offset at which the table still fills its bounds. The sweep stops at the last
    // multiple of 16 that does not pass it.
    const double end = table->contentSize().height - table->bounds().height();

    std::vector<double> stepMicros;
    std::size_t mostVisible = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The jump back to the top is kept out of the sweep time and the step figures.
        table->setContentOffset({ 0, 0 });
        state.ResumeTiming();
        for (double y = kStep; y <= end; y += kStep) {
            // Only the offset change lies between the two clock readings. Counting the visible
            // rows comes after them, so it adds to the sweep time but not to the step times.
            const auto start = std::chrono::steady_clock::now();
            table->setContentOffset({ 0, y });
            const auto stop = std::chrono::steady_clock::now();
            stepMicros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
            mostVisible = std::max(mostVisible, table->indexPathsForVisibleRows().size());
        }
    }
    // The step figures are drawn from all sweeps together.
    state.counters["median_step_us"] = median(stepMicros);
    double total = 0;
    for (double micros : stepMicros)
        total += micros;
    state.counters["mean_step_us"] = total / static_cast<double>(stepMicros.size());
    state.counters["p99_step_us"] = percentile(stepMicros, 0.99);
    // Divides by the number of sweeps, so the figure does not depend on how many iterations were
    // run.
    state.counters["steps_per_sweep"] = static_cast<double>(stepMicros.size()) / static_cast<double>(state.iterations());
    state.counters["most_visible_rows"] = static_cast<double>(mostVisible);
    state.counters["cells_created"] = static_cast<double>(rows->cellsCreated);
    state.counters["cells_bound"] = static_cast<double>(mostVisible + 4);
    // The limits are strict: with 12 rows visible at most, 15 created cells pass and 16 fail.
    // Cells are counted from the first reload through all sweeps, so a pool that stopped reusing
    // them would soon go over. The run is then reported as an error.
    if (median(stepMicros) >= 50 || static_cast<std::size_t>(rows->cellsCreated) >= mostVisible + 4)
        state.SkipWithError("over budget: median step >= 50 us or too many cells created");
}

}  // namespace

// Argument: how many reuse identifiers the rows use.
BENCHMARK(scrollSweep)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
