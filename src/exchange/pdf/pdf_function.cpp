/*
 * Turns PDF function objects, or parts already read from elsewhere, into evaluators that map input
 * numbers to output numbers. Read starts a fresh budget and walks the object recursively through
 * ReadFunction and ReadParts; sampled, exponential, stitching and array functions end in the same
 * public makers that outside callers use, while calculators are built directly. A maker hands out
 * an object only after its checks, so the Compute overrides index their tables without testing the
 * sizes again. Evaluate clips the inputs, calls the virtual Compute, refuses non-finite results
 * and clips the rest. Stitching and component functions call Evaluate on their parts, so each part
 * also applies its own domain and range.
 */
#include "exchange/pdf/pdf_function.h"

#include "exchange/pdf/pdf_calculator.h"
#include "exchange/pdf/pdf_objects.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

using PoDoFo::PdfObject;

namespace {

/// Functions nesting deeper than this (stitching or arrays of functions) are a loop.
constexpr int kMaxDepth = 8;
/// A file can name one object many times over at every level: the functions one function is
/// made of, nested or side by side, are counted, and so are the samples of their tables.
struct ReadBudget {
    static constexpr int kMaxParts = 256;
    // Counts reads, not distinct objects, so an object named twice costs twice. Depth alone would
    // not bound the work: eight nested levels of arrays, each naming the next one ten times, would
    // ask for 10^8 reads.
    int parts = 0;
    // Running sum over all tables of one Read, held against the same kMaxSamples that limits a
    // single table.
    std::size_t samples = 0;
};

// Gives one number per array entry. An entry that is no finite number becomes 0 instead of being
// dropped, since dropping it would shift every later value and break up the min, max pairs.
std::vector<double> Numbers(const CZM_PdfObjects& pdf, const PdfObject* array)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < pdf.ArraySize(array); ++i) {
        const auto n = pdf.Number(pdf.Item(array, i));
        out.push_back(n && std::isfinite(*n) ? *n : 0.0);
    }
    return out;
}

// Maps x linearly from xMin..xMax onto yMin..yMax without clipping. An interval of no width gives
// yMin, which avoids dividing by zero. The y limits may run backwards: x = 0.25 on 0..1 mapped to
// 1..0 gives 0.75.
double Interpolate(double x, double xMin, double xMax, double yMin, double yMax)
{
    return xMax == xMin ? yMin : yMin + (x - xMin) * (yMax - yMin) / (xMax - xMin);
}

/// A function of the dictionary kinds, which declare their domain and range.
class Declared : public CZM_PdfFunction {
public:
    // The members belong to the base class, so they are assigned in the body; an initialiser list
    // cannot name inherited members.
    Declared(std::vector<double> domain, std::vector<double> range)
    {
        domain_ = std::move(domain);
        range_ = std::move(range);
    }
};

// Uses the first input only and blends each output from c0 to c1 by the power of that input. With
// c0 = {0}, c1 = {1} and n = 2, an input of 0.5 gives 0.25.
class Exponential : public Declared {
public:
    Exponential(std::vector<double> domain, std::vector<double> range, std::vector<double> c0,
                std::vector<double> c1, double n)
        : Declared(std::move(domain), std::move(range))
        , c0_(c0.empty() ? std::vector<double> {0.0} : std::move(c0))
        , c1_(c1.empty() ? std::vector<double> {1.0} : std::move(c1))
        , n_(n)
    { }
    // Runs after the defaults are filled in: an absent c0 counts as one value, so it pairs with a
    // c1 of one entry but not with one of three. Compute relies on the equal lengths when it
    // indexes both.
    bool IsSound() const { return c0_.size() == c1_.size() && std::isfinite(n_); }

protected:
    std::optional<std::vector<double>> Compute(std::span<const double> in) const override
    {
        const double t = in.empty() ? 0.0 : in[0];
        // Fractional powers of negative values and negative powers of zero have no value.
        if ((t < 0.0 && n_ != std::floor(n_)) || (t == 0.0 && n_ < 0.0))
            return std::nullopt;
        // One power serves all outputs. It may still overflow to infinity, which Evaluate turns
        // into no result.
        const double x = std::pow(t, n_);
        std::vector<double> out(c0_.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = c0_[i] + x * (c1_[i] - c0_[i]);
        return out;
    }

private:
    std::vector<double> c0_;
    std::vector<double> c1_;
    double n_ = 1.0;
};

// Picks the part whose piece of the domain holds the input, rescales the input to that part's own
// interval and lets the part compute the outputs. It owns its parts.
class Stitching : public Declared {
public:
    Stitching(std::vector<double> domain, std::vector<double> range, std::vector<double> bounds,
              std::vector<double> encode, std::vector<std::unique_ptr<CZM_PdfFunction>> parts)
        : Declared(std::move(domain), std::move(range))
        , bounds_(std::move(bounds))
        , encode_(std::move(encode))
        , parts_(std::move(parts))
    { }
    // Compute depends on all of this: k parts need k - 1 bounds between them, two encode numbers
    // each, and exactly one input pair for the outer limits. Surplus encode numbers are ignored.
    bool IsSound() const
    {
        const std::size_t k = parts_.size();
        return k > 0 && bounds_.size() + 1 == k && encode_.size() >= 2 * k && domain_.size() == 2
            && std::none_of(parts_.begin(), parts_.end(), [](const auto& part) { return part == nullptr; });
    }

protected:
    std::optional<std::vector<double>> Compute(std::span<const double> in) const override
    {
        const double t = in.empty() ? domain_[0] : in[0];
        std::size_t i = 0;
        // An input equal to a bound belongs to the piece after it. The index ends at
        // bounds_.size() at most, which is the last part.
        while (i < bounds_.size() && t >= bounds_[i])
            ++i;
        // The first and last pieces take their outer limits from the domain. With domain 0..1,
        // bounds {0.5} and encode {0, 1, 1, 0}, an input of 0.75 falls in piece 1, between 0.5 and
        // 1, and reaches that part as 0.5.
        const double low = i == 0 ? domain_[0] : bounds_[i - 1];
        const double high = i == bounds_.size() ? domain_[1] : bounds_[i];
        return parts_[i]->Evaluate(Interpolate(t, low, high, encode_[2 * i], encode_[2 * i + 1]));
    }

private:
    std::vector<double> bounds_;
    std::vector<double> encode_;
    std::vector<std::unique_ptr<CZM_PdfFunction>> parts_;
};

/// How many samples a table of this size holds for `outputs` outputs; nothing past kMaxSamples
/// or for a size that is not whole and positive.
std::optional<std::size_t> SampleCount(const std::vector<double>& size, std::size_t outputs)
{
    // Starts from the outputs, so the limit covers stored values and not just grid points: a 16 by
    // 16 grid with 3 outputs counts 768.
    std::size_t count = outputs;
    for (const double s : size) {
        // Written as a negated range test so that NaN fails too. The range must hold before the
        // cast to an integer below.
        if (!(s >= 1 && s <= static_cast<double>(CZM_PdfFunction::kMaxSamples)) || s != std::floor(s))
            return std::nullopt;
        count *= static_cast<std::size_t>(s);
        // Checked after every factor, so the product is stopped before it can grow through many
        // inputs and wrap round.
        if (count > CZM_PdfFunction::kMaxSamples)
            return std::nullopt;
    }
    return count;
}

bool IsSampleWidth(int bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 12 || bits == 16 || bits == 24
        || bits == 32;
}

/// A table of samples on a grid over the domain, read between its points multilinearly (cubic
/// tables too: their curves differ from straight lines by less than one sample's step).
class Sampled : public Declared {
public:
    using Declared::Declared;
    // Checks and unpacks the table; Compute may run only after this has returned true. MakeSampled
    // drops the object otherwise.
    bool Take(const std::vector<double>& size, int bits, std::vector<double> encode,
              std::vector<double> decode, std::span<const std::uint8_t> bytes)
    {
        const std::size_t m = domain_.size() / 2;
        const std::size_t n = range_.size() / 2;
        const auto count = SampleCount(size, n);
        // The order matters: the width is checked before it is cast, and count before it is read.
        // Data longer than needed is accepted, shorter data is not: 768 samples of 12 bits need
        // 1152 bytes.
        if (m == 0 || n == 0 || size.size() != m || !IsSampleWidth(bits) || !count
            || bytes.size() * 8 < *count * static_cast<std::size_t>(bits))
            return false;
        bits_ = bits;
        for (const double s : size)
            size_.push_back(static_cast<std::size_t>(s));
        encode_ = std::move(encode);
        // An encode array of the wrong length is replaced as a whole, so that the domain spans the
        // grid from its first to its last point: a size of 256 gives 0..255.
        if (encode_.size() != 2 * m) {
            encode_.clear();
            for (const std::size_t s : size_)
                encode_.insert(encode_.end(), {0.0, static_cast<double>(s - 1)});
        }
        decode_ = std::move(decode);
        if (decode_.size() != 2 * n)
            decode_ = range_;
        // Computed as a double because 32-bit samples have a maximum of 4294967295, which a
        // shifted int cannot hold. Dividing by it puts samples of every width on 0..1, so Compute
        // needs no knowledge of the width.
        const double top = std::ldexp(1.0, bits_) - 1.0;
        samples_.resize(*count);
        for (std::size_t i = 0; i < *count; ++i)
            samples_[i] = static_cast<float>(Sample(bytes, i) / top);
        return true;
    }

protected:
    std::optional<std::vector<double>> Compute(std::span<const double> in) const override
    {
        const std::size_t m = size_.size();
        const std::size_t n = range_.size() / 2;
        if (in.size() < m)
            return std::nullopt;
        std::vector<std::size_t> base(m);
        std::vector<double> share(m);
        for (std::size_t j = 0; j < m; ++j) {
            // Encode may point outside the table, so the grid position is clipped to it. On the
            // last grid point the share is 0, and the upper neighbour, which does not exist, gets
            // no weight.
            const double e = std::clamp(
                Interpolate(in[j], domain_[2 * j], domain_[2 * j + 1], encode_[2 * j], encode_[2 * j + 1]),
                0.0, static_cast<double>(size_[j] - 1));
            base[j] = std::min(static_cast<std::size_t>(e), size_[j] - 1);
            share[j] = e - static_cast<double>(base[j]);
        }
        std::vector<double> out(n, 0.0);
        // Each corner of the grid cell weighs by its nearness along every input.
        for (std::size_t corner = 0; corner < (std::size_t {1} << m); ++corner) {
            double weight = 1.0;
            std::size_t index = 0;
            std::size_t stride = 1;
            for (std::size_t j = 0; j < m; ++j) {
                const bool up = (corner >> j & 1) != 0;
                const std::size_t at = std::min(base[j] + (up ? 1 : 0), size_[j] - 1);
                weight *= up ? share[j] : 1.0 - share[j];
                // The first input varies fastest in the table. On a 4 by 3 grid, point (1, 2) has
                // index 1 + 2 * 4 = 9, and with 3 outputs its values start at sample 27.
                index += at * stride;
                stride *= size_[j];
            }
            // Skipping corners without weight saves the reads; on a grid point only one corner is
            // left.
            if (weight == 0.0)
                continue;
            for (std::size_t k = 0; k < n; ++k)
                out[k] += weight * samples_[index * n + k];
        }
        // The corner weights add up to 1, so out is still on 0..1 here and can be stretched onto
        // the decode pair. A pair of 1, 0 inverts the output.
        for (std::size_t k = 0; k < n; ++k)
            out[k] = decode_[2 * k] + out[k] * (decode_[2 * k + 1] - decode_[2 * k]);
        return out;
    }

private:
    /// The i-th sample of the packed, big-endian bit stream.
    std::uint32_t Sample(std::span<const std::uint8_t> bytes, std::size_t i) const
    {
        const std::size_t bit = i * static_cast<std::size_t>(bits_);
        std::uint32_t v = 0;
        // Whole-byte widths can be read byte by byte, as their samples start on byte limits. Other
        // widths go bit by bit, highest first: at 12 bits the bytes AB CD EF hold the samples ABC
        // and DEF, the second starting in the middle of CD.
        if (bits_ % 8 == 0) {
            for (int b = 0; b < bits_ / 8; ++b)
                v = v << 8 | bytes[bit / 8 + static_cast<std::size_t>(b)];
            return v;
        }
        for (int b = 0; b < bits_; ++b) {
            const std::size_t at = bit + static_cast<std::size_t>(b);
            v = v << 1 | (bytes[at / 8] >> (7 - at % 8) & 1);
        }
        return v;
    }

    int bits_ = 8;
    std::vector<std::size_t> size_;
    std::vector<double> encode_;
    std::vector<double> decode_;
    std::vector<float> samples_;  // 0..1, outputs of a grid point together; a float holds 16 bits and more
};

// Runs a parsed program from the object's stream. Read must have succeeded before Compute is
// called, as Compute uses program_ without testing it.
class Calculator : public Declared {
public:
    using Declared::Declared;
    bool Read(const CZM_PdfObjects& pdf, const PdfObject* object)
    {
        // A calculator needs a range although other kinds may go without: the number of range
        // pairs tells Run how many outputs to expect.
        if (domain_.empty() || range_.empty())
            return false;
        const auto text = pdf.StreamData(object, CZM_PdfCalculator::kMaxTokens * 16);
        if (!text || text->jpeg)
            return false;
        program_ = CZM_PdfCalculator::Parse(
            std::string_view(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size()));
        return program_.has_value();
    }

protected:
    std::optional<std::vector<double>> Compute(std::span<const double> in) const override
    {
        return program_->Run(in, range_.size() / 2);
    }

private:
    std::optional<CZM_PdfCalculator> program_;
};

/// One one-output function per colour component.
class Components : public CZM_PdfFunction {
public:
    explicit Components(std::vector<std::unique_ptr<CZM_PdfFunction>> parts)
        : parts_(std::move(parts))
    { }
    // An empty list is how ReadParts reports a failure, so refusing it here also refuses an array
    // with one unreadable part.
    bool IsSound() const
    {
        return !parts_.empty()
            && std::none_of(parts_.begin(), parts_.end(), [](const auto& part) { return part == nullptr; });
    }

protected:
    std::optional<std::vector<double>> Compute(std::span<const double> in) const override
    {
        std::vector<double> out;
        for (const auto& part : parts_) {
            // This class leaves its own domain and range empty, so inputs arrive as given and each
            // part clips them for itself. One part without a value makes the whole colour fail.
            const auto value = part->Evaluate(in);
            if (!value || value->empty())
                return std::nullopt;
            out.push_back(value->front());
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<CZM_PdfFunction>> parts_;
};

// Evaluate hands these pairs to std::clamp, whose behaviour is undefined when the minimum lies
// above the maximum. Equal limits are fine.
bool SoundPairs(const std::vector<double>& pairs)
{
    if (pairs.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        if (pairs[i] > pairs[i + 1])
            return false;
    }
    return true;
}

/// A domain and range every kind of dictionary function can take.
bool SoundDeclaration(const std::vector<double>& domain, const std::vector<double>& range)
{
    // An empty range passes and means unclipped outputs; a domain needs one to eight pairs.
    return domain.size() >= 2 && domain.size() <= 2 * CZM_PdfFunction::kMaxInputs && SoundPairs(domain)
        && SoundPairs(range);
}

template <class Function> std::unique_ptr<CZM_PdfFunction> IfSound(std::unique_ptr<Function> function)
{
    if (!function->IsSound())
        return nullptr;
    return function;
}

// Declared ahead because ReadParts and ReadFunction call each other.
std::unique_ptr<CZM_PdfFunction> ReadFunction(const CZM_PdfObjects& pdf, const PdfObject* object, int depth,
                                              ReadBudget& budget);

// All or nothing: one bad part empties the result, since a shorter list would no longer line up
// with the bounds or colour components.
std::vector<std::unique_ptr<CZM_PdfFunction>> ReadParts(const CZM_PdfObjects& pdf, const PdfObject* array,
                                                        int depth, ReadBudget& budget)
{
    std::vector<std::unique_ptr<CZM_PdfFunction>> parts;
    for (std::size_t i = 0; i < pdf.ArraySize(array); ++i) {
        auto part = ReadFunction(pdf, pdf.Item(array, i), depth + 1, budget);
        if (!part)
            return {};
        parts.push_back(std::move(part));
    }
    return parts;
}

std::unique_ptr<CZM_PdfFunction> ReadSampled(const CZM_PdfObjects& pdf, const PdfObject* object,
                                             std::vector<double> domain, std::vector<double> range,
                                             ReadBudget& budget)
{
    const std::vector<double> size = Numbers(pdf, pdf.Key(object, "Size"));
    const int bits = static_cast<int>(pdf.NumberOr(pdf.Key(object, "BitsPerSample"), 0));
    const auto count = SampleCount(size, range.size() / 2);
    // The sum is charged before the stream is unpacked, so many references to one large table are
    // stopped before their data is read again.
    if (!count || !IsSampleWidth(bits) || (budget.samples += *count) > CZM_PdfFunction::kMaxSamples)
        return nullptr;
    const auto data = pdf.StreamData(object, (*count * static_cast<std::size_t>(bits) + 7) / 8 + 4096);
    if (!data || data->jpeg)
        return nullptr;
    return CZM_PdfFunction::MakeSampled(std::move(domain), std::move(range), size, bits,
                                        Numbers(pdf, pdf.Key(object, "Encode")),
                                        Numbers(pdf, pdf.Key(object, "Decode")), data->bytes);
}

std::unique_ptr<CZM_PdfFunction> ReadFunction(const CZM_PdfObjects& pdf, const PdfObject* object, int depth,
                                              ReadBudget& budget)
{
    object = pdf.Resolve(object);
    // The depth test ends objects that contain themselves, the count ends wide repetition. Both
    // share one failure, and ReadParts passes it upwards, so exceeding either limit fails the
    // whole function.
    if (object == nullptr || depth > kMaxDepth || ++budget.parts > ReadBudget::kMaxParts)
        return nullptr;
    if (pdf.IsArray(object))
        return CZM_PdfFunction::MakeComponents(ReadParts(pdf, object, depth, budget));
    std::vector<double> domain = Numbers(pdf, pdf.Key(object, "Domain"));
    std::vector<double> range = Numbers(pdf, pdf.Key(object, "Range"));
    if (!SoundDeclaration(domain, range))
        return nullptr;
    // The fallback of -1 matches no case and ends in the default.
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(object, "FunctionType"), -1));
    switch (type) {
    case 0:
        return ReadSampled(pdf, object, std::move(domain), std::move(range), budget);
    case 2:
        return CZM_PdfFunction::MakeExponential(
            std::move(domain), std::move(range), Numbers(pdf, pdf.Key(object, "C0")),
            Numbers(pdf, pdf.Key(object, "C1")), pdf.NumberOr(pdf.Key(object, "N"), 1.0));
    case 3: {
        auto pieces = ReadParts(pdf, pdf.Key(object, "Functions"), depth, budget);
        if (pieces.empty())
            return nullptr;
        return CZM_PdfFunction::MakeStitching(std::move(domain), std::move(range),
                                              Numbers(pdf, pdf.Key(object, "Bounds")),
                                              Numbers(pdf, pdf.Key(object, "Encode")), std::move(pieces));
    }
    case 4: {
        auto function = std::make_unique<Calculator>(domain, range);
        // The condition is evaluated first, so the function is moved out only once its program has
        // been parsed.
        return function->Read(pdf, object) ? std::move(function) : nullptr;
    }
    default:
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<CZM_PdfFunction> CZM_PdfFunction::MakeExponential(std::vector<double> domain,
                                                                  std::vector<double> range,
                                                                  std::vector<double> c0,
                                                                  std::vector<double> c1, double n)
{
    if (!SoundDeclaration(domain, range))
        return nullptr;
    return IfSound(
        std::make_unique<Exponential>(std::move(domain), std::move(range), std::move(c0), std::move(c1), n));
}

std::unique_ptr<CZM_PdfFunction>
CZM_PdfFunction::MakeStitching(std::vector<double> domain, std::vector<double> range,
                               std::vector<double> bounds, std::vector<double> encode,
                               std::vector<std::unique_ptr<CZM_PdfFunction>> parts)
{
    if (!SoundDeclaration(domain, range))
        return nullptr;
    return IfSound(std::make_unique<Stitching>(std::move(domain), std::move(range), std::move(bounds),
                                               std::move(encode), std::move(parts)));
}

std::unique_ptr<CZM_PdfFunction>
CZM_PdfFunction::MakeSampled(std::vector<double> domain, std::vector<double> range,
                             const std::vector<double>& size, int bits, std::vector<double> encode,
                             std::vector<double> decode, std::span<const std::uint8_t> samples)
{
    // Must come before the object is built, as Take divides the pairs into inputs and outputs and
    // sizes its tables by them.
    if (!SoundDeclaration(domain, range))
        return nullptr;
    auto function = std::make_unique<Sampled>(std::move(domain), std::move(range));
    if (!function->Take(size, bits, std::move(encode), std::move(decode), samples))
        return nullptr;
    return function;
}

std::unique_ptr<CZM_PdfFunction>
CZM_PdfFunction::MakeComponents(std::vector<std::unique_ptr<CZM_PdfFunction>> parts)
{
    return IfSound(std::make_unique<Components>(std::move(parts)));
}

std::unique_ptr<CZM_PdfFunction> CZM_PdfFunction::Read(const CZM_PdfObjects& pdf, const PdfObject* object)
{
    try {
        // Lives for one call, so the limits apply to each top-level function and not to the
        // document.
        ReadBudget budget;
        return ReadFunction(pdf, object, 0, budget);
    } catch (const PoDoFo::PdfError&) {
        return nullptr;  // a damaged function object: its shading keeps a plain colour
    }
}

std::optional<std::vector<double>> CZM_PdfFunction::Evaluate(std::span<const double> inputs) const
{
    std::vector<double> clipped(inputs.begin(), inputs.end());
    // Inputs beyond the declared pairs pass unchanged. A non-finite input counts as 0 and is then
    // clipped: on a domain of 0.2..1 NaN becomes 0.2, and 1.3 becomes 1.
    for (std::size_t j = 0; j < clipped.size() && 2 * j + 1 < domain_.size(); ++j)
        clipped[j]
            = std::clamp(std::isfinite(clipped[j]) ? clipped[j] : 0.0, domain_[2 * j], domain_[2 * j + 1]);
    auto out = Compute(clipped);
    if (!out)
        return std::nullopt;
    for (std::size_t k = 0; k < out->size(); ++k) {
        // Tested before clipping, since the clamp would turn infinity into an ordinary looking
        // range limit and hide the failure.
        if (!std::isfinite((*out)[k]))
            return std::nullopt;
        if (2 * k + 1 < range_.size())
            (*out)[k] = std::clamp((*out)[k], range_[2 * k], range_[2 * k + 1]);
    }
    return out;
}
