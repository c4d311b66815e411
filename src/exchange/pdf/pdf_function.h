// CZM_PdfFunction: the functions shadings take their colours from: sampled (type 0, read
// multilinearly), exponential (type 2), stitching (type 3), calculator (type 4), or an array of
// one-output functions, one per colour component. Inputs are clipped to the domain and outputs to
// the range, as the file declares them. PDF objects are read here; a PostScript reader gives the
// same parts, read from its own dictionaries, to the makers below.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace PoDoFo {
class PdfObject;
}  // namespace PoDoFo

class CZM_PdfObjects;

class CZM_PdfFunction {
public:
    /// Sampled functions hold no more than this many values (4 M), and take no more
    /// than this many inputs.
    static constexpr std::size_t kMaxSamples = std::size_t {1} << 22;
    static constexpr std::size_t kMaxInputs = 8;

    /// The function the object defines; null for a kind or a definition that cannot be read.
    static std::unique_ptr<CZM_PdfFunction> Read(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject* object);

    // ---- Functions from their parts. Domain and range are min, max pairs (an empty range
    // leaves the outputs unclipped); each maker answers null for parts that do not make a function.

    /// C0 + t^N (C1 - C0); C0 and C1 are 0 and 1 when empty.
    static std::unique_ptr<CZM_PdfFunction> MakeExponential(std::vector<double> domain,
                                                            std::vector<double> range, std::vector<double> c0,
                                                            std::vector<double> c1, double n);
    /// The parts, one per piece of the domain between the bounds, each piece encoded onto its
    /// part's inputs.
    static std::unique_ptr<CZM_PdfFunction>
    MakeStitching(std::vector<double> domain, std::vector<double> range, std::vector<double> bounds,
                  std::vector<double> encode, std::vector<std::unique_ptr<CZM_PdfFunction>> parts);
    /// A table of `size` samples per input of `bits` bits each, big-endian and packed, outputs of one
    /// grid point together; `encode` defaults to the whole table, `decode` to the range.
    static std::unique_ptr<CZM_PdfFunction> MakeSampled(std::vector<double> domain, std::vector<double> range,
                                                        const std::vector<double>& size, int bits,
                                                        std::vector<double> encode,
                                                        std::vector<double> decode,
                                                        std::span<const std::uint8_t> samples);
    /// One one-output function per colour component.
    static std::unique_ptr<CZM_PdfFunction>
    MakeComponents(std::vector<std::unique_ptr<CZM_PdfFunction>> parts);

    virtual ~CZM_PdfFunction() = default;

    /// The outputs at the inputs; nothing when the function cannot be evaluated there.
    std::optional<std::vector<double>> Evaluate(std::span<const double> inputs) const;
    std::optional<std::vector<double>> Evaluate(double t) const { return Evaluate(std::span(&t, 1)); }

protected:
    /// Inputs already clipped to the domain.
    virtual std::optional<std::vector<double>> Compute(std::span<const double> inputs) const = 0;

    std::vector<double> domain_;  // min, max per input
    std::vector<double> range_;  // min, max per output; empty: unclipped
};
