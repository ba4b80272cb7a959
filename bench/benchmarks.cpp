// benchmarks.cpp -- wall-time cost of the drawing layer and of whole play frames on 16- and
// 32-bit screens, with the plain line beside the game's one and the frames beside the blit.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/screen_size.h"
#include "base/trig.h"
#include "bench_screen.h"
#include "gfx/gfx.h"
#include "loop/frame_render.h"
#include "plain_line.h"
#include "platform/screen.h"
#include "world/rules.h"
#include "world/world.h"
#include "world_states.h"

namespace {

// Main's check, the registration and the closing tables all walk this list, so a depth added here
// reaches all three; lit_pixels reads two- or four-byte pixels only.
const int DEPTHS[] = {16, 32};
const Situation SITUATIONS[] = {Situation::LEVEL_ONE, Situation::BUSY, Situation::GAME_OVER};

struct LineCase {
    const char *name;
    int32_t x1, y1, x2, y2;
};

// Both ends of each line lie inside 320x240, since plain_draw_line returns at once when an end is
// off the screen. Steep crosses 15 columns and 229 rows, about 15 rows to a column; flat crosses
// 309 columns and 21 rows, so most neighbouring columns share a row.
const LineCase LINES[] = {
    {"short", 100, 100, 104, 102},
    {"long", 10, 10, 309, 229},
    {"steep", 150, 5, 165, 234},
    {"flat", 5, 100, 314, 121},
};

struct TextCase {
    int32_t scale;
    const char *text;
    int32_t x, y;
};

// Small lettering across the screen, and the level banner at its first, largest frame.
const TextCase TEXTS[] = {
    {5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-", 10, 100},
    {40, "LEVEL 10", 0, 100},
};

// lit_pixels counts pixels equal to mapped 255, 255, 255, so this colour and that one must change
// together.
const Colour LINE_COLOUR = make_colour(255, 255, 255);
constexpr int32_t ROCK_TURN_STEP = 8;  // each drawn rock turns by one table step

// Registration and Finalize both build names with this, as the reporter finds its times by exact
// name.
std::string depth_name(int bpp)
{
    return std::to_string(bpp) + "bpp";
}

// Every case starts on the same picture. SkipWithError does not leave the calling function, so a
// caller must return on false before its loop.
bool use_screen(benchmark::State &state, int bpp)
{
    if (!open_bench_screen(bpp)) {
        state.SkipWithError("no screen of that depth");
        return false;
    }
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    return true;
}

// The pixels one draw of the line leaves in its colour; its shadows do not count.
int lit_pixels(const LineCase &line)
{
    // The background is covered first, so that only the line itself can leave the ink value.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    draw_wrapped_line(line.x1, line.y1, line.x2, line.y2, LINE_COLOUR);
    const Uint32 ink = SDL_MapRGB(screen->format, 255, 255, 255);
    const int bytes = screen->format->BytesPerPixel;
    int lit = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        const uint8_t *row = static_cast<const uint8_t *>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            // The whole stored value is compared, unused bits included. That works because the
            // game's line has been checked, byte for byte, against pixels made by SDL_MapRGB.
            const Uint32 value = bytes == 2 ? *reinterpret_cast<const Uint16 *>(row + 2 * x)
                                            : *reinterpret_cast<const Uint32 *>(row + 4 * x);
            lit += value == ink ? 1 : 0;
        }
    }
    SDL_BlitSurface(background, nullptr, screen, nullptr);
    return lit;
}

// The pixels are counted once, before the timed loop, and with the game's line for both variants;
// main has already checked that the two store the same picture.
void bm_line(benchmark::State &state, int bpp, LineCase line, bool plain)
{
    if (!use_screen(state, bpp)) {
        return;
    }
    const int lit = lit_pixels(line);
    for (auto _ : state) {
        if (plain) {
            plain_draw_line(line.x1, line.y1, line.x2, line.y2, LINE_COLOUR);
        } else {
            draw_wrapped_line(line.x1, line.y1, line.x2, line.y2, LINE_COLOUR);
        }
    }
    state.counters["lit_px"] = lit;
    // A rate is the count divided by the time, and inverting it gives time per pixel: 1000 draws
    // of 200 lit pixels in 1 ms are 200000 pixels, so 5 ns each.
    state.counters["per_px"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * lit,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void bm_text(benchmark::State &state, int bpp, TextCase text)
{
    if (!use_screen(state, bpp)) {
        return;
    }
    for (auto _ : state) {
        draw_text(text.text, text.x, text.y, text.scale, LINE_COLOUR);
    }
}

void bm_rock(benchmark::State &state, int bpp)
{
    if (!use_screen(state, bpp)) {
        return;
    }
    const Rock rock = build_world(Situation::BUSY).world.rocks[0];
    int32_t heading = 0;
    for (auto _ : state) {
        draw_rock(rock.size, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, heading, rock.outline);
        // The turn wraps to stay within 0 to FULL_TURN - 1, and the average covers many headings
        // rather than one.
        heading = (heading + ROCK_TURN_STEP) % FULL_TURN;
    }
}

void bm_blit(benchmark::State &state, int bpp)
{
    if (!use_screen(state, bpp)) {
        return;
    }
    for (auto _ : state) {
        SDL_BlitSurface(background, nullptr, screen, nullptr);
    }
}

// The restoring is a copy of about 2 KB, a small part of even the cheapest frame.
void bm_frame(benchmark::State &state, int bpp, Situation situation)
{
    if (!use_screen(state, bpp)) {
        return;
    }
    const BenchWorld bench = build_world(situation);
    for (auto _ : state) {
        restore_bench_world(bench);
        // The blit is timed with the frame, so a ratio of 3.00x to the blit alone means that the
        // rest of the frame costs about two blits.
        SDL_BlitSurface(background, nullptr, screen, nullptr);
        draw_frame(bench.frame_counter, bench.thrust_held);
    }
}

void bm_update(benchmark::State &state)
{
    const BenchWorld bench = build_world(Situation::BUSY);
    for (auto _ : state) {
        restore_bench_world(bench);
        // Using the result keeps the compiler from dropping it as unneeded.
        benchmark::DoNotOptimize(update_world(ROCK_STEP_FRAME));
    }
}

// Grouped by depth, so that the display mode changes only once.
void register_benchmarks()
{
    for (const int bpp : DEPTHS) {
        const std::string depth = depth_name(bpp);
        for (const LineCase &line : LINES) {
            // Finalize rebuilds these names, such as line/steep/16bpp and line_plain/steep/16bpp;
            // a change of pattern here without one there makes the comparison rows vanish
            // silently.
            benchmark::RegisterBenchmark(("line/" + std::string(line.name) + "/" + depth).c_str(),
                                         bm_line, bpp, line, false);
            benchmark::RegisterBenchmark(
                ("line_plain/" + std::string(line.name) + "/" + depth).c_str(), bm_line, bpp,
                line, true);
        }
        for (const TextCase &text : TEXTS) {
            benchmark::RegisterBenchmark(
                ("text/" + std::to_string(text.scale) + "/" + depth).c_str(), bm_text, bpp, text);
        }
        benchmark::RegisterBenchmark(("rock/" + depth).c_str(), bm_rock, bpp);
        benchmark::RegisterBenchmark(("blit/" + depth).c_str(), bm_blit, bpp)
            ->Unit(benchmark::kMicrosecond);
        for (const Situation situation : SITUATIONS) {
            benchmark::RegisterBenchmark(
                ("frame/" + std::string(situation_name(situation)) + "/" + depth).c_str(),
                bm_frame, bpp, situation)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("update/busy", bm_update)->Unit(benchmark::kMicrosecond);
}

// The console table, then the comparisons that need two cases of the same run: the plain line
// against the game's line, and every frame against the blit alone.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes go only to a terminal, so that output sent to a file stays plain.
    ComparingReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Aggregates such as a median over repetitions would count the same runs twice, and a
            // failed run has no usable time.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                Mean &mean = times_[run.benchmark_name()];
                // The adjusted time is in the case's own unit. Two cases that are compared must
                // therefore share one, as frame and blit share microseconds; otherwise the ratio
                // would be off by the factor between the units.
                mean.sum += run.GetAdjustedRealTime();
                mean.count++;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The comparisons wait until here because the two cases of a pair run at different moments.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream &out = GetOutputStream();
        out << "\nplain line (SDL_MapRGB per pixel, plot_pixel) / draw_wrapped_line:\n";
        for (const int bpp : DEPTHS) {
            for (const LineCase &line : LINES) {
                const std::string tail = std::string(line.name) + "/" + depth_name(bpp);
                print_ratio(out, tail, "line_plain/" + tail, "line/" + tail);
            }
        }
        out << "\nframe / background blit alone:\n";
        for (const int bpp : DEPTHS) {
            for (const Situation situation : SITUATIONS) {
                const std::string tail =
                    std::string(situation_name(situation)) + "/" + depth_name(bpp);
                print_ratio(out, tail, "frame/" + tail, "blit/" + depth_name(bpp));
            }
        }
    }

private:
    struct Mean {
        double sum = 0;
        int count = 0;
    };
    std::map<std::string, Mean> times_;

    void print_ratio(std::ostream &out, const std::string &label, const std::string &over,
                     const std::string &under)
    {
        const auto a = times_.find(over);
        const auto b = times_.find(under);
        // A benchmark filter can leave out either case; its row is then skipped. An entry exists
        // only once a run was added, so the counts below are at least 1.
        if (a == times_.end() || b == times_.end() || b->second.sum <= 0) {
            return;
        }
        // Means are compared, so repetitions need not match: 1800 ns over two plain runs against
        // 300 ns over one game run gives 900 / 300, printed as 3.00x.
        const double ratio = (a->second.sum / a->second.count) / (b->second.sum / b->second.count);
        char text[64];
        snprintf(text, sizeof text, "  %-18s %7.2fx\n", label.c_str(), ratio);
        out << text;
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv, so whatever remains is unknown and ends the
    // program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The lines are compared at every depth before anything is timed, since a ratio between lines
    // that store different pixels would mean nothing.
    for (const int bpp : DEPTHS) {
        if (!open_bench_screen(bpp) || !plain_line_matches_game_line()) {
            return 1;
        }
    }
    register_benchmarks();
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The cases draw into SDL's display surface, so SDL closes only after the last has run.
    SDL_Quit();
    return 0;
}
