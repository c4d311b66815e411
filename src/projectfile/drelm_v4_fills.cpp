// The fill and decoration elements of version 4 project files, written inside the element of the
// object they belong to: `gradient_fill`, a gradient with its three point sets (each with its
// space where that is not the identity), its two matrices and its colour stops; `pattern_fill`, a tiled
// picture with its placement and the picture itself (embedded in project saves, named by its stored files in
// undo and autosave page files); and the settings of the `rhinestone`, `lattice`, `linefill` and `pierce`
// decorations, which are built again after reading.
#include "foundation/images/image.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"
#include "foundation/strings/ascii_case.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/object.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"

#include <vector>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>
#include <string>

using drelm_v4::Attribute;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::TextAttribute;
using drelm_v4::WorkingFile;

namespace {

constexpr std::array<std::string_view, 9> kGradientMatrixNames {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
constexpr std::array<std::string_view, 9> kSecondMatrixNames {"ga", "gb", "gc", "gd", "ge",
                                                              "gf", "gg", "gh", "gi"};

/// One stored point: its name stem ("x1", "y1" ...) and where it lives in the three point sets.
/// The plain name holds the base point, the "a" copy the current one, the "d" copy the placed one.
struct StoredPoint {
    std::string_view x;
    std::string_view y;
    CZM_PointD CZM_TalvoGradient::PointSet::*point;
};

constexpr std::array<StoredPoint, 4> kStoredPoints {{
    {"x1", "y1", &CZM_TalvoGradient::PointSet::a},
    {"x2", "y2", &CZM_TalvoGradient::PointSet::b},
    {"rx1", "ry1", &CZM_TalvoGradient::PointSet::c},
    {"rx2", "ry2", &CZM_TalvoGradient::PointSet::d},
}};

struct PointSets {
    CZM_TalvoGradient::PointSet base;
    CZM_TalvoGradient::PointSet current;
    CZM_TalvoGradient::PointSet placed;

    /// The set a name suffix stands for: "" base, "a" current, "d" placed.
    CZM_TalvoGradient::PointSet& For(std::string_view suffix)
    {
        return suffix.empty() ? base : suffix == "a" ? current : placed;
    }
};

constexpr std::array<std::string_view, 3> kSuffixes {"", "a", "d"};

/// The affine cells of a point set's space, named "s" and the cell's letter of the nine
/// ("sa", "sb", "sd", "se", "sg", "sh"), then the set's suffix. A set whose space is the identity
/// writes none, so files of ramps in the object's own units stay as they were.
struct SpaceCell {
    std::string_view name;
    int row;
    int column;
};

constexpr std::array<SpaceCell, 6> kSpaceCells {{
    {"sa", 0, 0},
    {"sb", 0, 1},
    {"sd", 1, 0},
    {"se", 1, 1},
    {"sg", 2, 0},
    {"sh", 2, 1},
}};

/// A finite real, or nothing: a damaged number never enters a gradient.
std::optional<double> FiniteReal(const CZM_XmlNode& element, std::string_view name)
{
    const auto value = Attribute(element, name);
    if (!value)
        return std::nullopt;
    const double number = value->GetDouble(0.0);
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

void ReadMatrixCells(CZM_Matrix& matrix, const CZM_XmlNode& element)
{
    for (std::size_t i = 0; i < kGradientMatrixNames.size(); ++i)
        if (const auto value = FiniteReal(element, kGradientMatrixNames[i]))
            matrix.m[i / 3][i % 3] = *value;
}

/// The packed colour of a stop, written as an integer and read as a real.
std::uint32_t StopColor(const CZM_XmlNode& element)
{
    const auto value = FiniteReal(element, "c");
    if (!value || *value <= 0.0)
        return 0;
    if (*value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(*value);
}

constexpr std::array<std::string_view, 3> kSourceTypes {"library", "file", "talvopat"};
constexpr std::array<std::string_view, 3> kOffsetTypes {"none", "row", "column"};

std::string_view WordFor(const std::array<std::string_view, 3>& words, int value)
{
    return value >= 0 && value < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(value)] : "";
}

/// The index of the word, compared with or without letter case; -1 for any other word.
int IndexOfWord(const std::array<std::string_view, 3>& words, std::string_view word, bool ignoreCase)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool same = ignoreCase ? std::equal(word.begin(), word.end(), words[i].begin(), words[i].end(),
                                                  [](char a, char b) {
                                                      return AsciiToLower(static_cast<unsigned char>(a))
                                                          == AsciiToLower(static_cast<unsigned char>(b));
                                                  })
                                     : word == words[i];
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

std::span<const std::uint8_t> Bytes(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.data(), bytes.size()};
}

/// The placement attributes common to both layouts of `pattern_fill`.
void ReadPatternPlacement(CZM_TalvoPatternFill& fill, const CZM_XmlNode& element)
{
    if (const auto v = FiniteReal(element, "origin_x"))
        fill.SetOriginX(*v);
    if (const auto v = FiniteReal(element, "origin_y"))
        fill.SetOriginY(*v);
    if (const auto v = FiniteReal(element, "width"))
        fill.SetWidth(*v);
    if (const auto v = FiniteReal(element, "height"))
        fill.SetHeight(*v);
    if (const auto v = FiniteReal(element, "rotate"))
        fill.SetRotation(*v);
    if (const auto v = FiniteReal(element, "skew"))
        fill.SetSkew(*v);
    if (const auto word = TextAttribute(element, "offset_type")) {
        if (const int type = IndexOfWord(kOffsetTypes, *word, true); type >= 0)
            fill.SetOffsetType(static_cast<CZM_PatternOffset>(type));
    }
    if (const auto v = FiniteReal(element, "offset"))
        fill.SetOffset(*v);
    const auto flag = [&element](std::string_view name) -> std::optional<bool> {
        if (const auto value = Attribute(element, name))
            return value->GetBool();
        return std::nullopt;
    };
    if (const auto v = flag("transform_sync"))
        fill.SetTransformSync(*v);
    if (const auto v = flag("mirror_h"))
        fill.SetMirrorH(*v);
    if (const auto v = flag("mirror_v"))
        fill.SetMirrorV(*v);
}

int IntegerAttribute(const CZM_XmlNode& element, std::string_view name, int fallback)
{
    const auto value = Attribute(element, name);
    return value ? value->GetInt(fallback) : fallback;
}

}  // namespace

void CZM_TalvoDrelmV4::WriteGradientFill(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    const CZM_TalvoGradient* gradient = object.GetFillGradient();
    if (!gradient)
        return;
    writer.WriteElementStart("gradient_fill", false);
    AttributeWriter a(writer, false);
    const CZM_GradientType type = gradient->GetType();
    a.Text("type", type == CZM_GradientType::Linear ? "l" : type == CZM_GradientType::Radial ? "r" : "");
    // Written only where it is not the default, so files of padded ramps stay as they were.
    if (gradient->GetSpread() == CZM_GradientSpread::Reflect)
        a.Text("spread", "reflect");
    else if (gradient->GetSpread() == CZM_GradientSpread::Repeat)
        a.Text("spread", "repeat");

    const CZM_TalvoGradient::PointSet* sets[]
        = {&gradient->GetBasePoints(), &gradient->GetCurrentPoints(), &gradient->GetPlacedPoints()};
    for (const StoredPoint& stored : kStoredPoints) {
        for (std::size_t s = 0; s < kSuffixes.size(); ++s) {
            const CZM_PointD& point = (*sets[s]).*stored.point;
            a.Real(std::string(stored.x) + std::string(kSuffixes[s]), point.x);
            a.Real(std::string(stored.y) + std::string(kSuffixes[s]), point.y);
        }
    }
    for (std::size_t s = 0; s < kSuffixes.size(); ++s) {
        const CZM_Matrix& space = sets[s]->space;
        if (CZM_Matrix::IsIdentity(space))
            continue;
        for (const SpaceCell& cell : kSpaceCells)
            a.Real(std::string(cell.name) + std::string(kSuffixes[s]), space.m[cell.row][cell.column]);
    }
    for (std::size_t i = 0; i < kGradientMatrixNames.size(); ++i)
        a.Real(kGradientMatrixNames[i], gradient->GetCurrentMatrix().m[i / 3][i % 3]);
    // The second matrix is kept only while a transform is pending, and a reader never takes it:
    // a gradient as saved carries none, so the same page always writes the same bytes.
    const CZM_Matrix none;
    for (std::size_t i = 0; i < kSecondMatrixNames.size(); ++i)
        a.Real(kSecondMatrixNames[i], none.m[i / 3][i % 3]);
    writer.WriteText(">\n");

    for (const CZM_GradientStop& stop : gradient->GetStops()) {
        writer.WriteText("<stop o=\"").WriteFloat(stop.offset);
        writer.WriteText("\" c=\"").WriteULong(stop.color);
        writer.WriteText("\" a=\"").WriteFloat(stop.opacity).WriteText("\" />\n");
    }
    writer.WriteText("</gradient_fill>\n");
}

bool CZM_TalvoDrelmV4::ReadGradientFill(CZM_TalvoGradient& gradient, const CZM_XmlNode& element)
{
    if (const auto type = TextAttribute(element, "type")) {
        if (*type == "l")
            gradient.SetType(CZM_GradientType::Linear);
        else if (*type == "r")
            gradient.SetType(CZM_GradientType::Radial);
    }
    const auto spread = TextAttribute(element, "spread");
    gradient.SetSpread(!spread                    ? CZM_GradientSpread::Pad
                           : *spread == "reflect" ? CZM_GradientSpread::Reflect
                           : *spread == "repeat"  ? CZM_GradientSpread::Repeat
                                                  : CZM_GradientSpread::Pad);

    PointSets sets {gradient.GetBasePoints(), gradient.GetCurrentPoints(), gradient.GetPlacedPoints()};
    for (const StoredPoint& stored : kStoredPoints) {
        for (const std::string_view suffix : kSuffixes) {
            CZM_PointD& point = sets.For(suffix).*stored.point;
            if (const auto x = FiniteReal(element, std::string(stored.x) + std::string(suffix)))
                point.x = *x;
            if (const auto y = FiniteReal(element, std::string(stored.y) + std::string(suffix)))
                point.y = *y;
        }
    }
    for (const std::string_view suffix : kSuffixes) {
        // A damaged space cannot be painted: the set is then read in the object's units.
        CZM_Matrix space;
        for (const SpaceCell& cell : kSpaceCells)
            if (const auto value = FiniteReal(element, std::string(cell.name) + std::string(suffix)))
                space.m[cell.row][cell.column] = *value;
        sets.For(suffix).space = CZM_TalvoGradient::IsSoundSpace(space) ? space : CZM_Matrix();
    }
    gradient.SetPointSets(sets.placed, sets.base, sets.current);

    CZM_Matrix current = gradient.GetCurrentMatrix();
    ReadMatrixCells(current, element);
    gradient.SetCurrentMatrix(current);
    // The second matrix (ga to gi) is the matrix saved around a pending transform; the object
    // takes a copy of the gradient read, which never carries it, so it is not read.

    gradient.ClearStops();
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name != "stop")
            return;
        const double offset = FiniteReal(child, "o").value_or(0.0);
        const double opacity = FiniteReal(child, "a").value_or(1.0);
        (void)gradient.SetStop(static_cast<float>(offset), StopColor(child), static_cast<float>(opacity));
    });
    return true;
}

void CZM_TalvoDrelmV4::ReadFillGradientInto(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    CZM_TalvoGradient gradient;
    if (ReadGradientFill(gradient, element))
        (void)object.SetFillGradient(&gradient, nullptr);
}

void CZM_TalvoDrelmV4::WritePatternFill(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    // The object's own pattern, not what a container answers for its children.
    const CZM_TalvoPatternFill* fill = nullptr;
    if (object.CZM_TalvoObject::GetPatternFill(fill) != CZM_QueryAnswer::Same || !fill)
        return;
    writer.WriteElementStart("pattern_fill", false);
    AttributeWriter a(writer, false);
    a.Text("img_src2", fill->GetSourcePath().GetText());
    const bool storedPictures = HasMode(State().saveMode, CZM_DrelmSaveMode::StoredPictures);
    if (storedPictures) {
        State().namedPictures.Hold(fill->GetStoredPath(), fill->GetThumbnailPath(), true);
        a.Text("img_srci", fill->GetImportCopyPath().GetText());
        a.Text("thumb_src", fill->GetThumbnailPath().GetText());
        a.Text("img_src_tmp", fill->GetStoredPath().GetText());
    }
    a.Text("src_type", WordFor(kSourceTypes, static_cast<int>(fill->GetSourceType())));
    a.Real("origin_x", fill->GetOriginX());
    a.Real("origin_y", fill->GetOriginY());
    a.Real("width", fill->GetWidth());
    a.Real("height", fill->GetHeight());
    a.Text("offset_type", WordFor(kOffsetTypes, static_cast<int>(fill->GetOffsetType())));
    a.Real("offset", fill->GetOffset());
    a.Real("rotate", fill->GetRotation());
    a.Real("skew", fill->GetSkew());
    a.Bool("transform_sync", fill->GetTransformSync());
    a.Bool("mirror_h", fill->GetMirrorH());
    a.Bool("mirror_v", fill->GetMirrorV());
    a.Real("img_w", fill->GetImageWidth());
    a.Real("img_h", fill->GetImageHeight());
    a.Int("img_dpix", fill->GetImageResolutionX());
    a.Int("img_dpiy", fill->GetImageResolutionY());
    a.UInt("img_data_id", fill->GetImageId());
    a.UInt("img_data_id2", fill->GetImageId2());
    a.UInt("img_data_id3", 0);
    a.Int("img_th_w", fill->GetThumbnailWidth());
    a.Int("img_th_h", fill->GetThumbnailHeight());
    if (!storedPictures) {
        std::optional<std::vector<std::uint8_t>> data;
        if (fill->GetDataType() == CZM_PatternDataType::Jpeg)
            data = fill->ReadImageBytes();
        if (data && !data->empty()) {
            a.Text("img_data_type", "jpg");
        } else {
            a.Text("img_data_type", "png");
            CZM_Image picture;
            data.reset();
            if (fill->LoadStoredImage(picture))
                data = picture.EncodePng();
        }
        if (data && !data->empty()) {
            a.UInt("img_data_sz", static_cast<std::uint32_t>(data->size()));
            writer.WriteText("img_data=\"");
            writer.WriteBase64(Bytes(*data));
            writer.WriteText("\" ");
        }
    }
    writer.WriteText("/>\n");
}

bool CZM_TalvoDrelmV4::ReadPatternFill(CZM_TalvoPatternFill& fill, const CZM_XmlNode& element)
{
    if (Attribute(element, "img_src"))
        return ReadPatternFillRaw(fill, element);

    CZM_FilePath source;
    if (const auto text = TextAttribute(element, "img_src2"))
        source = CZM_FilePath(*text);
    // Stored files are taken only from the working image folder, and the source path is only
    // remembered: a project from someone else could name any file of the user's.
    const std::optional<CZM_FilePath> importCopy = WorkingFile(element, "img_srci", "pat_");
    const std::optional<CZM_FilePath> thumbnail = WorkingFile(element, "thumb_src", "pat_");
    const std::optional<CZM_FilePath> stored = WorkingFile(element, "img_src_tmp", "pat_");
    if (const auto word = TextAttribute(element, "src_type")) {
        if (const int type = IndexOfWord(kSourceTypes, *word, false); type >= 0)
            fill.SetSourceType(static_cast<CZM_PatternSource>(type));
    }
    fill.SetImageSize(IntegerAttribute(element, "img_w", 1), IntegerAttribute(element, "img_h", 1),
                      IntegerAttribute(element, "img_dpix", 72), IntegerAttribute(element, "img_dpiy", 72));
    bool jpeg = false;
    if (const auto type = TextAttribute(element, "img_data_type"))
        jpeg = *type == "jpg";
    fill.SetThumbnailSize(IntegerAttribute(element, "img_th_w", 1), IntegerAttribute(element, "img_th_h", 1));

    bool placed = false;
    if (const auto data = Attribute(element, "img_data")) {
        const std::vector<std::uint8_t> bytes = data->GetBinary();
        CZM_ImageJpg asJpeg;
        CZM_ImagePng asPng;
        // New names: an open project or an undo step may still show files under the old ones.
        fill.TakeNewImageNumbers();
        fill.SetPaths(source, source, CZM_FilePath(), CZM_FilePath());
        if (jpeg && !bytes.empty() && asJpeg.DecodeMemory(Bytes(bytes)))
            placed = fill.StoreJpeg(Bytes(bytes), true) && fill.SaveThumbnail(asJpeg);
        else if (!bytes.empty() && asPng.DecodeMemory(Bytes(bytes), 32))
            placed = fill.StorePng(Bytes(bytes), true) && fill.SaveThumbnail(asPng);
    }
    if (!placed && stored && stored->Exists()) {
        // An undo or autosave page: the files are still there, under the numbers they were given.
        fill.SetPaths(source, importCopy.value_or(source), thumbnail.value_or(CZM_FilePath()), *stored);
        fill.SetImageNumbers(
            Attribute(element, "img_data_id") ? Attribute(element, "img_data_id")->GetUInt(0) : 0,
            Attribute(element, "img_data_id2") ? Attribute(element, "img_data_id2")->GetUInt(0) : 0);
        fill.SetDataType(stored->GetExtension(false) == "jpg" ? CZM_PatternDataType::Jpeg
                                                              : CZM_PatternDataType::Png);
        placed = true;
    }
    if (!placed) {
        const CZM_FilePath picturePath = importCopy.value_or(CZM_FilePath());
        fill.TakeNewImageNumbers();
        fill.SetPaths(source, picturePath, CZM_FilePath(), CZM_FilePath());
        CZM_ImageJpg asJpeg;
        CZM_Image picture;
        if (picturePath.IsEmpty()) {
            // Nothing holds the picture: the description keeps its placement without one.
        } else if (jpeg && asJpeg.LoadFile(picturePath.GetFsPath())) {
            const auto bytes = picturePath.ReadWholeFile();
            placed = bytes && fill.StoreJpeg(Bytes(*bytes), false) && fill.SaveThumbnail(asJpeg);
        } else if (fill.LoadImageFromFile(picturePath, picture, nullptr, false)) {
            placed = fill.StorePng(Bytes(picture.EncodePng()), false) && fill.SaveThumbnail(picture);
        }
    }
    fill.RegisterFiles();
    ReadPatternPlacement(fill, element);
    return true;
}

bool CZM_TalvoDrelmV4::ReadPatternFillRaw(CZM_TalvoPatternFill& fill, const CZM_XmlNode& element)
{
    CZM_FilePath source;
    if (const auto text = TextAttribute(element, "img_src"))
        source = CZM_FilePath(*text);
    if (const auto word = TextAttribute(element, "src_type")) {
        if (const int type = IndexOfWord(kSourceTypes, *word, false); type >= 0)
            fill.SetSourceType(static_cast<CZM_PatternSource>(type));
    }
    const int width = std::clamp(IntegerAttribute(element, "img_w", 1), 1, 32767);
    const int height = std::clamp(IntegerAttribute(element, "img_h", 1), 1, 32767);
    const int bits = IntegerAttribute(element, "img_d", 1);
    fill.SetImageSize(width, height, 72, 72);
    fill.SetDataType(CZM_PatternDataType::Png);
    fill.TakeNewImageNumbers();
    fill.SetPaths(source, source, CZM_FilePath(), CZM_FilePath());
    if (const auto data = Attribute(element, "img_data")) {
        const std::vector<std::uint8_t> bytes = data->GetBinary();
        CZM_Image picture;
        const bool raw = (bits == 24 || bits == 32)
            && bytes.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (bits / 8)
            && picture.Create(width, height, bits, Bytes(bytes));
        if (raw || picture.Create(width, height, 32)) {
            if (fill.StorePng(Bytes(picture.EncodePng()), true))
                (void)fill.SaveThumbnail(picture);
        }
    }
    fill.RegisterFiles();
    ReadPatternPlacement(fill, element);
    return true;
}

void CZM_TalvoDrelmV4::ReadPatternFillInto(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    CZM_TalvoPatternFill fill;
    if (ReadPatternFill(fill, element))
        (void)object.SetPatternFill(&fill);
}

void CZM_TalvoDrelmV4::WriteRhinestone(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    const CZM_TalvoRhinestoneSettings* settings = object.CZM_TalvoObject::GetRhinestoneSettings();
    if (!settings)
        return;
    writer.WriteElementStart("rhinestone", false);
    AttributeWriter a(writer, false);
    const CZM_TalvoObject* stone = settings->stone ? settings->stone->GetObject() : nullptr;
    a.Text("name", stone ? std::string_view(stone->GetName()) : std::string_view());
    a.Real("sizemm", settings->size);
    a.Real("spacingmm", settings->spacing);
    a.Bool("fill", settings->fill);
    writer.WriteText("/>\n");
}

bool CZM_TalvoDrelmV4::ReadRhinestone(CZM_TalvoRhinestoneSettings& settings, const CZM_XmlNode& element)
{
    if (const auto name = TextAttribute(element, "name")) {
        const CZM_TalvoRhinestoneSet* stones = FindRhinestoneSet(0);
        if (!stones || stones->GetCount() == 0)
            return true;
        const CZM_TalvoRhinestoneShape* shape = stones->FindShapeByName(*name);
        settings.stone = shape ? shape : stones->GetShape(0);
    }
    // A stone of no size lays out nothing and a spacing below zero is no spacing: keep the defaults.
    if (const auto v = FiniteReal(element, "sizemm"); v && *v > 0.0)
        settings.size = *v;
    if (const auto v = FiniteReal(element, "spacingmm"); v && *v >= 0.0)
        settings.spacing = *v;
    if (const auto v = Attribute(element, "fill"))
        settings.fill = v->GetBool();
    return true;
}

void CZM_TalvoDrelmV4::WriteLattice(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    const CZM_TalvoLatticeSettings* settings = object.CZM_TalvoObject::GetLatticeSettings();
    if (!settings)
        return;
    const bool horizontal = (settings->directions & CZM_TalvoLatticeSettings::kHorizontal) != 0;
    const bool vertical = (settings->directions & CZM_TalvoLatticeSettings::kVertical) != 0;
    writer.WriteElementStart("lattice", false);
    AttributeWriter a(writer, false);
    a.Text("line", horizontal && vertical ? "a" : horizontal ? "h" : vertical ? "v" : "");
    a.Real("w", settings->width);
    a.Real("g", settings->gap);
    a.Real("a", settings->angle);
    a.Real("r", settings->rotation);
    a.Bool("i", settings->invert);
    writer.WriteText("/>\n");
}

bool CZM_TalvoDrelmV4::ReadLattice(CZM_TalvoLatticeSettings& settings, const CZM_XmlNode& element)
{
    if (const auto line = TextAttribute(element, "line")) {
        if (*line == "a")
            settings.directions = CZM_TalvoLatticeSettings::kHorizontal | CZM_TalvoLatticeSettings::kVertical;
        else if (*line == "h")
            settings.directions = CZM_TalvoLatticeSettings::kHorizontal;
        else if (*line == "v")
            settings.directions = CZM_TalvoLatticeSettings::kVertical;
    }
    // A strip of no width, or strips closer than nothing, are no lattice: keep the defaults.
    if (const auto v = FiniteReal(element, "w"); v && *v > 0.0)
        settings.width = *v;
    if (const auto v = FiniteReal(element, "g"); v && *v >= 0.0)
        settings.gap = *v;
    if (const auto v = FiniteReal(element, "a"))
        settings.angle = *v;
    if (const auto v = FiniteReal(element, "r"))
        settings.rotation = *v;
    if (const auto v = Attribute(element, "i"))
        settings.invert = v->GetBool();
    return true;
}

void CZM_TalvoDrelmV4::WriteLineFill(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    const CZM_TalvoLineFillSettings* settings = object.CZM_TalvoObject::GetLineFillSettings();
    if (!settings)
        return;
    writer.WriteElementStart("linefill", false);
    AttributeWriter a(writer, false);
    a.Real("s", settings->spacing);
    a.Real("a", settings->angle);
    a.Int("h", settings->extraDirections);
    a.Bool("k", settings->keepOutline);
    a.Bool("d", settings->alternate);
    writer.WriteText("/>\n");
}

bool CZM_TalvoDrelmV4::ReadLineFill(CZM_TalvoLineFillSettings& settings, const CZM_XmlNode& element)
{
    if (const auto v = FiniteReal(element, "s"); v && *v > 0.0)
        settings.spacing = *v;
    if (const auto v = FiniteReal(element, "a"))
        settings.angle = *v;
    // More than a few dozen directions is no hatch any user drew: a damaged count.
    settings.extraDirections = std::clamp(IntegerAttribute(element, "h", settings.extraDirections), -1, 90);
    if (const auto v = Attribute(element, "k"))
        settings.keepOutline = v->GetBool();
    if (const auto v = Attribute(element, "d"))
        settings.alternate = v->GetBool();
    return true;
}

void CZM_TalvoDrelmV4::WritePierce(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    const CZM_TalvoPierceSettings* settings = object.CZM_TalvoObject::GetPierceSettings();
    if (!settings)
        return;
    writer.WriteElementStart("pierce", false);
    AttributeWriter a(writer, false);
    a.Real("s", settings->spacing);
    writer.WriteText("/>\n");
}

bool CZM_TalvoDrelmV4::ReadPierce(CZM_TalvoPierceSettings& settings, const CZM_XmlNode& element)
{
    if (const auto v = FiniteReal(element, "s"); v && *v > 0.0)
        settings.spacing = *v;
    return true;
}

void CZM_TalvoDrelmV4::WriteFillsAndDecorations(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    WriteRhinestone(object, writer);
    WriteLattice(object, writer);
    WriteLineFill(object, writer);
    WritePierce(object, writer);
    WritePatternFill(object, writer);
    WriteGradientFill(object, writer);
}

bool CZM_TalvoDrelmV4::ReadFillOrDecoration(CZM_TalvoObject& object, const CZM_XmlNode& element,
                                            std::string_view name)
{
    if (name == "gradient_fill") {
        ReadFillGradientInto(object, element);
    } else if (name == "pattern_fill") {
        ReadPatternFillInto(object, element);
    } else if (name == "rhinestone") {
        CZM_TalvoRhinestoneSettings settings;
        if (ReadRhinestone(settings, element))
            (void)object.SetRhinestone(&settings, false);
    } else if (name == "lattice") {
        CZM_TalvoLatticeSettings settings;
        if (ReadLattice(settings, element))
            (void)object.SetLattice(&settings, false);
    } else if (name == "linefill") {
        CZM_TalvoLineFillSettings settings;
        if (ReadLineFill(settings, element))
            (void)object.SetLineFill(&settings, false);
    } else if (name == "pierce") {
        CZM_TalvoPierceSettings settings;
        if (ReadPierce(settings, element))
            (void)object.SetPierce(&settings, false);
    } else {
        return false;
    }
    return true;
}

namespace {

/// The rhinestone template laid out on the object: its own for a rhinestone object standing in
/// the tree, else the one it carries as a decoration.
const CZM_TalvoRhinestoneSettings* RhinestoneTemplate(const CZM_TalvoObject& object)
{
    return object.GetKind() == CZM_ObjectKind::Rhinestone ? object.GetRhinestoneSettings()
                                                          : object.CZM_TalvoObject::GetRhinestoneSettings();
}

bool HasDecorationsToBuild(const CZM_TalvoObject& object)
{
    return RhinestoneTemplate(object) != nullptr || object.CZM_TalvoObject::GetLatticeSettings() != nullptr
        || object.CZM_TalvoObject::GetLineFillSettings() != nullptr
        || object.CZM_TalvoObject::GetPierceSettings() != nullptr;
}

}  // namespace

void CZM_TalvoDrelmV4::BuildReadDecorations(CZM_TalvoObject& object)
{
    if (!readingPage_)
        BuildDecorationsNow(object);
    else if (HasDecorationsToBuild(object))
        decorationsWaiting_ = true;
}

void CZM_TalvoDrelmV4::BuildDecorationsNow(CZM_TalvoObject& object)
{
    // A template on the object, or a rhinestone object standing in the tree itself, is laid out
    // again on the outline just read.
    if (const CZM_TalvoRhinestoneSettings* settings = RhinestoneTemplate(object)) {
        const CZM_TalvoRhinestoneSettings copy = *settings;
        (void)object.SetRhinestone(&copy, true);
    }
    if (object.CZM_TalvoObject::GetLatticeSettings())
        object.CZM_TalvoObject::UpdateLattice();
    if (object.CZM_TalvoObject::GetLineFillSettings())
        object.CZM_TalvoObject::RebuildLineFill();
    if (object.CZM_TalvoObject::GetPierceSettings())
        object.CZM_TalvoObject::RebuildPierce();
}

void CZM_TalvoDrelmV4::BuildReadDecorationsBelow(CZM_TalvoObject& top)
{
    std::vector<CZM_TalvoObject*> pending {&top};
    while (!pending.empty()) {
        CZM_TalvoObject* object = pending.back();
        pending.pop_back();
        BuildReadDecorations(*object);
        for (const auto& child : object->Children())
            pending.push_back(child.get());
    }
}
