// Decoding the data of a large picture through each reader: a Flate stream of about 50 MB (a
// photograph-like grey picture of 74 MB, deflated) and a base-85 stream of 10 MB, as a PDF stream
// and through a PostScript filter read as `readstring` reads it, 65,535 bytes at a time.
#include "exchange/pdf/pdf_filters.h"
#include "postscript/postscript_data_stream.h"
#include "support/deflated.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>

namespace {

/// Rows of grey samples: a slope across each row with a little noise, which deflates to about 70%.
std::string Picture(std::size_t size)
{
    std::minstd_rand noise(7);
    std::string samples(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        samples[i] = static_cast<char>(i % 3000 / 12 + noise() % 5);
    return samples;
}

/// Base-85 text of whole groups, in lines of 80 characters.
std::string Base85(const std::string& data)
{
    std::string text;
    for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k)
            value = value << 8 | static_cast<std::uint8_t>(data[i + k]);
        std::array<char, 5> digits {};
        for (std::size_t k = 5; k-- > 0; value /= 85)
            digits[k] = static_cast<char>('!' + value % 85);
        text.append(digits.data(), digits.size());
        if (i % 64 == 60)
            text += '\n';
    }
    return text + "~>";
}

const std::string& Coded(int coding)
{
    static const std::string flate = marlo::test::Deflated(Picture(74u << 20));
    static const std::string base85 = Base85(Picture(8u << 20));
    return coding == 0 ? flate : base85;
}

constexpr std::array<const char*, 2> kFilters {"FlateDecode", "ASCII85Decode"};

void BM_PdfStreamDecode(benchmark::State& state)
{
    const std::string& coded = Coded(static_cast<int>(state.range(0)));
    CZM_PdfFilterStep step;
    step.name = kFilters.at(static_cast<std::size_t>(state.range(0)));
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(coded.data()), coded.size());
    for (auto _ : state) {
        const auto decoded = DecodePdfStream(bytes, std::span(&step, 1), std::size_t {1} << 30);
        if (!decoded)
            state.SkipWithError("the stream did not decode");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(coded.size()));
}
BENCHMARK(BM_PdfStreamDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PostScriptFilterDecode(benchmark::State& state)
{
    const std::string& coded = Coded(static_cast<int>(state.range(0)));
    const char* filter = kFilters.at(static_cast<std::size_t>(state.range(0)));
    constexpr std::size_t kString = 65535;
    for (auto _ : state) {
        state.PauseTiming();  // the copy of the file's bytes is no part of the decoding
        const auto stream = MakeDecodeFilter(filter, MakeStringStream(coded), nullptr, true);
        state.ResumeTiming();
        std::string piece;
        std::size_t decoded = 0;
        do {
            piece.clear();
            stream->ReadInto(kString, piece);
            decoded += piece.size();
        } while (piece.size() == kString);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(coded.size()));
}
BENCHMARK(BM_PostScriptFilterDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
