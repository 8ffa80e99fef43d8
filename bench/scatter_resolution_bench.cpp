// Resolution of a 1e7-point scatter layer against its floor, measured in the
// same run: one pass that reads both float64 columns and writes float
// positions into a fresh vector. Prints each case's time over the floor's;
// the plain layer must stay within 3x.
//
// Run: bash bench/run_cpp_benchmarks.sh

#include "plot/bind/layer_path.h"
#include "plot/layers/scatter.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The plot rectangle and the axis domains are shared by the floor and by every resolution case, so
// all of them map onto the same pixels.
constexpr std::size_t kPoints = 10'000'000;
const RectF kRect{60, 40, 900, 600};
const AxisDomain kXDomain{-5, 5};
const AxisDomain kYDomain{-4, 6};

// Three parallel columns of kPoints rows each: x, y and a group name.
struct Columns {
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<std::string> groups;
};

// Generated once, on the first call, by a static initialiser; main calls this before registering
// anything so that generation is never timed. The views made from it borrow these vectors, which
// the static keeps alive for the whole run.
const Columns& columns() {
    static const Columns data = [] {
        Columns c;
        std::mt19937_64 random(7);
        std::normal_distribution<double> normal;
        c.xs.resize(kPoints);
        c.ys.resize(kPoints);
        c.groups.resize(kPoints);
        const std::string names[] = {"setosa", "versicolor", "virginica", "hybrid"};
        for (std::size_t i = 0; i < kPoints; ++i) {
            c.xs[i] = normal(random);
            // The shift by 1 centres y on the y domain, whose midpoint is (-4 + 6) / 2 = 1.
            c.ys[i] = normal(random) + 1;
            // The group draws come from the same engine as the normal draws, so the values depend
            // on this order of calls.
            c.groups[i] = names[random() % 4];
        }
        return c;
    }();
    return data;
}

// The view borrows the vector's buffer and records its element size and element type, so the
// vector must outlive the view.
template <typename T>
DataView viewOf(const std::vector<T>& values, DataKind kind) {
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

// The floor: positions by one multiply-add per coordinate, no checks.
void floorPass(benchmark::State& state) {
    const Columns& c = columns();
    // Worked through with the constants above: sx = 900 / 10 = 90 px per unit and sy = -600 / 10 =
    // -60. sy is negative because screen y grows downward. Then ox = 60 + 5 * 90 = 510, so x = -5
    // maps to 60. And oy = 640 - 240 = 400, so y = -4 maps to 640 and y = 6 maps to 40.
    const float sx = kRect.width / static_cast<float>(kXDomain.max - kXDomain.min);
    const float sy = -kRect.height / static_cast<float>(kYDomain.max - kYDomain.min);
    const double ox = kRect.x - kXDomain.min * sx;
    const double oy = kRect.y + kRect.height - kYDomain.min * sy;
    for (auto _ : state) {
        // A fresh vector on every iteration puts the allocation inside the floor, as the layer's
        // own output vector is inside each resolution case.
        std::vector<PointF> positions;
        positions.reserve(kPoints);
        for (std::size_t i = 0; i < kPoints; ++i) {
            positions.push_back(PointF{static_cast<float>(c.xs[i] * sx + ox), static_cast<float>(c.ys[i] * sy + oy)});
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
}

enum class Variant { Plain, JitterAndMean, ColorBins };

void resolution(benchmark::State& state, Variant variant) {
    const Columns& c = columns();
    BoundIR ir;
    BoundDataset dataset;
    // The field order here fixes the indices used below: x is 0, y is 1 and the group strings are
    // 2.
    dataset.rowCount = static_cast<std::uint32_t>(kPoints);
    dataset.fields = {viewOf(c.xs, DataKind::Number), viewOf(c.ys, DataKind::Number),
                      viewOf(c.groups, DataKind::String)};
    ir.datasets.push_back(dataset);
    BoundLayer bound;
    bound.xField = 0;
    bound.yField = 1;
    LayerSpec layer;
    if (variant == Variant::JitterAndMean) {
        layer.scatterConfig.jitterX = 4;
        layer.scatterConfig.jitterY = 4;
        layer.scatterStats.showMeanPoint = true;
    }
    if (variant == Variant::ColorBins) {
        bound.colorField = 2;
        // The four categories are exactly the four names the group column draws from.
        layer.scatterMapping.colorMapping.categories = {"setosa", "versicolor", "virginica", "hybrid"};
        layer.scatterMapping.colorMapping.values = {"#ff0000", "#00ff00", "#0000ff", "#888888"};
    }
    // One default AxisSpec serves both axes.
    const AxisSpec axis;
    for (auto _ : state) {
        ResolvedLayer resolved =
            resolveScatterLayer({layer, bound, ir, kXDomain, kYDomain, axis, axis, kRect, layerPath(0, 0)});
        benchmark::DoNotOptimize(&resolved);
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    columns();  // generate the data before anything is timed
    // UseRealTime matters here: the reporter records real_accumulated_time, so every case must be
    // timed on the same wall clock.
    benchmark::RegisterBenchmark("floor: read two float64 columns, write float positions", floorPass)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("resolveScatterLayer: plain", resolution, Variant::Plain)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("resolveScatterLayer: jitter on both axes, mean point", resolution,
                                 Variant::JitterAndMean)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("resolveScatterLayer: 4 string colour bins", resolution, Variant::ColorBins)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The floor is looked up by the name it was registered under. If this string differed from the
    // registered name, printRatios would print nothing.
    reporter.printRatios("floor: read two float64 columns, write float positions",
                         "1e7 points, time over the floor pass (bar for the plain layer: 3.0)");
    return 0;
}
