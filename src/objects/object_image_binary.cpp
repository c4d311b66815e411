// The binary record of a picture in a design file: the stored picture travels byte for byte with
// the outline, so a design opens with its pictures on any machine.
#include "foundation/binary/bit_reader.h"
#include "foundation/binary/bit_stream.h"
#include "foundation/images/image.h"
#include "foundation/strings/string.h"
#include "objects/object_image.h"

void CZM_TalvoObjectImage::WriteBinary(CZM_BitStream& stream, std::uint32_t key) const
{
    const std::int32_t seed1 = DrawBinarySeed();
    const std::int32_t seed2 = DrawBinarySeed();
    stream.WriteUInt32Ordered(0);  // reserved
    stream.WriteInt32(seed1);
    WriteBinaryString16(stream, GetName());
    stream.WriteInt32(seed2);
    stream.WriteUInt32Ordered(static_cast<std::uint32_t>(pixelWidth_));
    stream.WriteUInt32Ordered(static_cast<std::uint32_t>(pixelHeight_));
    // A picture whose stored file is gone is written without data rather than as a broken one.
    const std::optional<std::vector<std::uint8_t>> data
        = storedPath_.IsEmpty() ? std::nullopt : storedPath_.ReadWholeFile();
    const bool hasData = data && !data->empty();
    stream.WriteByte(hasData ? static_cast<std::uint8_t>(dataType_) : 0);
    stream.WriteUInt32Ordered(hasData ? static_cast<std::uint32_t>(data->size()) : 0);
    if (hasData)
        stream.WriteBlock(data->data(), data->size());
    // The transform section holds the matrix the pixels are drawn through: after a committed
    // move it is the image matrix, not the stored object matrix, that places the picture.
    WriteMatrixBinary(stream, imageMatrix_);
    WritePathsBinary(stream, key, seed1, seed2);
}

void CZM_TalvoObjectImage::ReadBinary(CZM_BitReader& reader, std::uint32_t key)
{
    ReleaseFiles();
    storedPath_ = CZM_FilePath();
    displayPath_ = CZM_FilePath();
    sourcePath_ = CZM_FilePath();
    NewFileNames();
    (void)reader.ReadUInt32();  // reserved
    const auto seed1 = static_cast<std::int32_t>(reader.ReadUInt32());
    CZM_String name;
    (void)reader.ReadString16(name);
    SetName(name.str());
    const auto seed2 = static_cast<std::int32_t>(reader.ReadUInt32());
    const std::uint32_t width = reader.ReadUInt32();
    const std::uint32_t height = reader.ReadUInt32();
    SetPixelSize(width, height);
    const std::uint8_t type = reader.ReadUInt8();
    // A length beyond the record is damage: nothing is stored and the rest reads as zeros.
    const std::uint32_t length = reader.ReadUInt32();
    std::vector<std::uint8_t> data;
    if (type != 0 && length <= reader.GetRemaining())
        data = reader.ReadBlock(length);
    if (!data.empty()) {
        const bool stored = type == static_cast<std::uint8_t>(CZM_ImageDataType::Jpeg)
            ? StoreJpeg(data, false)
            : StorePng(data, false);
        CZM_Image picture;
        if (stored && LoadImageFile(storedPath_, picture, false) && SaveThumbnail(picture)) {
            resolutionX_ = std::max(1, picture.GetXResolution());
            resolutionY_ = std::max(1, picture.GetYResolution());
            RegisterFiles();
        } else {
            DeleteUnregistered(CurrentFiles(), Files {});
            storedPath_ = CZM_FilePath();
            displayPath_ = CZM_FilePath();
        }
    }
    ReadTransformBinary(reader);
    const CZM_Matrix placement = GetMatrix();
    // The path section holds the placed outline; a picture's outline is always its pixel
    // rectangle through its matrix, so it is rebuilt from those rather than transformed twice.
    ReadPathsBinary(reader, key, seed1, seed2);
    SetRectangleOutline();
    SetMatrices(placement);
    ++surfaceChanges_;
    UpdateSurface();
}
