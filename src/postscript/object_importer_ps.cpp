#include "postscript/object_importer_ps.h"

#include "objects/styles/stroke_style.h"

#include "exchange/pdf/object_importer_pdf.h"
#include "foundation/images/image_limits.h"
#include "foundation/system/paper_size.h"
#include "objects/groups/object_group.h"
#include "postscript/postscript_shape_builder.h"
#include "postscript/postscript_vm.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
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

/// The file's header comments: from its header line (as the interpreter finds it: the first
/// "%!PS-Adobe", else the comment the file opens with) to "%%EndComments" or the first line that
/// is no comment. Comments further on may belong to a document the file embeds (a picture placed
/// with its own box) and say nothing of the file's page.
std::string_view HeaderComments(std::string_view all)
{
    all = all.substr(0, 64 * 1024);
    std::size_t at = all.find("%!PS-Adobe");
    if (at == std::string_view::npos && !all.starts_with("%"))
        return {};
    at = at == std::string_view::npos ? 0 : at;
    for (std::size_t line = at; line < all.size();) {
        const std::size_t next = all.find_first_of("\r\n", line);
        const std::string_view text
            = all.substr(line, next == std::string_view::npos ? all.npos : next - line);
        if (!text.empty() && (text[0] != '%' || text.starts_with("%%EndComments")))
            return all.substr(at, line - at);
        if (next == std::string_view::npos)
            break;
        line = next + 1;
    }
    return all.substr(at);
}

/// The comments after the file's last "%%Trailer" line, where a header that says "(atend)"
/// leaves its values; empty without one.
std::string_view TrailerComments(std::string_view all)
{
    const std::string_view tail = all.substr(all.size() - std::min<std::size_t>(all.size(), 64 * 1024));
    for (std::size_t at = tail.rfind("%%Trailer"); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : tail.rfind("%%Trailer", at - 1)) {
        if (at == 0 || tail[at - 1] == '\n' || tail[at - 1] == '\r')
            return tail.substr(at);
    }
    return {};
}

/// The rest of the first line of `text` that starts with `key`, blanks before it skipped; none
/// without such a line.
std::optional<std::string_view> ValueAfter(std::string_view text, std::string_view key)
{
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        if (at != 0 && text[at - 1] != '\n' && text[at - 1] != '\r')
            continue;
        std::string_view value = text.substr(at + key.size());
        value = value.substr(0, value.find_first_of("\r\n"));
        value.remove_prefix(std::min(value.size(), value.find_first_not_of(" \t")));
        return value;
    }
    return std::nullopt;
}

/// The numbers that open `text`, as many as `values` holds; false when fewer are there.
bool ReadNumbers(std::string_view text, std::span<double> values)
{
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (double& v : values) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        const auto [next, error] = std::from_chars(p, end, v);
        if (error != std::errc {} || !std::isfinite(v))
            return false;
        p = next;
    }
    return true;
}

/// An upright box of some size after `key` in `text` (left, bottom, right, top); none when the
/// line is missing or gives no such box.
std::optional<std::array<double, 4>> BoxAfter(std::string_view text, std::string_view key)
{
    std::array<double, 4> box {};
    const std::optional<std::string_view> value = ValueAfter(text, key);
    if (!value || !ReadNumbers(*value, box) || box[2] <= box[0] || box[3] <= box[1])
        return std::nullopt;
    return box;
}

/// The bounding box the file's header states, in points (left, bottom, right, top): the
/// high-resolution one where given. A box the header defers to the end is read from the trailer.
std::optional<std::array<double, 4>> StatedBoundingBox(std::string_view all)
{
    const std::string_view head = HeaderComments(all);
    for (const std::string_view key : {"%%HiResBoundingBox:", "%%BoundingBox:"}) {
        if (auto box = BoxAfter(head, key))
            return box;
        const std::optional<std::string_view> value = ValueAfter(head, key);
        if (value && value->starts_with("(atend)")) {
            if (auto box = BoxAfter(TrailerComments(all), key))
                return box;
        }
    }
    return std::nullopt;
}

/// An encapsulated drawing, not a page: its first line says so ("%!PS-Adobe-3.0 EPSF-3.0").
bool IsEncapsulated(std::string_view all)
{
    const std::string_view head = HeaderComments(all);
    return head.substr(0, head.find_first_of("\r\n")).find("EPSF") != std::string_view::npos;
}

/// The size of the first medium the header names ("%%DocumentMedia: A4 595 842 0 () ()"), in
/// points; none when it names none of some size.
std::optional<std::array<double, 2>> StatedMedium(std::string_view all)
{
    std::optional<std::string_view> value = ValueAfter(HeaderComments(all), "%%DocumentMedia:");
    std::array<double, 2> size {};
    if (!value)
        return std::nullopt;
    value->remove_prefix(std::min(value->size(), value->find_first_of(" \t")));  // the medium's name
    if (!ReadNumbers(*value, size) || size[0] <= 0.0 || size[1] <= 0.0)
        return std::nullopt;
    return size;
}

/// A file's bytes in memory of their own, whose start goes back to the system as the run reads
/// past it: a drawing of many shapes is tens of megabytes of text, which need not stay resident
/// beside the shapes made from it.
class FileBytes {
public:
    enum class Status : std::uint8_t { Read, NotOpened, NotRead };

    FileBytes() = default;
    ~FileBytes() { LetGoBefore(size_); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    /// Reads up to `size` bytes in one call: taken a character at a time, the reading of a
    /// drawing of many shapes was a tenth of its import. A file cut short since counts as far as
    /// it goes.
    [[nodiscard]] Status Read(const std::filesystem::path& path, std::size_t size)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Status::NotOpened;
        Status status = Status::Read;
        if (size > 0) {
            void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED) {
                status = Status::NotRead;
            } else {
                base_ = static_cast<std::uint8_t*>(mapped);
                mapped_ = size;
            }
        }
        while (status == Status::Read && size_ < mapped_) {
            const ssize_t got = read(fd, base_ + size_, mapped_ - size_);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                status = Status::NotRead;
            else if (got == 0)
                break;
            else
                size_ += static_cast<std::size_t>(got);
        }
        close(fd);
        return status;
    }

    std::span<const std::uint8_t> Bytes() const { return {base_, size_}; }

    /// Gives back the whole pages before `offset`, and all of them for an offset at the end or
    /// past it: reading them afterwards is a fault.
    void LetGoBefore(std::size_t offset)
    {
        static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t end = offset >= size_ ? mapped_ : offset / page * page;
        if (end > released_) {
            (void)munmap(base_ + released_, end - released_);
            released_ = end;
        }
    }

private:
    std::uint8_t* base_ = nullptr;
    std::size_t mapped_ = 0;  // bytes mapped from base_
    std::size_t size_ = 0;  // bytes read
    std::size_t released_ = 0;  // bytes from base_ given back, whole pages
};

/// How a run stopped at the interpreter's limits begins its message.
constexpr std::string_view kStoppedAtLimit = "The file goes beyond what a drawing needs (it loops, nests too "
                                             "deeply or asks for too much memory) and was stopped";

/// How a run ended, for what the user reads after an import that painted something.
enum class RunEnd { Complete, AtLimit, AtError };

/// What a run that painted something left out, past the interpreter's limits or from an error on,
/// for the user to read after the import; empty when it left out nothing.
std::string LeftOutNotice(RunEnd end, std::size_t picturesLeftOut)
{
    std::string notice;
    if (end == RunEnd::AtLimit) {
        notice.assign(kStoppedAtLimit);
        notice += ": only what it drew before then came in.";
    } else if (end == RunEnd::AtError) {
        notice = "The file uses PostScript that cannot be imported, or is damaged, part way through: only "
                 "what it drew before then came in.";
    }
    if (picturesLeftOut > 0) {
        const std::string limit = " of more than "
            + std::to_string(marlo::images::kMaxImagePixels / 1'000'000) + " million pixels";
        notice += notice.empty() ? "" : " ";
        notice += picturesLeftOut == 1
            ? "1 picture" + limit + " was left out."
            : std::to_string(picturesLeftOut) + " pictures" + limit + " were left out.";
    }
    return notice;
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
    FileBytes file;
    switch (file.Read(path, static_cast<std::size_t>(size))) {
    case FileBytes::Status::Read:
        break;
    case FileBytes::Status::NotOpened:
        return Fail("The file cannot be opened.");
    case FileBytes::Status::NotRead:
        return Fail("The file cannot be read.");
    }
    return ImportBytes(file.Bytes(), flags, path.filename().string(),
                       [&file](std::size_t offset) { file.LetGoBefore(offset); });
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterPs::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags,
                                            std::string_view name)
{
    return ImportBytes(bytes, flags, name, nullptr);
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterPs::ImportBytes(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags,
                                       std::string_view name,
                                       const std::function<void(std::size_t offset)>& passed)
{
    error_.clear();
    notice_.clear();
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
    bool cutShort = false;
    std::size_t picturesLeftOut = 0;
    CZM_PsError code = CZM_PsError::None;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool encapsulated = IsEncapsulated(text);
    const std::optional<std::array<double, 4>> statedBox = StatedBoundingBox(text);
    const std::optional<std::array<double, 2>> medium = encapsulated ? std::nullopt : StatedMedium(text);
    // A page (not an encapsulated drawing) whose size the file sets or states is cut to that
    // page, as a printer cuts it; without one, nothing says where its edge lies.
    std::optional<std::array<double, 4>> page;
    bool drawing = encapsulated;  // a drawing, not a page: an EPS file or an Illustrator document
    const CZM_WorkLimit ownLimit;
    const CZM_WorkLimit& limit = workLimit_ != nullptr ? *workLimit_ : ownLimit;
    {
        CZM_PostscriptVM vm;
        vm.SetPainter(&builder);
        if (medium)
            vm.SetPageBox({0.0, 0.0, (*medium)[0], (*medium)[1]});
        else if (statedBox)
            vm.SetPageBox(*statedBox);  // an EPS file's page is its box
        else {
            // A page that states no size is the system's default paper, as a printer here takes it.
            const CZM_PaperSize paper = SystemDefaultPaper();
            vm.SetPageBox({0.0, 0.0, paper.width, paper.height});
        }
        vm.SetWorkLimit(&limit);
        vm.SetPassedBytes(passed);
        builder.SetWorkLimit(&limit);
        complete = vm.RunStream(bytes);
        started = vm.Started();
        refused = vm.Refused();
        stopped = vm.StoppedByWorkLimit();
        picturesLeftOut = vm.PicturesLeftOut();
        code = vm.GetError();
        // A run ends where the file says it is done, where its text ends, or at `quit`, as a
        // program's last page does; at any other error it stopped short of the file's end.
        cutShort = !complete && !vm.ReadToEnd() && code != CZM_PsError::Quit;
        // Illustrator documents keep artwork beside their artboard on purpose.
        drawing = encapsulated || vm.IsIllustrator();
        if (!drawing && (medium || vm.PageSizeSet()))
            page = vm.PageBox();
    }
    // Nothing reads the file after its run: what the shapes hold is their own.
    if (passed)
        passed(bytes.size());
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
            return Fail(std::string(kStoppedAtLimit) + " before it drew anything.");
        }
        if (cutShort) {
            return Fail("The file is damaged or uses PostScript that cannot be imported.");
        }
        return Fail("The file holds no shapes that can be imported.");
    }
    auto root = std::make_unique<CZM_TalvoObjectGroup>();
    if (page)
        builder.ClipToPage(*page);
    builder.Finish(*root);
    if (limit.Reached()) {
        return FailAtWorkLimit(limit);  // the outlines of nonzero fills were cut short
    }
    root->UpdateBoundsFromChildren();
    if (!Has(flags, CZM_ImportFlags::KeepPlacement)) {
        const CZM_Bounds box = root->GetTightBox();
        ShiftLeaves(*root, -box.left, -box.top);
        root->UpdateBoundsFromChildren();
    } else if (const auto box = page ? page : drawing ? statedBox : std::nullopt) {
        // The drawing keeps its place on its page, or else a drawing's stated box, whose top-left
        // corner is the origin. The box a page states is only a note of where its marks lie,
        // often short of some.
        constexpr double k = CZM_TalvoObject::kUnitsPerInch / 72.0;
        const auto [left, bottom, right, top] = *box;
        ShiftLeaves(*root, -left * k, top * k);
        root->UpdateBoundsFromChildren();
        page_ = CZM_Bounds {0.0, 0.0, (right - left) * k, (top - bottom) * k};
    }
    root->SetName(name);
    root->SetLibraryName(name);
    notice_ = LeftOutNotice(code == CZM_PsError::LimitCheck ? RunEnd::AtLimit
                                : cutShort                  ? RunEnd::AtError
                                                            : RunEnd::Complete,
                            picturesLeftOut);
    return root;
}

bool CZM_TalvoObjectImporterPs::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.starts_with("%") || head.find("%!PS-Adobe") != std::string::npos
        || head.find("%PDF-") != std::string::npos;
}
