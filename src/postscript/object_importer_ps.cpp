#include "postscript/object_importer_ps.h"

#include "objects/styles/stroke_style.h"

#include "exchange/pdf/object_importer_pdf.h"
#include "objects/groups/object_group.h"
#include "postscript/postscript_shape_builder.h"
#include "postscript/postscript_vm.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

/// A PDF header at the start, with no PostScript header before it: an Illustrator file saved as
/// PDF, whose private data may hold PostScript fragments that are not meant to be run.
bool IsPdfFirst(std::span<const std::uint8_t> bytes)
{
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 1024));
    const std::size_t pdf = head.find("%PDF-");
    return pdf != std::string_view::npos && head.substr(0, pdf).find("%!PS-Adobe") == std::string_view::npos;
}

/// The four numbers after `key` on the line that starts with it, in `text`; none when the line is
/// missing, says "(atend)" or does not give an upright box of some size.
std::optional<std::array<double, 4>> BoxAfter(std::string_view text, std::string_view key)
{
    std::size_t at = 0;
    while ((at = text.find(key, at)) != std::string_view::npos) {
        const bool lineStart = at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
        at += key.size();
        if (!lineStart) {
            continue;
        }
        std::array<double, 4> box {};
        const char* p = text.data() + at;
        const char* end = text.data() + text.size();
        bool read = true;
        for (double& v : box) {
            while (p < end && (*p == ' ' || *p == '\t')) {
                ++p;
            }
            const auto [next, error] = std::from_chars(p, end, v);
            if (error != std::errc {} || !std::isfinite(v)) {
                read = false;
                break;
            }
            p = next;
        }
        if (read && box[2] > box[0] && box[3] > box[1]) {
            return box;
        }
    }
    return std::nullopt;
}

/// The bounding box the file's comments state, in points (left, bottom, right, top): the
/// high-resolution one where given. A box deferred to the end is read from the file's last part.
std::optional<std::array<double, 4>> StatedBoundingBox(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kHeadBytes = 64 * 1024;
    constexpr std::size_t kTailBytes = 64 * 1024;
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string_view head = all.substr(0, kHeadBytes);
    if (const std::size_t end = head.find("%%EndComments"); end != std::string_view::npos) {
        head = head.substr(0, end);
    }
    const std::string_view tail = all.substr(all.size() - std::min(all.size(), kTailBytes));
    for (const std::string_view key : {"%%HiResBoundingBox:", "%%BoundingBox:"}) {
        if (auto box = BoxAfter(head, key)) {
            return box;
        }
        if (auto box = BoxAfter(tail, key)) {
            return box;
        }
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPs::Import(const std::filesystem::path& path,
                                                                   CZM_ImportFlags flags)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return Fail("The file cannot be opened.");
    }
    if (size > CZM_PostscriptVM::kMaxFileBytes) {
        return Fail("The file is too large to import.");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail("The file cannot be opened.");
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Fail("The file cannot be read.");
    }
    return ImportFromMemory(bytes, flags, path.filename().string());
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterPs::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags,
                                            std::string_view name)
{
    error_.clear();
    page_.reset();
    resolution_ = 72.0;
    if (IsPdfFirst(bytes)) {
        CZM_TalvoObjectImporterPdf pdf;
        auto root = pdf.ImportFromMemory(bytes, flags, name);
        if (!root) {
            return Fail(pdf.GetLastError());
        }
        return root;
    }
    CZM_PostscriptShapeBuilder builder(strokeStyles_ != nullptr ? strokeStyles_ : GetStrokeStyleList(0));
    bool complete = false;
    bool started = false;
    bool refused = false;
    bool stopped = false;
    CZM_PsError code = CZM_PsError::None;
    const CZM_WorkLimit ownLimit;
    const CZM_WorkLimit& limit = workLimit_ != nullptr ? *workLimit_ : ownLimit;
    {
        CZM_PostscriptVM vm;
        vm.SetPainter(&builder);
        if (const auto box = StatedBoundingBox(bytes)) {
            vm.SetPageBox(*box);  // an EPS file's page is its box
        }
        vm.SetWorkLimit(&limit);
        builder.SetWorkLimit(&limit);
        complete = vm.RunStream(bytes);
        started = vm.Started();
        refused = vm.Refused();
        stopped = vm.StoppedByWorkLimit();
        code = vm.GetError();
    }
    if (stopped) {
        // What a cancelled or overlong run painted is no faithful picture of the file.
        return FailAtWorkLimit(limit);
    }
    if (refused) {
        return Fail(
            "This file holds its pages in PDF together with a PDF reader written in PostScript, which "
            "cannot be imported. Import the PDF file it was made from instead.");
    }
    if (!started) {
        return Fail("The file is not a PostScript, EPS or Illustrator file.");
    }
    if (builder.Overflowed()) {
        return Fail("The file repeats its shapes beyond any real drawing.");
    }
    if (builder.Empty()) {
        if (code == CZM_PsError::LimitCheck) {
            return Fail(
                "The file goes beyond what a drawing needs (it loops, nests too deeply or asks for too "
                "much memory) and was stopped before it drew anything.");
        }
        if (!complete) {
            return Fail("The file is damaged or uses PostScript that cannot be imported.");
        }
        return Fail("The file holds no shapes that can be imported.");
    }
    auto root = std::make_unique<CZM_TalvoObjectGroup>();
    builder.Finish(*root);
    if (limit.Reached()) {
        return FailAtWorkLimit(limit);  // the outlines of nonzero fills were cut short
    }
    root->UpdateBoundsFromChildren();
    if (!Has(flags, CZM_ImportFlags::KeepPlacement)) {
        const CZM_Bounds box = root->GetTightBox();
        ShiftLeaves(*root, -box.left, -box.top);
        root->UpdateBoundsFromChildren();
    } else if (const auto box = StatedBoundingBox(bytes)) {
        // The drawing keeps its place on its stated page, whose top-left corner is the origin.
        constexpr double k = CZM_TalvoObject::kUnitsPerInch / 72.0;
        const auto [left, bottom, right, top] = *box;
        ShiftLeaves(*root, -left * k, top * k);
        root->UpdateBoundsFromChildren();
        page_ = CZM_Bounds {0.0, 0.0, (right - left) * k, (top - bottom) * k};
    }
    root->SetName(name);
    root->SetLibraryName(name);
    return root;
}

bool CZM_TalvoObjectImporterPs::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.starts_with("%!") || head.find("%!PS-Adobe") != std::string::npos
        || head.find("%PDF-") != std::string::npos;
}
