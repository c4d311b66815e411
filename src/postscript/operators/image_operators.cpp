// The picture operators: `image` (operand form, and dictionaries of ImageType 1, 3 and 4),
// `colorimage` and `imagemask`. Their samples are read from the data sources (strings reused
// until the picture has its samples, procedures called until then, the current file and the
// filters over it), turned into RGBA through the colour space and handed to the painter as a
// picture that the image matrix and the current matrix place. A stencil mask paints the current
// colour where its samples say and leaves the rest clear; a painter that takes masks as outlines
// (the glyphs of a Type 3 font) is given the outline of the painted samples instead, filled, and
// so is every painter for a mask whose every sample paints (a rule). Masks with more samples
// than kMaxTracedMaskSamples stay pictures.
//
// Data that ends early ends the picture: what was not read stays clear. A picture larger than
// the program's picture limit is refused, its data read and passed over, so the run goes on
// after it.
#include "exchange/mask_outline.h"
#include "postscript/operators/color_conversion.h"
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_data_stream.h"
#include "postscript/postscript_dict.h"

#include "foundation/images/image.h"
#include "foundation/images/image_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using namespace ps_operands;

namespace {

/// Steps a data procedure may take per byte it reads from the file: some writers call one per
/// run of a colour, a few bytes of hexadecimal digits.
constexpr std::uint64_t kStepsPerDataByte = 64;
/// What one picture operator was asked to paint.
struct ImageSpec {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 8;
    int components = 1;
    std::vector<double> decode;  // low, high per component
    CZM_PostscriptVM_Matrix imageMatrix;  // user space to the picture's sample space
    std::vector<CZM_PsRef> sources;  // one, or one per component
    CZM_PsRef space;  // null: the device space of the component count
    bool mask = false;
    bool interpolate = false;
    std::vector<int> maskColor;  // ImageType 4: raw values, or ranges, that are not painted
    // The state the operator was called in, which the data procedures may change as they run.
    CZM_PostscriptVM_Matrix ctm;
    CZM_PsRgb ink;
};

bool IsSampleDepth(int bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 12 || bits == 16;
}

/// The image matrix operand: an array of six numbers.
bool ReadMatrix(CZM_PostscriptVM& vm, const CZM_PsRef& object, CZM_PostscriptVM_Matrix& out)
{
    const auto* array = AsPsArray(object);
    if (array == nullptr)
        return TypeError(vm);
    if (array->Size() < 6)
        return vm.Fail(CZM_PsError::RangeCheck);
    out.FromArray(*array);
    return true;
}

/// The decode array a picture has when it gives none: each component's full range, an index's
/// values as they stand; for a mask, samples of 0 paint.
void SetDefaultDecode(ImageSpec& spec)
{
    const bool indexed = spec.space && PsColorSpaceFamily(spec.space) == "Indexed";
    const double high = indexed ? std::ldexp(1.0, spec.bits) - 1.0 : 1.0;
    spec.decode.clear();
    for (int c = 0; c < spec.components; ++c) {
        spec.decode.push_back(0.0);
        spec.decode.push_back(high);
    }
}

CZM_PsRef CurrentSpace(CZM_PostscriptVM& vm)
{
    const auto& array = vm.GState().ColorArray();
    return array && array->Size() > 0 ? CZM_PsRef(array) : MakePsName("DeviceGray");
}

/// The dictionary form of `image` and `imagemask`; with `ownSource` false, one without a
/// DataSource, whose samples come in another dictionary's data.
bool FromDictionary(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& dict, bool mask,
                    ImageSpec& spec, bool ownSource = true)
{
    auto number = [&](std::string_view key, double fallback) {
        const CZM_PsRef* value = dict.Lookup(key);
        return value != nullptr && (*value)->IsNumber() ? (*value)->GetReal() : fallback;
    };
    const int type = static_cast<int>(number("ImageType", 1));
    if (type != 1 && type != 4)
        return vm.Fail(CZM_PsError::RangeCheck);
    spec.mask = mask;
    spec.width = static_cast<std::int64_t>(number("Width", 0));
    spec.height = static_cast<std::int64_t>(number("Height", 0));
    spec.bits = mask ? 1 : static_cast<int>(number("BitsPerComponent", 8));
    if (!mask) {
        spec.space = CurrentSpace(vm);
        spec.components = PsComponentCount(spec.space);
    }
    const CZM_PsRef* matrix = dict.Lookup("ImageMatrix");
    const CZM_PsRef* source = dict.Lookup("DataSource");
    if (matrix == nullptr || (source == nullptr && ownSource))
        return vm.Fail(CZM_PsError::UndefinedResult);
    if (!ReadMatrix(vm, *matrix, spec.imageMatrix))
        return false;
    const CZM_PsRef* multiple = dict.Lookup("MultipleDataSources");
    const auto* sources = ownSource ? AsPsArray(*source) : nullptr;
    if (multiple != nullptr && (*multiple)->GetInt() != 0 && sources != nullptr
        && !(*source)->IsProcedure()) {
        for (std::size_t i = 0; i < sources->Size(); ++i)
            spec.sources.push_back(sources->At(i));
        if (spec.sources.size() < static_cast<std::size_t>(spec.components))
            return vm.Fail(CZM_PsError::RangeCheck);
        spec.sources.resize(static_cast<std::size_t>(spec.components));
    } else if (ownSource) {
        spec.sources.push_back(*source);
    }
    SetDefaultDecode(spec);
    if (const CZM_PsRef* decode = dict.Lookup("Decode"); decode != nullptr && AsPsArray(*decode) != nullptr) {
        const auto& values = *AsPsArray(*decode);
        for (std::size_t i = 0; i < spec.decode.size() && i < values.Size(); ++i)
            spec.decode[i] = values.At(i)->GetReal();
    }
    if (const CZM_PsRef* interpolate = dict.Lookup("Interpolate"))
        spec.interpolate = (*interpolate)->GetInt() != 0;
    if (const CZM_PsRef* key = dict.Lookup("MaskColor");
        type == 4 && key != nullptr && AsPsArray(*key) != nullptr) {
        const auto& values = *AsPsArray(*key);
        for (std::size_t i = 0; i < values.Size(); ++i)
            spec.maskColor.push_back(values.At(i)->GetInt());
    }
    return true;
}

/// One data source as the picture reads it.
class SampleSource {
public:
    SampleSource(CZM_PostscriptVM& vm, CZM_PsRef source)
        : vm_(vm)
        , source_(std::move(source))
    {
        if (source_->Is(CZM_PsKind::File)) {
            const auto& file = static_cast<const CZM_PostscriptVM_Object_File&>(*source_);
            stream_ = file.Stream().get();
            current_ = !stream_ && file.Source() == CZM_PsFileSource::CurrentFile;
        } else if (source_->IsProcedure()) {
            called_ = MakeProcedureStream(vm, source_);
            stream_ = called_.get();
        }
    }

    /// Appends up to `want` bytes: what a file holds, a string source's whole string, or a
    /// procedure's string from one call; false at the end of the data, or when a procedure
    /// failed (`Failed` then true).
    bool Next(std::size_t want, std::string& out)
    {
        if (current_) {
            const std::string_view bytes = vm_.Scanner().ReadBytes(want);
            out.append(bytes);
            return !bytes.empty();
        }
        if (called_) {
            const std::string_view piece = called_->Peek();
            out.append(piece.substr(0, want));  // what a call gives past the picture is dropped
            called_->Skip(piece.size());
            return !piece.empty();
        }
        if (stream_ != nullptr) {
            const std::size_t before = out.size();
            stream_->ReadInto(want, out);
            return out.size() > before;
        }
        if (!source_->Is(CZM_PsKind::String))
            return false;
        const std::string bytes = source_->ToText();
        out += bytes;
        return !bytes.empty();
    }
    bool Failed() const { return stream_ != nullptr && stream_->Failed(); }
    /// At the end of the picture's data, lets a filter see its end mark right after it.
    void LookAhead()
    {
        if (stream_ != nullptr && !called_)
            (void)stream_->Peek();
    }

private:
    CZM_PostscriptVM& vm_;
    CZM_PsRef source_;
    std::shared_ptr<CZM_PsDataStream> called_;  // a procedure's strings
    CZM_PsDataStream* stream_ = nullptr;
    bool current_ = false;
};

/// The picture's bytes, one plane per source; false when a procedure failed. Past the picture
/// limit (`keep` false) the bytes are read and dropped.
bool ReadPlanes(CZM_PostscriptVM& vm, std::vector<SampleSource>& sources,
                const std::vector<std::size_t>& need, bool keep, std::vector<std::string>& planes)
{
    planes.assign(sources.size(), std::string());
    std::vector<std::size_t> got(sources.size(), 0);
    // Each source gives a piece in turn, as procedures that read one file must be called.
    for (bool more = true; more;) {
        more = false;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (got[i] >= need[i])
                continue;
            std::string& plane = planes[i];
            const std::size_t before = plane.size();
            const std::size_t position = vm.Scanner().Position();
            const bool read = sources[i].Next(need[i] - got[i], plane);
            vm.AllowSteps(kStepsPerDataByte
                          * (vm.Scanner().Position() - std::min(position, vm.Scanner().Position())));
            if (sources[i].Failed())
                return false;
            plane.resize(std::min(plane.size(), before + (need[i] - got[i])));
            got[i] += plane.size() - before;
            if (!vm.Spend(plane.size() - before))
                return false;
            if (!keep)
                plane.clear();
            if (!read)
                return true;  // the data ended: so does the picture
            more = more || got[i] < need[i];
        }
    }
    for (SampleSource& source : sources)
        source.LookAhead();
    return true;
}

/// The sample of `bits` bits at the bit offset, or -1 past the data.
int SampleAt(std::string_view plane, std::size_t bit, int bits)
{
    const std::size_t at = bit / 8;
    const std::size_t last = (bit + static_cast<std::size_t>(bits) - 1) / 8;
    if (last >= plane.size())
        return -1;
    const auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<std::uint8_t>(plane[i])); };
    switch (bits) {
    case 8:
        return byte(at);
    case 16:
        return byte(at) << 8 | byte(at + 1);
    case 12:
        return bit % 8 == 0 ? byte(at) << 4 | byte(at + 1) >> 4 : (byte(at) & 0x0F) << 8 | byte(at + 1);
    default:
        return byte(at) >> (8 - bits - static_cast<int>(bit % 8)) & ((1 << bits) - 1);
    }
}

/// Turns raw samples into packed 0xAABBGGRR pixels through the decode array and the colour space;
/// colours that take the file's procedures are worked out once per sample value.
class ColorMapper {
public:
    ColorMapper(CZM_PostscriptVM& vm, const ImageSpec& spec)
        : vm_(vm)
        , spec_(spec)
        , maxValue_(std::ldexp(1.0, spec.bits) - 1.0)
    {
        const std::string family = spec.space ? PsColorSpaceFamily(spec.space) : std::string();
        converted_
            = family == "Separation" || family == "DeviceN" || family == "Indexed" || family == "ICCBased";
    }

    std::uint32_t Map(const int* raw)
    {
        if (!converted_)
            return Direct(raw);
        // The raw samples side by side are the key, where they fit in one.
        const bool cacheable = spec_.bits * spec_.components <= 64;
        std::uint64_t key = 0;
        for (int c = 0; c < spec_.components && cacheable; ++c)
            key = key << spec_.bits | static_cast<std::uint64_t>(raw[c]);
        if (const auto found = cacheable ? cache_.find(key) : cache_.end(); found != cache_.end())
            return found->second;
        std::vector<double> components(static_cast<std::size_t>(spec_.components));
        for (int c = 0; c < spec_.components; ++c)
            components[static_cast<std::size_t>(c)] = Decoded(c, raw[c]);
        const auto rgb = PsColorIn(vm_, spec_.space, components);
        const std::uint32_t packed = Pack(rgb.value_or(CZM_PsRgb {}));
        if (cacheable && cache_.size() < kMaxCached)
            cache_.emplace(key, packed);
        return packed;
    }

    static std::uint32_t Pack(const CZM_PsRgb& rgb)
    {
        const auto byte = [](double v) {
            return static_cast<std::uint32_t>(
                std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255.0));
        };
        return 0xFF000000u | byte(rgb.b) << 16 | byte(rgb.g) << 8 | byte(rgb.r);
    }

private:
    static constexpr std::size_t kMaxCached = 1 << 16;

    double Decoded(int c, int raw) const
    {
        const double low = spec_.decode[static_cast<std::size_t>(2 * c)];
        const double high = spec_.decode[static_cast<std::size_t>(2 * c + 1)];
        return low + raw * (high - low) / maxValue_;
    }
    std::uint32_t Direct(const int* raw) const
    {
        double v[4] = {0, 0, 0, 0};
        for (int c = 0; c < spec_.components && c < 4; ++c)
            v[c] = Decoded(c, raw[c]);
        switch (spec_.components) {
        case 3:
            return Pack({v[0], v[1], v[2]});
        case 4:
            return Pack(CmykToRgb(v[0], v[1], v[2], v[3]));
        default:
            return Pack({v[0], v[0], v[0]});
        }
    }

    CZM_PostscriptVM& vm_;
    const ImageSpec& spec_;
    double maxValue_;
    bool converted_ = false;
    std::unordered_map<std::uint64_t, std::uint32_t> cache_;
};

/// True when the raw samples lie in the colour key (ImageType 4): values, or low-high ranges.
bool Keyed(const ImageSpec& spec, const int* raw)
{
    const auto n = static_cast<std::size_t>(spec.components);
    const bool ranges = spec.maskColor.size() >= 2 * n;
    if (!ranges && spec.maskColor.size() < n)
        return false;
    for (std::size_t c = 0; c < n; ++c) {
        const bool in = ranges ? raw[c] >= spec.maskColor[2 * c] && raw[c] <= spec.maskColor[2 * c + 1]
                               : raw[c] == spec.maskColor[c];
        if (!in)
            return false;
    }
    return true;
}

/// The pixels of the picture; what the data did not reach stays clear.
bool BuildPicture(CZM_PostscriptVM& vm, const ImageSpec& spec, const std::vector<std::string>& planes,
                  std::size_t rowBytes, CZM_Image& picture)
{
    const int width = static_cast<int>(spec.width);
    const int height = static_cast<int>(spec.height);
    if (!picture.Create(width, height, 32))
        return false;
    picture.SetHasAlpha(true);
    std::span<std::uint8_t> pixels = picture.GetPixels();
    ColorMapper mapper(vm, spec);
    const std::uint32_t inkPixel = ColorMapper::Pack(spec.ink);
    // A mask paints where its samples decode to 0: samples of 0 under [0 1], of 1 under [1 0].
    const int painting = spec.decode.size() >= 2 && spec.decode[0] > spec.decode[1] ? 1 : 0;
    const bool interleaved = planes.size() == 1;
    std::vector<int> raw(static_cast<std::size_t>(spec.components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool present = true;
            for (int c = 0; c < spec.components && present; ++c) {
                const std::size_t index = interleaved ? static_cast<std::size_t>(x) * spec.components + c
                                                      : static_cast<std::size_t>(x);
                const std::string& plane = planes[interleaved ? 0 : static_cast<std::size_t>(c)];
                const std::size_t bit = static_cast<std::size_t>(y) * rowBytes * 8 + index * spec.bits;
                raw[static_cast<std::size_t>(c)] = SampleAt(plane, bit, spec.bits);
                present = raw[static_cast<std::size_t>(c)] >= 0;
            }
            if (!present)
                return true;  // the data ended here
            std::uint32_t pixel = 0;
            if (spec.mask)
                pixel = raw[0] == painting ? inkPixel : 0u;
            else if (!spec.maskColor.empty() && Keyed(spec, raw.data()))
                pixel = 0u;
            else
                pixel = mapper.Map(raw.data());
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = static_cast<std::uint8_t>(pixel);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel >> 16);
            out[3] = static_cast<std::uint8_t>(pixel >> 24);
        }
    }
    return true;
}

/// The outline of a mask's painted pixels in device space (see MaskOutlineLoops).
CZM_PostscriptVM_Path MaskOutline(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement)
{
    CZM_PostscriptVM_Path path;
    for (const std::vector<CZM_PointD>& loop : MaskOutlineLoops(picture)) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            double x = loop[i].x;
            double y = loop[i].y;
            placement.TransformPoint(x, y);
            if (i == 0)
                path.StartSubPath(x, y);
            else
                path.AddLine(x, y);
        }
        path.CloseSubPath();
    }
    return path;
}

/// Reads the picture's data into its pixels; false when a data procedure failed. A refused
/// picture, or one of no area, is read and passed over and leaves `picture` without data.
bool ReadPicture(CZM_PostscriptVM& vm, ImageSpec& spec, CZM_Image& picture)
{
    if (spec.width <= 0 || spec.height <= 0 || !IsSampleDepth(spec.bits) || spec.components < 1)
        return vm.Fail(CZM_PsError::RangeCheck);
    spec.ctm = vm.GState().ctm;
    spec.ink = vm.GState().currentColor;
    std::vector<SampleSource> sources;
    for (const CZM_PsRef& source : spec.sources)
        sources.emplace_back(vm, source);
    const bool interleaved = sources.size() == 1;
    const auto samplesPerRow = static_cast<std::size_t>(spec.width) * (interleaved ? spec.components : 1);
    const std::size_t rowBytes = (samplesPerRow * static_cast<std::size_t>(spec.bits) + 7) / 8;
    const bool fits = marlo::images::ImageByteCount(spec.width, spec.height, 4).has_value();
    // A refused picture's data is passed over as far as its sizes say, or as far as it goes.
    const double total = static_cast<double>(rowBytes) * static_cast<double>(spec.height);
    const std::size_t need = total < 0x1p62 ? static_cast<std::size_t>(total) : SIZE_MAX;
    std::vector<std::string> planes;
    if (!ReadPlanes(vm, sources, std::vector<std::size_t>(sources.size(), need), fits, planes))
        return false;
    if (!fits)
        vm.NotePictureLeftOut();
    if (fits && !BuildPicture(vm, spec, planes, rowBytes, picture))
        picture.FreePixels();
    return true;
}

/// Whether every pixel of the picture is painted.
bool PaintsEveryPixel(const CZM_Image& picture)
{
    const std::span<const std::uint8_t> pixels = picture.GetPixels();
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] == 0)
            return false;
    }
    return true;
}

/// Paints what ReadPicture read, as a picture or, for a mask given to a painter of outlines, as
/// the outline of its painted samples; false when the run's budget is spent. A mask that paints
/// every sample, as typeset pages draw their rules, is a fill of its square, and comes in as that
/// outline wherever it is painted.
bool PaintPicture(CZM_PostscriptVM& vm, const ImageSpec& spec, const CZM_Image& picture)
{
    CZM_PostscriptVM_Matrix placement = spec.imageMatrix;
    if (!picture.HasData() || !placement.Invert())
        return true;  // refused, or a picture of no area
    placement.Multiply(spec.ctm);
    CZM_PostscriptVM_Painter* painter = vm.PainterUnderClip();
    if (painter == nullptr)
        return true;
    if (spec.mask && spec.width * spec.height <= kMaxTracedMaskSamples
        && (painter->MasksAsOutlines() || PaintsEveryPixel(picture))) {
        const CZM_PostscriptVM_Path outline = MaskOutline(picture, placement);
        if (!vm.Charge(outline.PointCount()))
            return false;
        if (!outline.IsEmpty()) {
            painter->SetRgbColor(spec.ink.r, spec.ink.g, spec.ink.b);
            painter->PaintPathList2(outline);
        }
        return true;
    }
    painter->PaintPicture(picture, placement, spec.interpolate);
    return true;
}

bool Paint(CZM_PostscriptVM& vm, ImageSpec& spec)
{
    CZM_Image picture;
    return ReadPicture(vm, spec, picture) && PaintPicture(vm, spec, picture);
}

/// Clears the picture's pixels where the stencil does not paint. A mask finer than the picture
/// keeps its own resolution: the picture is first repeated onto the mask's finer grid, and its
/// image matrix follows. Otherwise each pixel takes the mask sample it lies on.
void ApplyStencil(ImageSpec& spec, CZM_Image& picture, const CZM_Image& stencil)
{
    if (!picture.HasData() || !stencil.HasData())
        return;
    const int w = std::max(picture.GetWidth(), stencil.GetWidth());
    const int h = std::max(picture.GetHeight(), stencil.GetHeight());
    if ((w != picture.GetWidth() || h != picture.GetHeight()) && marlo::images::ImageByteCount(w, h, 4)) {
        CZM_Image finer;
        if (finer.Create(w, h, 32)) {
            const std::span<const std::uint8_t> from = picture.GetPixels();
            const std::span<std::uint8_t> to = finer.GetPixels();
            for (int y = 0; y < h; ++y) {
                const auto py
                    = static_cast<std::size_t>(static_cast<std::int64_t>(y) * picture.GetHeight() / h);
                for (int x = 0; x < w; ++x) {
                    const auto px
                        = static_cast<std::size_t>(static_cast<std::int64_t>(x) * picture.GetWidth() / w);
                    std::copy_n(&from[(py * static_cast<std::size_t>(picture.GetWidth()) + px) * 4], 4,
                                &to[(static_cast<std::size_t>(y) * w + x) * 4]);
                }
            }
            spec.imageMatrix.Multiply(CZM_PostscriptVM_Matrix(static_cast<double>(w) / picture.GetWidth(), 0,
                                                              0, static_cast<double>(h) / picture.GetHeight(),
                                                              0, 0));
            finer.SetHasAlpha(true);
            picture = std::move(finer);
        }
    }
    const std::span<std::uint8_t> pixels = picture.GetPixels();
    const std::span<const std::uint8_t> cover = stencil.GetPixels();
    const int pw = picture.GetWidth();
    const int ph = picture.GetHeight();
    for (int y = 0; y < ph; ++y) {
        const auto my = static_cast<std::size_t>(static_cast<std::int64_t>(y) * stencil.GetHeight() / ph);
        for (int x = 0; x < pw; ++x) {
            const auto mx = static_cast<std::size_t>(static_cast<std::int64_t>(x) * stencil.GetWidth() / pw);
            if (cover[(my * static_cast<std::size_t>(stencil.GetWidth()) + mx) * 4 + 3] == 0)
                pixels[(static_cast<std::size_t>(y) * pw + x) * 4 + 3] = 0;
        }
    }
}

/// Writes a sample of `bits` bits at the bit offset of a plane long enough to hold it.
void PutSample(std::string& plane, std::size_t bit, int bits, int value)
{
    for (int b = bits - 1; b >= 0; --b, ++bit) {
        const auto flag = static_cast<std::uint8_t>(0x80u >> (bit % 8));
        auto& byte = reinterpret_cast<std::uint8_t&>(plane[bit / 8]);
        byte = static_cast<std::uint8_t>(((value >> b) & 1) != 0 ? byte | flag : byte & ~flag);
    }
}

/// Reads a masked picture whose mask comes in the picture's own data: a mask sample before each
/// pixel's colours (InterleaveType 1), or mask rows before the rows of the picture they cover
/// (InterleaveType 2). The mask is read as 1-bit samples; under InterleaveType 1 a sample of
/// several bits paints only at the end of its range that its decode array maps to 0.
bool ReadInterleaved(CZM_PostscriptVM& vm, int interleave, ImageSpec& maskSpec, ImageSpec& spec,
                     CZM_Image& stencil, CZM_Image& picture)
{
    if (spec.width <= 0 || spec.height <= 0 || maskSpec.width <= 0 || maskSpec.height <= 0
        || !IsSampleDepth(spec.bits) || spec.components < 1 || spec.sources.size() != 1)
        return vm.Fail(CZM_PsError::RangeCheck);
    const auto w = static_cast<std::size_t>(spec.width);
    const auto h = static_cast<std::size_t>(spec.height);
    const auto mw = static_cast<std::size_t>(maskSpec.width);
    const auto mh = static_cast<std::size_t>(maskSpec.height);
    const auto n = static_cast<std::size_t>(spec.components);
    const auto bits = static_cast<std::size_t>(spec.bits);
    const std::size_t dataRow = (w * n * bits + 7) / 8;
    const std::size_t maskRow = (mw + 7) / 8;
    std::size_t rowBytes = 0;  // of the data as it comes
    std::size_t rows = 0;
    if (interleave == 1) {
        if (mw != w || mh != h)
            return vm.Fail(CZM_PsError::RangeCheck);
        rowBytes = (w * (n + 1) * bits + 7) / 8;
        rows = h;
    } else {
        // One row of the shorter of the two is followed, or preceded, by a whole number of rows
        // of the taller.
        if (mh % h != 0 && h % mh != 0)
            return vm.Fail(CZM_PsError::RangeCheck);
        rowBytes = mh >= h ? (mh / h) * maskRow + dataRow : maskRow + (h / mh) * dataRow;
        rows = std::min(mh, h);
    }
    spec.ctm = maskSpec.ctm = vm.GState().ctm;
    spec.ink = maskSpec.ink = vm.GState().currentColor;
    maskSpec.bits = 1;
    const bool fits = marlo::images::ImageByteCount(spec.width, spec.height, 4).has_value()
        && marlo::images::ImageByteCount(maskSpec.width, maskSpec.height, 4).has_value();
    const double total = static_cast<double>(rowBytes) * static_cast<double>(rows);
    const std::size_t need = total < 0x1p62 ? static_cast<std::size_t>(total) : SIZE_MAX;
    std::vector<SampleSource> sources;
    sources.emplace_back(vm, spec.sources.front());
    std::vector<std::string> planes;
    if (!ReadPlanes(vm, sources, {need}, fits, planes))
        return false;
    if (!fits) {
        vm.NotePictureLeftOut();
        return true;
    }
    const std::string& data = planes.front();
    // Bytes the data did not reach stay unset and are cut off below, as with any short data.
    std::string maskPlane(maskRow * mh, '\0');
    std::string colourPlane(dataRow * h, '\0');
    std::size_t maskGot = 0;
    std::size_t colourGot = 0;
    if (interleave == 1) {
        const int painting = maskSpec.decode.size() >= 2 && maskSpec.decode[0] > maskSpec.decode[1] ? 1 : 0;
        const int full = (1 << spec.bits) - 1;
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                const std::size_t at = y * rowBytes * 8 + x * (n + 1) * bits;
                const int m = SampleAt(data, at, spec.bits);
                const int last = SampleAt(data, at + n * bits, spec.bits);
                if (m < 0 || last < 0)
                    break;
                const bool paints = m == (painting == 0 ? 0 : full);
                PutSample(maskPlane, y * maskRow * 8 + x, 1, paints ? painting : 1 - painting);
                for (std::size_t c = 0; c < n; ++c)
                    PutSample(colourPlane, y * dataRow * 8 + (x * n + c) * bits, spec.bits,
                              SampleAt(data, at + (c + 1) * bits, spec.bits));
                maskGot = (y * maskRow * 8 + x + 8) / 8;
                colourGot = (y * dataRow * 8 + (x + 1) * n * bits + 7) / 8;
            }
        }
    } else {
        const std::size_t maskRows = mh >= h ? mh / h : 1;
        const std::size_t dataRows = mh >= h ? 1 : h / mh;
        std::size_t at = 0;
        const auto take = [&](std::string& plane, std::size_t& got, std::size_t length) {
            const std::size_t piece = std::min(length, data.size() - std::min(at, data.size()));
            plane.replace(got, piece, data, std::min(at, data.size()), piece);
            got += piece;
            at += length;
        };
        for (std::size_t block = 0; block < rows; ++block) {
            take(maskPlane, maskGot, maskRows * maskRow);
            take(colourPlane, colourGot, dataRows * dataRow);
        }
    }
    maskPlane.resize(maskGot);
    colourPlane.resize(colourGot);
    if (!BuildPicture(vm, maskSpec, {maskPlane}, maskRow, stencil))
        stencil.FreePixels();
    if (!BuildPicture(vm, spec, {colourPlane}, dataRow, picture))
        picture.FreePixels();
    return true;
}

/// ImageType 3: a picture with a stencil mask of its own, the mask read first from its own source
/// (InterleaveType 3), or from the picture's data with it; the picture shows where the mask would
/// paint.
bool MaskedImage(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& dict)
{
    const CZM_PsRef* data = dict.Lookup("DataDict");
    const CZM_PsRef* mask = dict.Lookup("MaskDict");
    if (data == nullptr || mask == nullptr || AsPsDict(*data) == nullptr || AsPsDict(*mask) == nullptr)
        return TypeError(vm);
    const CZM_PsRef* interleaveEntry = dict.Lookup("InterleaveType");
    const int interleave = interleaveEntry != nullptr ? static_cast<int>((*interleaveEntry)->GetInt()) : 0;
    if (interleave < 1 || interleave > 3)
        return vm.Fail(CZM_PsError::RangeCheck);
    ImageSpec maskSpec;
    ImageSpec spec;
    CZM_Image stencil;
    CZM_Image picture;
    if (interleave == 3) {
        if (!FromDictionary(vm, *AsPsDict(*mask), true, maskSpec) || !ReadPicture(vm, maskSpec, stencil)
            || !FromDictionary(vm, *AsPsDict(*data), false, spec) || !ReadPicture(vm, spec, picture))
            return false;
    } else if (!FromDictionary(vm, *AsPsDict(*mask), true, maskSpec, false)
               || !FromDictionary(vm, *AsPsDict(*data), false, spec)
               || !ReadInterleaved(vm, interleave, maskSpec, spec, stencil, picture)) {
        return false;
    }
    ApplyStencil(spec, picture, stencil);
    return PaintPicture(vm, spec, picture);
}

/// width height bits matrix source `image`, and dict `image` / `imagemask`; width height
/// polarity matrix source `imagemask`.
bool ImageOperator(CZM_PostscriptVM& vm, bool mask)
{
    CZM_PsRef top;
    if (!PopAny(vm, top))
        return false;
    ImageSpec spec;
    if (const auto* dict = AsPsDict(top)) {
        const CZM_PsRef* type = dict->Lookup("ImageType");
        if (!mask && type != nullptr && (*type)->GetInt() == 3)
            return MaskedImage(vm, *dict);
        if (!FromDictionary(vm, *dict, mask, spec))
            return false;
        return Paint(vm, spec);
    }
    CZM_PsRef operands[4];
    if (!PopMany(vm, operands, 4))
        return false;
    if (!operands[0]->IsNumber() || !operands[1]->IsNumber())
        return TypeError(vm);
    spec.mask = mask;
    spec.width = operands[0]->GetInt();
    spec.height = operands[1]->GetInt();
    if (!ReadMatrix(vm, operands[3], spec.imageMatrix))
        return false;
    spec.sources.push_back(top);
    if (mask) {
        spec.bits = 1;
        spec.decode
            = operands[2]->GetInt() != 0 ? std::vector<double> {1.0, 0.0} : std::vector<double> {0.0, 1.0};
    } else {
        spec.bits = operands[2]->GetInt();
        spec.space = MakePsName("DeviceGray");
        SetDefaultDecode(spec);
    }
    return Paint(vm, spec);
}

bool OpImage(CZM_PostscriptVM& vm)
{
    return ImageOperator(vm, false);
}

bool OpImageMask(CZM_PostscriptVM& vm)
{
    return ImageOperator(vm, true);
}

/// width height bits matrix source... multi ncomp `colorimage`: one source of interleaved
/// samples, or one per component, in the device space of 1, 3 or 4 components.
bool OpColorImage(CZM_PostscriptVM& vm)
{
    CZM_PsRef counts[2];
    if (!PopMany(vm, counts, 2))
        return false;
    const int components = counts[1]->GetInt();
    if (components != 1 && components != 3 && components != 4)
        return vm.Fail(CZM_PsError::RangeCheck);
    ImageSpec spec;
    spec.components = components;
    const int sourceCount = counts[0]->GetInt() != 0 ? components : 1;
    spec.sources.resize(static_cast<std::size_t>(sourceCount));
    for (int i = sourceCount - 1; i >= 0; --i) {
        if (!PopAny(vm, spec.sources[static_cast<std::size_t>(i)]))
            return false;
    }
    CZM_PsRef operands[4];
    if (!PopMany(vm, operands, 4))
        return false;
    spec.width = operands[0]->GetInt();
    spec.height = operands[1]->GetInt();
    spec.bits = operands[2]->GetInt();
    if (!ReadMatrix(vm, operands[3], spec.imageMatrix))
        return false;
    spec.space = MakePsName(components == 1 ? "DeviceGray" : components == 3 ? "DeviceRGB" : "DeviceCMYK");
    SetDefaultDecode(spec);
    return Paint(vm, spec);
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"image", OpImage},
    {"imagemask", OpImageMask},
    {"colorimage", OpColorImage},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> ImageOperators()
{
    return kOperators;
}
