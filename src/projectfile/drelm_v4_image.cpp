// The `image` element of version 4 project files: a picture object with its picture embedded as
// base64 (project saves) or named by its stored files (undo and autosave page files). The picture
// is read only from the project itself or from the program's own working folder: the source path
// is only remembered, never opened, since a project from someone else could name any file of the
// user's, which the next save would then embed.
#include "foundation/binary/base64.h"
#include "foundation/images/image.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/system/processors.h"
#include "objects/object_image.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using drelm_v4::Attribute;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::TextAttribute;
using drelm_v4::WorkingFile;

namespace {

bool IsJpegExtension(const CZM_FilePath& path)
{
    std::string extension = path.GetExtension(false);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension == "jpg";
}

std::span<const std::uint8_t> Bytes(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.data(), bytes.size()};
}

/// A stored picture written into the project as base64 a piece at a time, each piece read and
/// encoded while the ones before it are written. The text is the same as that of the whole file
/// encoded at once (the pieces hold whole three-byte groups), and neither the file nor its text is
/// ever held whole.
class StoredPictureText {
public:
    explicit StoredPictureText(const CZM_FilePath& path)
        : fd_(::open(path.GetFsPath().c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat info { };
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode))
            size_ = static_cast<std::uint64_t>(info.st_size);
    }
    ~StoredPictureText()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    StoredPictureText(const StoredPictureText&) = delete;
    StoredPictureText& operator=(const StoredPictureText&) = delete;

    /// The file's size; empty when it cannot be read.
    std::optional<std::uint64_t> Size() const { return size_; }

    /// Writes the text of the whole file; false when a piece could not be read.
    bool WriteTo(CZM_XmlWriter& writer) const;

    /// The text of the piece `index`; empty when the file ends early or cannot be read.
    std::optional<std::string> Piece(std::uint64_t index) const
    {
        const std::uint64_t at = index * kPieceBytes;
        std::vector<std::uint8_t> bytes(
            static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, *size_ - at)));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t read
                = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(at + got));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                return std::nullopt;
            got += static_cast<std::size_t>(read);
        }
        return Base64Encode(bytes);
    }

    /// How many pieces the file's text is made in.
    std::uint64_t PieceCount() const { return (size_.value_or(0) + kPieceBytes - 1) / kPieceBytes; }

private:
    static constexpr std::size_t kPieceBytes = 3 * 256 * 1024;

    int fd_;
    std::optional<std::uint64_t> size_;
};

/// Makes the pieces of a stored picture's text, in any order, on the writing thread and on one
/// more, a few pieces ahead of the writing; the writing thread takes them in order. It makes the
/// next piece nobody has started itself rather than wait, so a save never waits on a thread that
/// is waiting for a processor, unless every piece within reach is being made there.
class PiecesAhead {
public:
    explicit PiecesAhead(const StoredPictureText& file)
        : file_(file)
        , count_(file.PieceCount())
    {
        if (count_ < 2 || marlo::UsableProcessors() < 2)
            return;
        try {
            thread_ = std::thread([this] { MakeAhead(); });
        } catch (const std::system_error&) {
            // No second thread: every piece is made as it is taken.
        }
    }
    ~PiecesAhead()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    PiecesAhead(const PiecesAhead&) = delete;
    PiecesAhead& operator=(const PiecesAhead&) = delete;

    /// The text of the next piece in order; empty when it could not be read.
    std::optional<std::string> TakeNext()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (const auto made = made_.find(taken_); made != made_.end()) {
                std::optional<std::string> text = std::move(made->second);
                made_.erase(made);
                ++taken_;
                lock.unlock();
                changed_.notify_all();
                return text;
            }
            if (const std::optional<std::uint64_t> piece = Claim()) {
                lock.unlock();
                std::optional<std::string> text = file_.Piece(*piece);
                lock.lock();
                made_.emplace(*piece, std::move(text));
                continue;
            }
            changed_.wait(lock);  // the piece wanted is being made on the other thread
        }
    }

private:
    /// Pieces made but not yet taken, and those being made, are at most this many.
    static constexpr std::uint64_t kReach = 4;

    /// The next piece nobody has started, within reach of the writing; called locked.
    std::optional<std::uint64_t> Claim()
    {
        if (next_ >= count_ || next_ >= taken_ + kReach)
            return std::nullopt;
        return next_++;
    }

    void MakeAhead()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            std::optional<std::uint64_t> piece;
            while (!stopping_ && !(piece = Claim()))
                changed_.wait(lock);
            if (stopping_)
                return;
            lock.unlock();
            std::optional<std::string> text = file_.Piece(*piece);
            lock.lock();
            made_.emplace(*piece, std::move(text));
            changed_.notify_all();
        }
    }

    const StoredPictureText& file_;
    const std::uint64_t count_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t next_ = 0;  // the first piece nobody has started
    std::uint64_t taken_ = 0;  // the pieces written
    std::map<std::uint64_t, std::optional<std::string>> made_;
    bool stopping_ = false;
    std::thread thread_;
};

bool StoredPictureText::WriteTo(CZM_XmlWriter& writer) const
{
    PiecesAhead pieces(*this);
    for (std::uint64_t piece = 0; piece < PieceCount(); ++piece) {
        const std::optional<std::string> text = pieces.TakeNext();
        if (!text)
            return false;
        writer.WriteText(*text);
    }
    return true;
}

}  // namespace

void CZM_TalvoDrelmV4::WriteImage(const CZM_TalvoObjectImage& image, CZM_XmlWriter& writer)
{
    writer.WriteText("<image");
    AttributeWriter a(writer, true);
    a.Text("img_src2", image.GetSourcePath().GetText());
    a.Text("thumb_src", image.GetDisplayPath().GetText());
    a.Text("img_src_tmp", image.GetStoredPath().GetText());
    a.Real("img_w", image.GetPixelWidth());
    a.Real("img_h", image.GetPixelHeight());
    a.Int("img_dpix", image.GetResolutionX());
    a.Int("img_dpiy", image.GetResolutionY());
    if (HasMode(State().saveMode, CZM_DrelmSaveMode::StoredPictures)) {
        State().namedPictures.Hold(image.GetStoredPath(), image.GetDisplayPath(), false);
        a.UInt("img_data_id", static_cast<std::uint32_t>(image.GetImageSerial()));
        a.UInt("img_data_id2", static_cast<std::uint32_t>(image.GetImageId()));
        a.Int("img_th_w", image.GetDisplayWidth());
        a.Int("img_th_h", image.GetDisplayHeight());
    } else {
        a.Text("img_data_type", image.GetDataType() == CZM_ImageDataType::Jpeg ? "jpg" : "png");
        const StoredPictureText data(image.GetStoredPath());
        a.UInt("img_data_sz", static_cast<std::uint32_t>(data.Size().value_or(0)));
        if (data.Size()) {
            writer.WriteText(" img_data=\"");
            // A picture that stops reading part way would leave the project with half of it.
            if (!data.WriteTo(writer)) {
                writePictureUnreadable_ = true;
                RefuseObject();
            }
            writer.WriteText("\"");
        }
    }
    WriteObjectAttributes(image, writer);
    writer.WriteText(" >\n");
    WriteTransform(image.GetMatrix(), writer);
    WritePathList(image.GetPathList(), ZM_EmSize {}, writer);
    writer.WriteText("</image>\n");
}

bool CZM_TalvoDrelmV4::ReadImage(CZM_TalvoObjectImage& image, const CZM_XmlNode& element)
{
    if (Attribute(element, "img_src"))
        return ReadImageRaw(image, element);
    CZM_FilePath source;
    if (const auto text = TextAttribute(element, "img_src2"))
        source = CZM_FilePath(*text);
    const std::optional<CZM_FilePath> display = WorkingFile(element, "thumb_src", "img_");
    const std::optional<CZM_FilePath> stored = WorkingFile(element, "img_src_tmp", "img_");
    const auto integer = [&element](std::string_view name, int fallback) {
        const auto value = Attribute(element, name);
        return value ? value->GetInt(fallback) : fallback;
    };
    const int width = std::max(1, integer("img_w", 1));
    const int height = std::max(1, integer("img_h", 1));
    const int dpiX = integer("img_dpix", 72);
    const int dpiY = integer("img_dpiy", 72);
    bool jpeg = false;
    if (const auto type = TextAttribute(element, "img_data_type"))
        jpeg = *type == "jpg" || IsJpegExtension(source);
    else if (stored)
        jpeg = IsJpegExtension(*stored);  // a stored picture is named for its kind

    // Every picture written from here gets names of its own: an open project or an undo step
    // may still show files under the names the file remembers.
    image.TakeNewFileNames();
    image.SetSourcePath(source);
    bool placed = false;
    bool damaged = false;
    // The file's picture is good, but this program could not write its working copy (a full
    // disk): the errno of that write.
    int notKept = 0;
    if (const auto data = Attribute(element, "img_data")) {
        const std::vector<std::uint8_t> bytes = data->GetBinary();
        CZM_ImageJpg asJpeg;
        CZM_ImagePng asPng;
        // The stored bytes need not carry the picture's resolution; its screen copy is sized at
        // the project's, as it was when the picture was placed.
        bool decoded = false;
        if (jpeg && !bytes.empty() && asJpeg.DecodeMemory(Bytes(bytes))) {
            decoded = true;
            asJpeg.SetResolution(dpiX, dpiY);
            placed = image.StoreJpeg(Bytes(bytes), true) && image.SaveThumbnail(asJpeg);
        } else if (!bytes.empty() && asPng.DecodeMemory(Bytes(bytes), 32)) {
            decoded = true;
            asPng.SetResolution(dpiX, dpiY);
            placed = image.StorePng(Bytes(bytes), true) && image.SaveThumbnail(asPng);
        }
        notKept = decoded && !placed ? image.GetKeepError() : 0;
        damaged = !placed && notKept == 0;
    }
    if (!placed && stored && stored->Exists()) {
        CZM_Image picture;
        const CZM_FilePath thumbnail = display && display->Exists() ? *display : CZM_FilePath();
        if (thumbnail.IsEmpty() ? image.LoadImageFile(*stored, picture, false) && image.SaveThumbnail(picture)
                                : true) {
            placed = image.AdoptStoredFiles(*stored, jpeg ? CZM_ImageDataType::Jpeg : CZM_ImageDataType::Png,
                                            thumbnail.IsEmpty() ? image.GetDisplayPath() : thumbnail, width,
                                            height, dpiX, dpiY);
        }
        if (placed)
            image.SetSourcePath(source);
    }
    if (!placed && notKept != 0) {
        SetPictureNotKept(notKept);
        return false;
    }
    if (!placed && damaged) {
        SetError(CZM_DrelmError::BadPicture);
        return false;
    }
    if (!placed) {
        // Nothing holds the picture: a 1 x 1 stand-in keeps the object, its place and its size.
        CZM_Image blank;
        placed = blank.Create(1, 1, 32) && image.StorePng(Bytes(blank.EncodePng()), false)
            && image.SaveThumbnail(blank);
        if (!placed) {
            if (image.GetKeepError() != 0)
                SetPictureNotKept(image.GetKeepError());
            else
                SetError(CZM_DrelmError::BadPicture);
            return false;
        }
    }
    image.SetPixelSize(width, height);
    image.SetResolution(dpiX, dpiY);
    if (!stored || !image.GetStoredPath().IsSamePath(*stored))
        image.RegisterStoredFiles();
    (void)ReadObjectAttributes(image, element);

    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        ZM_EmSize em;
        if (name == "path_list")
            (void)ReadPathList(image.GetPathList(), em, child);
        else if (name == "transform")
            (void)ReadTransform(image, child);
    });
    const CZM_Matrix matrix = image.GetMatrix();
    if (image.GetPathList().GetPathCount() == 0) {
        image.StoreMatrix(CZM_Matrix());
        image.SetRectangleOutline();
    }
    image.SetMatrices(matrix);
    image.UpdateSurface();
    return true;
}

bool CZM_TalvoDrelmV4::ReadImageRaw(CZM_TalvoObjectImage& image, const CZM_XmlNode& element)
{
    if (const auto text = TextAttribute(element, "img_src"))
        image.SetSourcePath(CZM_FilePath(*text));
    const auto integer = [&element](std::string_view name) {
        const auto value = Attribute(element, name);
        return value ? value->GetInt(1) : 1;
    };
    const int width = std::max(1, integer("img_w"));
    const int height = std::max(1, integer("img_h"));
    const int depth = integer("img_d");
    image.TakeNewFileNames();

    CZM_Image picture;
    if (const auto data = Attribute(element, "img_data")) {
        const std::vector<std::uint8_t> bytes = data->GetBinary();
        const bool fits = (depth == 24 || depth == 32)
            && bytes.size()
                == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (depth / 8);
        // Data that does not fill the stated size is damaged: a one-pixel blank stands in, spread
        // over the picture's place, so a claimed size costs nothing the file does not hold.
        if (!(fits && picture.Create(width, height, depth, Bytes(bytes))) && !picture.Create(1, 1, 32)) {
            SetError(CZM_DrelmError::BadPicture);
            return false;
        }
    } else if (!picture.Create(1, 1, 32)) {
        SetError(CZM_DrelmError::BadPicture);
        return false;
    }
    picture.SetResolution(72, 72);
    if (!image.StorePng(Bytes(picture.EncodePng()), true) || !image.SaveThumbnail(picture)) {
        if (image.GetKeepError() != 0)
            SetPictureNotKept(image.GetKeepError());
        else
            SetError(CZM_DrelmError::BadPicture);
        return false;
    }
    image.SetPixelSize(width, height);
    image.SetResolution(72, 72);
    image.RegisterStoredFiles();
    (void)ReadObjectAttributes(image, element);

    CZM_Matrix matrix;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        ZM_EmSize em;
        if (name == "outlines")
            (void)ReadPathList(image.GetPathList(), em, child);
        else if (name == "transform")
            (void)ReadTransform(image, child);
    });
    // The older layout kept any outline; the picture's own rectangle, placed where that outline
    // was, replaces it.
    image.SetTransform(image.GetMatrix(), CZM_TransformFlags::None);
    const CZM_PointD position = image.GetPosition();
    matrix = image.GetMatrix();
    image.ClearPaths();
    image.StoreMatrix(CZM_Matrix());
    image.SetRectangleOutline();
    image.Transform(matrix, CZM_TransformFlags::Store);
    image.SetPosition(position.x, position.y);
    image.UpdateSurface();
    return true;
}
