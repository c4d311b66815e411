#include "exchange/pdf/object_importer_pdf.h"

#include "exchange/pdf/pdf_file_scan.h"
#include "exchange/pdf/pdf_objects.h"
#include "exchange/pdf/pdf_page_reader.h"
#include "exchange/pdf/pdf_repair.h"
#include "exchange/pdf/pdf_source.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/groups/object_group.h"
#include "objects/styles/stroke_style.h"

#include <openssl/provider.h>
#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <span>
#include <streambuf>
#include <vector>

using PoDoFo::PdfObject;

namespace {

/// Internal units per PDF point.
constexpr double kUnitsPerPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
/// Larger files are no drawing to cut (1 GB).
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t {1} << 30;
/// Page boxes beyond this many points a side (about 200 inches) are taken as damaged.
constexpr double kMaxPageSide = 14'400.0 * 10;
/// The largest unit a page may state, in points.
constexpr double kMaxUserUnit = 75'000.0;

/// The crypto library's cipher sets the PDF library may need, loaded for the whole process.
struct CipherSets {
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* standard = nullptr;
};

/// Quiets the PDF library (it reports through stderr unless told otherwise; we report through
/// GetLastError) and offers it the ciphers of older files.
void PrepareLibrary()
{
    // 40- and 128-bit RC4, which most encrypted files of the last twenty years use, left the
    // crypto library's default set; its legacy set still holds them. Naming a set stops the
    // default one from loading by itself, so both are loaded. The handles stay for the life of
    // the process.
    static const CipherSets sets = [] {
        PoDoFo::PdfError::EnableLogging(false);
        PoDoFo::PdfError::EnableDebug(false);
        return CipherSets {OSSL_PROVIDER_load(nullptr, "legacy"), OSSL_PROVIDER_load(nullptr, "default")};
    }();
    (void)sets;
}

struct PageBox {
    double left = 0;
    double bottom = 0;
    double right = 612;  // US Letter, for a page that states no box
    double top = 792;
};

std::optional<PageBox> ReadBox(const CZM_PdfObjects& pdf, const PdfObject* box)
{
    if (pdf.ArraySize(box) != 4)
        return std::nullopt;
    double v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const auto n = pdf.Number(pdf.Item(box, i));
        if (!n || !std::isfinite(*n) || std::fabs(*n) > kMaxPageSide)
            return std::nullopt;
        v[i] = *n;
    }
    PageBox result {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    if (result.right - result.left < 1e-3 || result.top - result.bottom < 1e-3)
        return std::nullopt;
    return result;
}

/// The visible frame of the page: its crop box within its media box.
PageBox VisibleBox(const CZM_PdfObjects& pdf, const PdfObject& page)
{
    const PageBox media = ReadBox(pdf, pdf.InheritedKey(&page, "MediaBox")).value_or(PageBox {});
    const auto crop = ReadBox(pdf, pdf.InheritedKey(&page, "CropBox"));
    if (!crop)
        return media;
    PageBox visible {std::max(media.left, crop->left), std::max(media.bottom, crop->bottom),
                     std::min(media.right, crop->right), std::min(media.top, crop->top)};
    if (visible.right - visible.left < 1e-3 || visible.top - visible.bottom < 1e-3)
        return media;  // a crop box outside the media box is ignored, as viewers do
    return visible;
}

/// The page's rotation, clockwise, as 0, 90, 180 or 270.
int Rotation(const CZM_PdfObjects& pdf, const PdfObject& page)
{
    const double rotate = pdf.NumberOr(pdf.InheritedKey(&page, "Rotate"), 0);
    if (!std::isfinite(rotate) || std::fabs(rotate) > 1e6)
        return 0;
    const long quarter = std::lround(rotate / 90.0);
    return static_cast<int>(((quarter % 4) + 4) % 4) * 90;
}

/// Points in one unit of the page's user space: 1, or what the page's UserUnit gives where a
/// drawing too large for points at most 14,400 a side says so. A value that is no size is ignored.
double PointsPerUnit(const CZM_PdfObjects& pdf, const PdfObject& page)
{
    const double unit = pdf.NumberOr(pdf.Key(&page, "UserUnit"), 1.0);
    return std::isfinite(unit) && unit > 0.0 && unit <= kMaxUserUnit ? unit : 1.0;
}

/// PDF user space (y up, `pointsPerUnit` points a unit) to internal units (y down) with the visible
/// box's top-left corner, as shown after the rotation, at the origin.
CZM_Matrix PageMatrix(const PageBox& box, int rotation, double pointsPerUnit)
{
    const double s = kUnitsPerPoint * pointsPerUnit;
    CZM_Matrix m;
    auto set = [&m](double a, double b, double c, double d, double e, double f) {
        m.m[0][0] = a;
        m.m[0][1] = b;
        m.m[1][0] = c;
        m.m[1][1] = d;
        m.m[2][0] = e;
        m.m[2][1] = f;
    };
    switch (rotation) {
    case 90:
        set(0, s, s, 0, -box.bottom * s, -box.left * s);
        break;
    case 180:
        set(-s, 0, 0, s, box.right * s, -box.bottom * s);
        break;
    case 270:
        set(0, -s, -s, 0, box.top * s, box.right * s);
        break;
    default:
        set(s, 0, 0, -s, -box.left * s, box.top * s);
        break;
    }
    return m;
}

/// True for a clip outline that is one axis-aligned rectangle: straight lines along the edges of
/// its box that go round it once. A node may lie partway along an edge, as where a writer clips
/// to the outline of a rule's stroke, which starts at the middle of the rule's end.
bool IsRectangle(const CZM_TalvoObject& clip)
{
    const CZM_TalvoPathList& paths = clip.GetPathList();
    if (paths.GetPathCount() != 1)
        return false;
    const CZM_Bounds& box = paths.GetTightBounds();
    const double eps = 1e-6 * std::max(1.0, box.Width() + box.Height());
    std::vector<CZM_PointD> points;
    for (const auto& node : paths.Paths().front()->Nodes()) {
        if (!node->IsAnchor())
            return false;
        points.push_back(node->Point());
    }
    const auto near = [eps](double a, double b) { return std::fabs(a - b) < eps; };
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CZM_PointD& a = points[i];
        const CZM_PointD& b = points[(i + 1) % points.size()];
        const bool alongEdge = (near(a.x, box.left) && near(b.x, box.left))
            || (near(a.x, box.right) && near(b.x, box.right)) || (near(a.y, box.top) && near(b.y, box.top))
            || (near(a.y, box.bottom) && near(b.y, box.bottom));
        if (!alongEdge)
            return false;
        twiceArea += a.x * b.y - b.x * a.y;
    }
    return std::fabs(std::fabs(twiceArea) / 2.0 - box.Width() * box.Height())
        <= eps * (box.Width() + box.Height());
}

/// Whether the object is a picture or holds one.
bool HoldsPicture(const CZM_TalvoObject& object)
{
    if (object.GetKind() == CZM_ObjectKind::Image)
        return true;
    const auto& children = object.Children();
    return std::any_of(children.begin(), children.end(),
                       [](const auto& child) { return HoldsPicture(*child); });
}

/// Clips that cut nothing away, such as the page-sized rectangle many writers put first, are
/// dropped: a clipped group is printed, never cut, and the user imports a PDF to cut it. A
/// rectangle clip that holds only some of what it clips whole, as the page's frame does when a
/// line of text runs past the page's edge, clips only the others: what it holds leaves its group,
/// in its place among the others so that what is painted later still lies on top, and each run of
/// the others keeps a copy of the clip.
void DropIdleClips(CZM_TalvoObject& object)
{
    for (const auto& child : object.Children()) {
        if (child->IsGroup())
            DropIdleClips(*child);
    }
    CZM_TalvoObject* clip = object.GetClipChild();
    if (clip == nullptr || !IsRectangle(*clip) || object.GetChild(0) != clip)
        return;
    const CZM_Bounds& frame = clip->GetTightBox();
    const double eps = 1e-6 * std::max(1.0, frame.Width() + frame.Height());
    const auto within = [&frame](const CZM_TalvoObject& child, double slack) {
        const CZM_Bounds& box = child.GetHullBox();
        return box.left >= frame.left - slack && box.right <= frame.right + slack
            && box.top >= frame.top - slack && box.bottom <= frame.bottom + slack;
    };
    // A clip that would take no more than a quarter point off shapes, as a table cell's clip
    // takes the tips of the descenders of its text, takes off too little for a print or a cut to
    // show. A picture, printed and never cut, keeps its clip.
    const auto holds = [&](const CZM_TalvoObject& child) {
        return within(child, eps) || (within(child, eps + kUnitsPerPoint / 4.0) && !HoldsPicture(child));
    };
    std::size_t held = 0;
    for (const auto& child : object.Children()) {
        if (child.get() != clip && holds(*child))
            ++held;
    }
    if (held == 0)
        return;
    if (held + 1 == object.Children().size()) {
        object.DeleteChild(clip);
        return;
    }
    std::vector<std::unique_ptr<CZM_TalvoObject>> children = object.RemoveAllChildren();
    std::unique_ptr<CZM_TalvoObject> outline = std::move(children.front());
    CZM_TalvoObject* run = nullptr;  // the group of the clipped objects painted since the last held one
    for (auto& child : std::span(children).subspan(1)) {
        if (holds(*child)) {
            object.AddChild(std::move(child));
            run = nullptr;
            continue;
        }
        if (run == nullptr) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            group->AddChild(outline ? std::move(outline)
                                    : clip->Clone(CZM_CloneFlags::Geometry,
                                                  CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke));
            run = object.AddChild(std::move(group));
        }
        run->AddChild(std::move(child));
    }
}

/// The page draws inside a clip of its frame; once that clip is dropped for cutting nothing, its
/// group holds the page's objects for no reason, and they move up into the root.
void HoistIdleFrame(CZM_TalvoObject& root)
{
    if (root.GetChildCount() != 1)
        return;
    CZM_TalvoObject* frame = root.GetChild(0);
    if (!frame->IsGroup() || frame->GetClipChild() != nullptr)
        return;
    std::unique_ptr<CZM_TalvoObject> holder = root.RemoveChild(frame);
    for (auto& child : holder->RemoveAllChildren())
        root.AddChild(std::move(child));
}

}  // namespace

struct CZM_TalvoObjectImporterPdf::Document {
    // The bytes the library reads, and its stream over them, outlive the library's document.
    std::vector<std::uint8_t> owned;  // a file mended in memory; empty while the source is read as it is
    CZM_PdfSource source;  // what the library reads: a file on disk, the caller's bytes, or `owned`
    std::unique_ptr<std::streambuf> buffer;
    std::unique_ptr<std::istream> stream;
    PoDoFo::PdfMemDocument pdf;
    std::filesystem::path path;  // empty for a document read from memory
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;

    /// The source when its streams can be read where they lie: all but an encrypted file's,
    /// whose streams only the library can decrypt.
    CZM_PdfSource StreamsInPlace() const { return !pdf.GetEncrypted() ? source : CZM_PdfSource {}; }

    /// Loads the document from the source, which is read where it lies until the document goes.
    void Load(CZM_PdfSource from)
    {
        source = std::move(from);
        buffer = source.StreamBuffer();
        stream = std::make_unique<std::istream>(buffer.get());
        // The counted device owns the device, which reads the stream it is given.
        pdf.LoadFromDevice(PoDoFo::PdfRefCountedInputDevice(
            std::make_unique<PoDoFo::PdfInputDevice>(stream.get()).release()));
    }
};

CZM_TalvoObjectImporterPdf::CZM_TalvoObjectImporterPdf() = default;
CZM_TalvoObjectImporterPdf::~CZM_TalvoObjectImporterPdf() = default;

bool CZM_TalvoObjectImporterPdf::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.find("%PDF-") != std::string::npos;
}

bool CZM_TalvoObjectImporterPdf::OpenBytes(std::span<const std::uint8_t> bytes)
{
    return OpenDocument(CZM_PdfSource(bytes), bytes);
}

bool CZM_TalvoObjectImporterPdf::OpenDocument(const CZM_PdfSource& source,
                                              std::span<const std::uint8_t> bytes)
{
    PrepareLibrary();
    document_.reset();
    switch (ScanPdfFile(bytes)) {
    case CZM_PdfScanVerdict::Fits:
        break;
    case CZM_PdfScanVerdict::PackedTooLarge:
        (void)Fail("The PDF file packs more into its object streams than any real document holds, and was "
                   "stopped before it filled the memory.");
        return false;
    case CZM_PdfScanVerdict::NestedTooDeep:
        (void)Fail("The PDF file nests its dictionaries and arrays deeper than any real document does, and "
                   "was not opened.");
        return false;
    }
    auto document = std::make_unique<Document>();
    try {
        try {
            document->Load(source);
        } catch (const PoDoFo::PdfError& error) {
            // A cross-reference that misses its objects is rebuilt from where they truly are.
            if (error.GetError() == PoDoFo::ePdfError_InvalidPassword)
                throw;
            auto mended = RebuildPdfCrossReference(bytes);
            if (!mended)
                throw;
            // The first document keeps the bytes the message below may still look at.
            auto repaired = std::make_unique<Document>();
            repaired->owned = std::move(*mended);
            repaired->Load(CZM_PdfSource(repaired->owned));
            document = std::move(repaired);
        }
    } catch (const PoDoFo::PdfError& error) {
        // An encrypted file that does not open with an empty password fails in the key check or,
        // for ciphers the system's crypto library no longer offers, in the cipher's set-up.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (error.GetError() == PoDoFo::ePdfError_InvalidPassword
            || text.find("/Encrypt") != std::string_view::npos) {
            (void)Fail("The PDF file is encrypted or protected by a password and cannot be imported.");
        } else {
            (void)Fail("The PDF file is damaged and cannot be read.");
        }
        return false;
    } catch (const std::exception&) {
        (void)Fail("The PDF file is damaged and cannot be read.");
        return false;
    }
    document_ = std::move(document);
    return true;
}

bool CZM_TalvoObjectImporterPdf::Open(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) {
        (void)Fail("The PDF file cannot be opened.");
        return false;
    }
    if (document_ && document_->path == path && document_->size == size && document_->modified == modified)
        return true;
    document_.reset();
    const std::optional<CZM_PdfSource> source = CZM_PdfSource::OpenFile(path);
    if (!source) {
        (void)Fail("The PDF file cannot be read.");
        return false;
    }
    if (source->Size() > kMaxFileBytes) {
        (void)Fail("The PDF file is too large to import.");
        return false;
    }
    // The whole file is looked at once before the library opens it, and then let go: the
    // document reads the file on disk as it is asked for.
    std::vector<std::uint8_t> whole;
    const std::span<const std::uint8_t> bytes
        = source->Read(0, static_cast<std::size_t>(source->Size()), whole);
    if (bytes.size() != source->Size()) {
        (void)Fail("The PDF file cannot be read.");
        return false;
    }
    if (!OpenDocument(*source, bytes))
        return false;
    document_->path = path;
    document_->size = size;
    document_->modified = modified;
    return true;
}

int CZM_TalvoObjectImporterPdf::GetPageCount(const std::filesystem::path& path)
{
    error_.clear();
    if (!Open(path))
        return 0;
    try {
        // Each page is an object of its own: a page tree that claims more pages than the file
        // holds objects is damaged, and its claim is not believed.
        const auto objects = static_cast<long long>(document_->pdf.GetObjects().GetObjectCount());
        const int count = static_cast<int>(std::min<long long>(document_->pdf.GetPageCount(), objects));
        if (count <= 0)
            (void)Fail("The PDF file holds no pages.");
        return std::max(count, 0);
    } catch (const PoDoFo::PdfError&) {
        (void)Fail("The PDF file is damaged and cannot be read.");
        return 0;
    }
}

std::optional<CZM_TalvoObjectImporterPdf::PageSize>
CZM_TalvoObjectImporterPdf::GetPageSize(const std::filesystem::path& path, int pageIndex)
{
    if (!Open(path))
        return std::nullopt;
    try {
        if (pageIndex < 0 || pageIndex >= document_->pdf.GetPageCount())
            return std::nullopt;
        const PoDoFo::PdfPage* page = document_->pdf.GetPage(pageIndex);
        if (page == nullptr || page->GetObject() == nullptr)
            return std::nullopt;
        const CZM_PdfObjects pdf(document_->pdf.GetObjects());
        const PageBox box = VisibleBox(pdf, *page->GetObject());
        const bool turned = Rotation(pdf, *page->GetObject()) % 180 != 0;
        const double inchesPerUnit = PointsPerUnit(pdf, *page->GetObject()) / 72.0;
        const double w = (box.right - box.left) * inchesPerUnit;
        const double h = (box.top - box.bottom) * inchesPerUnit;
        return turned ? PageSize {h, w} : PageSize {w, h};
    } catch (const PoDoFo::PdfError&) {
        return std::nullopt;
    }
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPdf::ReadPage(int pageIndex, CZM_ImportFlags flags,
                                                                      std::string_view name)
{
    resolution_ = 72.0;
    skippedText_ = false;
    auto root = std::make_unique<CZM_TalvoObjectGroup>();
    bool complete = true;
    bool stopped = false;
    bool skippedPictures = false;
    bool damaged = false;
    const CZM_WorkLimit ownLimit;
    const CZM_WorkLimit& limit = workLimit_ != nullptr ? *workLimit_ : ownLimit;
    try {
        if (pageIndex < 0 || pageIndex >= document_->pdf.GetPageCount())
            return Fail("The PDF file has no such page.");
        const PoDoFo::PdfPage* page = document_->pdf.GetPage(pageIndex);
        if (page == nullptr || page->GetObject() == nullptr)
            return Fail("The PDF page cannot be read.");
        const PdfObject& pageObject = *page->GetObject();
        const CZM_PdfObjects pdf(document_->pdf.GetObjects());
        CZM_PdfPageReader reader(document_->pdf.GetObjects(),
                                 strokeStyles_ != nullptr ? strokeStyles_ : GetStrokeStyleList(0),
                                 document_->StreamsInPlace());
        reader.SetWorkLimit(&limit);
        const PageBox box = VisibleBox(pdf, pageObject);
        complete = reader.Read(pageObject,
                               PageMatrix(box, Rotation(pdf, pageObject), PointsPerUnit(pdf, pageObject)),
                               {box.left, box.top, box.right, box.bottom}, *root);
        skippedText_ = reader.SkippedText();
        skippedPictures = reader.SkippedPictures();
        stopped = reader.StoppedByWorkLimit();
    } catch (const PoDoFo::PdfError&) {
        damaged = true;
    } catch (const std::exception&) {
        damaged = true;
    }
    if (!document_->source.Unchanged()) {
        // What was read may mix the file as it was with the file as it is.
        document_.reset();
        return Fail("The PDF file changed while it was read. Import it again.");
    }
    if (damaged)
        return Fail("The PDF page is damaged and cannot be read.");
    if (stopped)
        return FailAtWorkLimit(limit);
    if (!complete)
        return Fail("The PDF page repeats its shapes beyond any real drawing.");
    DropIdleClips(*root);
    HoistIdleFrame(*root);
    RemoveEmptyGroups(*root);
    if (!root->HasChildren()) {
        if (skippedText_)
            return Fail("The PDF page holds only text in fonts that cannot be read. Convert the text to "
                        "outlines and import it again.");
        if (skippedPictures)
            return Fail(
                "The PDF page holds only pictures in JBIG2 or JPEG 2000 coding, which cannot be read. "
                "Save the page with its pictures in another coding and import it again.");
        return Fail("The PDF page holds no shapes that can be imported.");
    }
    root->UpdateBoundsFromChildren();
    if (!Has(flags, CZM_ImportFlags::KeepPlacement)) {
        const CZM_Bounds box = root->GetTightBox();
        ShiftLeaves(*root, -box.left, -box.top);
        root->UpdateBoundsFromChildren();
    }
    root->SetName(name);
    root->SetLibraryName(name);
    return root;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPdf::ImportPage(const std::filesystem::path& path,
                                                                        int pageIndex, CZM_ImportFlags flags)
{
    error_.clear();
    if (!Open(path))
        return nullptr;
    return ReadPage(pageIndex, flags, path.filename().string());
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPdf::Import(const std::filesystem::path& path,
                                                                    CZM_ImportFlags flags)
{
    return ImportPage(path, 0, flags);
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterPdf::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags,
                                             std::string_view name)
{
    return ImportPageFromMemory(bytes, 0, flags, name);
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterPdf::ImportPageFromMemory(std::span<const std::uint8_t> bytes, int pageIndex,
                                                 CZM_ImportFlags flags, std::string_view name)
{
    error_.clear();
    if (!OpenBytes(bytes))
        return nullptr;
    std::unique_ptr<CZM_TalvoObject> root = ReadPage(pageIndex, flags, name);
    // The document reads the caller's bytes, which are only lent for this call.
    document_.reset();
    return root;
}
