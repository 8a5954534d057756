// The code editor's model on a megabyte of WGSL: a typed character in the
// middle and at the end, colouring the visible lines of a frame, a megabyte
// paste, and opening a block comment that reaches to the end of the text.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/code_content.hpp"

namespace glintvale::ui {
namespace {

constexpr int k_visible_lines = 40;

std::string megabyte_of_wgsl() {
    const std::string block =
        "@fragment\n"
        "fn fs_main(@location(0) uv: vec2<f32>) -> @location(0) vec4<f32> {\n"
        "    /* distance to the ring */\n"
        "    let d = smoothstep(0.1, 0.2, length(uv - vec2f(0.5)));\n"
        "    return vec4<f32>(d * 0x1Fu, 1.5e-3, 0.0, 1.0); // shade\n"
        "}\n";
    std::string text;
    while (text.size() < (1U << 20U)) text += block;
    return text;
}

void type_character(benchmark::State& state, Motion where) {
    CodeContent content(megabyte_of_wgsl());
    content.perform(MoveCursor{where});
    if (where == Motion::TextStart) {
        content.perform(MovePage{content.line_count() / 2});
        content.perform(MoveCursor{Motion::LineEnd});
    }
    int typed = 0;
    for (auto _ : state) {
        content.perform(TypeText{"x"});
        if (++typed == 1000) {  // keeps the line short
            state.PauseTiming();
            content.perform(Undo{});
            typed = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(content.revision());
}

void BM_TypeCharacterAtTheEnd(benchmark::State& state) {
    type_character(state, Motion::TextEnd);
}
BENCHMARK(BM_TypeCharacterAtTheEnd);

void BM_TypeCharacterInTheMiddle(benchmark::State& state) {
    type_character(state, Motion::TextStart);
}
BENCHMARK(BM_TypeCharacterInTheMiddle);

void BM_VisibleSpans(benchmark::State& state) {
    CodeContent content(megabyte_of_wgsl());
    const int first = content.line_count() / 2;
    for (auto _ : state) {
        std::size_t spans = 0;
        for (int line = first; line < first + k_visible_lines; ++line) {
            spans += content.line_spans(line).size();
        }
        benchmark::DoNotOptimize(spans);
    }
}
BENCHMARK(BM_VisibleSpans);

void BM_PasteAMegabyte(benchmark::State& state) {
    const std::string text = megabyte_of_wgsl();
    for (auto _ : state) {
        CodeContent content;
        content.perform(PasteText{text});
        benchmark::DoNotOptimize(content.line_count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PasteAMegabyte)->Unit(benchmark::kMillisecond);

// Every line's comment depth changes, then changes back.
void BM_OpenAndCloseACommentAtTheStart(benchmark::State& state) {
    CodeContent content(megabyte_of_wgsl());
    for (auto _ : state) {
        content.perform(TypeText{"/*"});
        content.perform(Undo{});
    }
}
BENCHMARK(BM_OpenAndCloseACommentAtTheStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glintvale::ui

BENCHMARK_MAIN();
