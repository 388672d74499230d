// How fast the music parser and the square-wave renderer run: the speaker's
// thread renders one period (10 ms of frames) per wake-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/music.h"
#include "console/tty/pcm_render.h"

namespace vorskala {
namespace {

constexpr const char* kWinTune = "MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D";

void BM_ParseWinTune(benchmark::State& state) {
    for (auto _ : state) {
        MusicState music;
        benchmark::DoNotOptimize(parseMusic(kWinTune, music));
    }
}
BENCHMARK(BM_ParseWinTune);

void BM_RenderPeriod(benchmark::State& state) {
    const int rate = 48000;
    const std::vector<ScheduledNote> notes = {{{392, 145'833'333, 166'666'667}, 0},
                                              {{392, 145'833'333, 166'666'667}, 166'666'667}};
    std::vector<std::int16_t> out(static_cast<std::size_t>(state.range(0)));
    std::int64_t frame = 0;
    for (auto _ : state) {
        renderSquare(notes, 0, rate, frame, out, 8000);
        benchmark::DoNotOptimize(out.data());
        frame = (frame + state.range(0)) % 16000;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderPeriod)->Arg(480)->Arg(4800);

}  // namespace
}  // namespace vorskala

BENCHMARK_MAIN();
