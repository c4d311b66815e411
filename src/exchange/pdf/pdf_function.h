// CZM_PdfFunction: the functions PDF shadings take their colours from: sampled (type 0, read
// multilinearly), exponential (type 2), stitching (type 3), calculator (type 4), or an array of
// one-output functions, one per colour component. Inputs are clipped to the domain and outputs to
// the range, as the file declares them.
#pragma once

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
