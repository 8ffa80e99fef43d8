// Resolution of a 1e7-value, 50-bin histogram layer against its floor, measured
// in the same run: one pass that reads the float64 column at memory speed (an
// exclusive-or of its bits). Prints each case's time over the floor's; the aim
// is two passes at about the floor's speed (the extremes, then the counting).
//
// Run: bash bench/run_cpp_benchmarks.sh

#include "plot/layers/histogram.h"
#include "plot/layers/numeric_column.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr std::size_t kValues = 10'000'000;

const std::vector<double>& column() {
    static const std::vector<double> data = [] {
        std::vector<double> values(kValues);
        std::mt19937_64 random(7);
        std::normal_distribution<double> normal;
        for (double& v : values) v = normal(random);
        return values;
    }();
    return data;
}

DataView view() {
    const std::vector<double>& values = column();
    return DataView{values.data(), values.size(), sizeof(double), &typeid(double), DataKind::Number};
}

void floorPass(benchmark::State& state) {
    const std::vector<double>& values = column();
    for (auto _ : state) {
        std::uint64_t bits = 0;
        for (const double v : values) bits ^= std::bit_cast<std::uint64_t>(v);
        benchmark::DoNotOptimize(bits);
    }
}

void range(benchmark::State& state) {
    const DataView data = view();
    for (auto _ : state) {
        double min = 0;
        double max = 0;
        numericRange(data, min, max, "v");
        benchmark::DoNotOptimize(min + max);
    }
}

void histogram(benchmark::State& state, bool lines) {
    BoundIR ir;
    ir.datasets.push_back(BoundDataset{static_cast<std::uint32_t>(kValues), {view()}});
    BoundLayer bound;
    bound.kind = LayerKind::Histogram;
    LayerSpec layer;
    layer.type = "histogram";
    layer.histogramConfig.binCount = 50;
    layer.histogramStats.showMeanLine = lines;
    layer.histogramStats.showMedianLine = lines;
    for (auto _ : state) {
        HistogramPrecompute result = precomputeHistogram(layer, bound, ir, 0, 0);
        benchmark::DoNotOptimize(&result);
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    column();  // generate the data before anything is timed
    const char* const floorName = "floor: read a float64 column";
    benchmark::RegisterBenchmark(floorName, floorPass)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("numericRange", range)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("precomputeHistogram: 50 bins", histogram, false)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("precomputeHistogram: 50 bins, mean and median lines", histogram, true)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.printRatios(floorName,
                         "1e7 values, time over the floor pass (aim for the 50-bin histogram: two passes, about 2x)");
    return 0;
}
