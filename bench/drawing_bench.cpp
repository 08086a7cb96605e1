// Timings of the drawing calls and of the timer handlers' bodies on a surface of the drawing area's size. Every
// figure is also given as a ratio to a plain std::fill of the whole 670 x 632 raster, measured in the
// same run, so that the numbers read the same on any machine. The last three lines state the targets
// in a fixed form that a script can read.

#include "tests/modes/fakeform.h"
#include "modes/unit1.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// Each case runs this often, the repetitions of all cases shuffled together, so that a burst of load
// from elsewhere on the machine hits every case alike; the best repetition is the figure that counts.
constexpr int Repetitions = 60;
constexpr double SecondsPerRepetition = 0.01;

enum class Group { Reference, Call, Frame, BallTick, ExtremeTick };

struct Case {
    std::string name;
    Group group;
    std::function<void(benchmark::State&)> run;
};

// The program as it starts: a white surface, the pen black, the brush white, no timer running.
struct Program {
    Program() { unit1::FormCreate(unit, form); }

    Unit1 unit;
    FakeForm form;
};

// The physical reference: one plain fill of a raster of the surface's size, which the compiler may not drop.
void rasterFill(benchmark::State& state)
{
    std::vector<std::uint32_t> raster(std::size_t{670} * 632);
    std::uint32_t colour = 0xff000000u;
    for (auto _ : state) {
        std::fill(raster.begin(), raster.end(), colour);
        benchmark::DoNotOptimize(raster.data());
        benchmark::ClobberMemory();
        colour ^= 0x00ffffffu;
    }
}

// One drawing call, again and again, with the pictures' red pen and blue brush.
Case drawingCall(std::string name, Group group, std::function<void(TCanvas&)> draw)
{
    return {std::move(name), group, [draw](benchmark::State& state) {
                Program program;
                TCanvas& canvas = program.form.canvas;
                canvas.Pen.Color = clRed;
                canvas.Brush.Color = clBlue;
                for (auto _ : state) {
                    draw(canvas);
                    benchmark::ClobberMemory();
                }
            }};
}

using Handler = void (*)(Unit1&, FormView&);

// A timer's handler, tick after tick, once the command that starts it has run with the entries given.
Case timerTicks(std::string name, Group group, Handler command, Handler tick, const char* size)
{
    return {std::move(name), group, [command, tick, size](benchmark::State& state) {
                Program program;
                program.form.edit1 = size;
                program.form.edit2 = size;
                command(program.unit, program.form);
                for (auto _ : state) {
                    tick(program.unit, program.form);
                    benchmark::ClobberMemory();
                }
            }};
}

// Ball ticks with the ball put back far off the surface before each one, so it never comes near.
Case farOffBallTicks(std::string name, std::int32_t place)
{
    return {std::move(name), Group::ExtremeTick, [place](benchmark::State& state) {
                Program program;
                program.form.edit1 = "100";
                unit1::Button3Click(program.unit, program.form);
                for (auto _ : state) {
                    program.unit.X = place;
                    program.unit.Z = place;
                    unit1::Timer3Timer(program.unit, program.form);
                    benchmark::ClobberMemory();
                }
            }};
}

std::vector<Case> cases()
{
    return {
        {"raster fill (reference)", Group::Reference, rasterFill},
        drawingCall("FillRect(0, 0, 670, 632)", Group::Call, [](TCanvas& c) { c.FillRect({0, 0, 670, 632}); }),
        drawingCall("Rectangle(0, 0, 600, 600)", Group::Call, [](TCanvas& c) { c.Rectangle(0, 0, 600, 600); }),
        drawingCall("Ellipse(390, 90, 510, 210)", Group::Call, [](TCanvas& c) { c.Ellipse(390, 90, 510, 210); }),
        timerTicks("basic frame", Group::Frame, unit1::Button2Click, unit1::Timer1Timer, "100"),
        timerTicks("sized frame M=100", Group::Frame, unit1::Button4Click, unit1::Timer2Timer, "100"),
        timerTicks("sized frame M=150", Group::Frame, unit1::Button4Click, unit1::Timer2Timer, "150"),
        timerTicks("ball tick N=100", Group::BallTick, unit1::Button3Click, unit1::Timer3Timer, "100"),
        timerTicks("ball tick N=2000000000", Group::ExtremeTick, unit1::Button3Click, unit1::Timer3Timer,
                   "2000000000"),
        timerTicks("ball tick N=-2147483648", Group::ExtremeTick, unit1::Button3Click, unit1::Timer3Timer,
                   "-2147483648"),
        timerTicks("sized frame M=2147483647", Group::ExtremeTick, unit1::Button4Click, unit1::Timer2Timer,
                   "2147483647"),
        timerTicks("sized frame M=-2147483648", Group::ExtremeTick, unit1::Button4Click, unit1::Timer2Timer,
                   "-2147483648"),
        farOffBallTicks("ball tick N=100 at X=Z=2000000000", 2000000000),
        farOffBallTicks("ball tick N=100 at X=Z=-2000000000", -2000000000),
        drawingCall("Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)", Group::ExtremeTick,
                    [](TCanvas& c) { c.Ellipse(Min32, Min32, Max32, Max32); }),
        drawingCall("Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)", Group::ExtremeTick,
                    [](TCanvas& c) { c.Rectangle(Min32, Min32, Max32, Max32); }),
    };
}

// Collects the CPU time per iteration of every repetition, by case; prints nothing while the cases run.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override
    {
        PrintBasicContext(&GetOutputStream(), context);
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_microseconds[run.run_name.function_name].push_back(
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6);
        }
    }

    const std::map<std::string, std::vector<double>>& microseconds() const { return m_microseconds; }

private:
    std::map<std::string, std::vector<double>> m_microseconds;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A ratio with `digits` significant digits and no exponent: 0.012, 0.95, 1.7. Rounded up, so that a figure
// read against its limit is never shown below what was measured.
std::string ratioText(double value, int digits)
{
    if (!(value > 0))
        return "0";
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - (digits - 1));
    const double rounded = std::ceil(value / unit) * unit;
    const int decimals = std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(rounded))));
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    return text;
}

struct Figure {
    double median = 0;
    double best = 0;
};

// Prints the table and, when every case of a target ran, the target lines.
void printResults(const std::vector<Case>& all, const std::map<std::string, std::vector<double>>& times)
{
    std::map<std::string, Figure> figures;
    for (const auto& [name, values] : times)
        figures[name] = {median(values), *std::min_element(values.begin(), values.end())};
    const auto reference = figures.find(all.front().name);
    const bool withRatios = reference != figures.end() && reference->second.best > 0;

    std::printf("\n%-56s %11s %11s %9s\n", "case (CPU time per call)", "median us", "best us", "ratio");
    std::map<Group, double> dearest;
    std::map<Group, std::size_t> measured;
    for (const Case& c : all) {
        const auto found = figures.find(c.name);
        if (found == figures.end())
            continue;
        const Figure& figure = found->second;
        const double ratio = withRatios ? figure.best / reference->second.best : 0;
        std::printf("%-56s %11.3f %11.3f %9s\n", c.name.c_str(), figure.median, figure.best,
                    withRatios ? ratioText(ratio, 2).c_str() : "-");
        dearest[c.group] = std::max(dearest[c.group], ratio);
        ++measured[c.group];
    }
    std::printf("ratio: the best repetition's time over the best of the raster fill's, %d repetitions each\n\n",
                Repetitions);
    if (!withRatios)
        return;

    std::map<Group, std::size_t> expected;
    for (const Case& c : all)
        ++expected[c.group];
    struct Target { const char* name; Group group; const char* limit; };
    for (const Target& target : {Target{"ball-tick", Group::BallTick, "0.05"}, Target{"frame", Group::Frame, "1.2"},
                                 Target{"any-tick", Group::ExtremeTick, "3"}}) {
        if (measured[target.group] == expected[target.group])
            std::printf("target %s: %s of a raster fill (limit %s)\n", target.name,
                        ratioText(dearest[target.group], 3).c_str(), target.limit);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Shuffled repetitions unless the command line says otherwise; later flags win.
    std::vector<char*> arguments{argv[0]};
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(interleave.data());
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;

    const std::vector<Case> all = cases();
    for (const Case& c : all)
        benchmark::RegisterBenchmark(c.name.c_str(), c.run)
            ->Repetitions(Repetitions)
            ->MinTime(SecondsPerRepetition)
            ->Unit(benchmark::kMicrosecond);
    std::printf("Timing %zu cases, %d repetitions each, in random order...\n", all.size(), Repetitions);
    std::fflush(stdout);

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printResults(all, reporter.microseconds());
    benchmark::Shutdown();
    return 0;
}
