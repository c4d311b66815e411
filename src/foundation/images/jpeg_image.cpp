/*
 * Decodes JPEG data to RGB, RGBA or raw samples, reads headers and ICC profiles, and encodes
 * pixels back to JPEG, all through libjpeg and in memory. Each public function checks its input,
 * makes a state object and passes it to one of three Run functions, which hold the library calls
 * below a setjmp. A fatal error jumps back there, the library object is destroyed and false comes
 * back, while the state object, still owned by the caller, keeps the message code. Files are read
 * whole before decoding and written only once encoding has succeeded.
 */
#include "foundation/images/jpeg_image.h"
#include "foundation/images/pixel_block.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/images/icc_color_converter.h"
#include "foundation/images/image_file_bytes.h"
#include "foundation/images/image_limits.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

// libjpeg's headers need <cstdio> before them.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// The decoders' bound on libjpeg's own working memory (coefficient buffers of progressive files).
constexpr long kMaxLibraryMemory = 1L << 30;

// libjpeg reports a fatal error by calling error_exit, which must not return: ours records the
// message code, lets the library print its message and jumps back to the setjmp of the call.
struct ErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to this part alone, and
    // ExitWithError casts it to the whole ErrorManager.
    jpeg_error_mgr library;
    std::jmp_buf jump;
    // Stays 0 until a fatal error, so 0 after a run means that none was raised.
    int code = 0;
};

[[noreturn]] void ExitWithError(j_common_ptr common)
{
    auto* manager = reinterpret_cast<ErrorManager*>(common->err);
    manager->code = common->err->msg_code;
    (*common->err->output_message)(common);
    std::longjmp(manager->jump, 1);
}

// Warnings are counted, not printed. Data that end before the picture is complete are an error:
// the library would fill the rest with grey and call it a success.
void EmitMessage(j_common_ptr common, int level)
{
    // Level -1 is a warning; 0 and above are trace messages, dropped here.
    if (level >= 0)
        return;
    // The recorded code is then JWRN_JPEG_EOF, a warning's number, and that is what DecodeJpegData
    // reports for truncated data.
    if (common->err->msg_code == JWRN_JPEG_EOF)
        ExitWithError(common);
    ++common->err->num_warnings;
}

// Our own messages, numbered after the library's: its message for a picture too large names a
// largest side, while ours is a bound on all the pixels together.
constexpr int kPictureTooLarge = 1000;
constexpr int kTooManyScans = 1001;
// libjpeg finds a text by its code less first_addon_message, so code 1001 takes entry 1. The order
// here must follow the constants, and the placeholders must fit the arguments given to ERREXIT1
// and ERREXIT2.
const char* const kOwnMessages[] = {"The picture is %u by %u pixels, more than a picture may have",
                                    "The picture is stored in more than %d scans", nullptr};

// Real progressive pictures come in a few dozen scans at most. Each scan, even one that holds no
// data, makes the library pass over every block of the picture: a small file of many thousands of
// empty scans would keep the decoder busy for many minutes.
constexpr int kMaxScans = 500;

// The library calls this as its progress monitor while it works through the data. Scan 500 still
// passes; scan 501 raises the error and jumps back to RunDecode. The cast holds because the
// monitor is installed on decompress objects alone.
void RefuseEndlessScans(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxScans)
        ERREXIT1(common, kTooManyScans, kMaxScans);
}

// `slot` is the err field of the library object. It has to be filled before jpeg_create_decompress
// or jpeg_create_compress, since these can already report errors.
void SetUpErrors(ErrorManager& manager, jpeg_error_mgr*& slot)
{
    // jpeg_std_error fills in the whole struct, so our handlers and message table have to be set
    // after it.
    slot = jpeg_std_error(&manager.library);
    manager.library.error_exit = ExitWithError;
    manager.library.emit_message = EmitMessage;
    manager.library.addon_message_table = kOwnMessages;
    manager.library.first_addon_message = kPictureTooLarge;
    manager.library.last_addon_message = kTooManyScans;
}

// Everything one decode owns. It lives outside RunDecode so that its members survive the jump and
// are destroyed normally by the caller.
struct DecodeState {
    jpeg_decompress_struct info {};
    ErrorManager errors;
    jpeg_progress_mgr progress {};
    bool keepSamples = false;  // rows as the colour space holds them, not turned into RGB
    bool rgba = false;  // RGB rows widened to R, G, B, 255
    bool invertedInks = false;
    ZM_JpegDecoded result;
    std::vector<std::uint8_t> row;  // the row as read
    std::vector<std::uint8_t> rgbRow;  // the row turned into RGB, when it is not so already
    CZM_IccColorConverter converter;
    // Widens RGB rows into `result` on a second thread; it goes first, while `result` is there.
    std::optional<marlo::images::RowWidener> widener;
};

// Turns the row in `state.row` into width × 3 bytes of RGB at `out`. It gets grey and CMYK rows
// only; RGB rows bypass it.
void ConvertRow(DecodeState& state, std::uint8_t* out)
{
    const std::uint8_t* in = state.row.data();
    const int width = state.result.width;
    switch (state.result.components) {
    case 1:
        for (int x = 0; x < width; ++x, out += 3)
            std::memset(out, in[x], 3);
        break;
    default:
        // Inverted in place, which is fine because the next read overwrites the row. A stored 255
        // becomes 0, no ink, as the transform expects.
        if (state.invertedInks) {
            for (std::size_t i = 0; i < state.row.size(); ++i)
                state.row[i] = static_cast<std::uint8_t>(255 - state.row[i]);
        }
        state.converter.Transform(state.row.data(), out, width);
        break;
    }
}

// Sets up the CMYK to RGB transform for ConvertRow. The APP2 markers must have been saved while
// the header was read, or the embedded profile would not be found.
void PrepareCmyk(DecodeState& state)
{
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    // False when there is no profile or its chunks do not fit together; the transform is then made
    // with no input profile opened.
    if (jpeg_read_icc_profile(&state.info, &profile, &length)) {
        const bool opened = state.converter.OpenInputProfile({profile, length});
        std::free(profile);
        ZM_IccProfileInfo ignored;
        if (opened)
            (void)state.converter.GetProfileInfo(ignored);
    }
    // ERREXIT leaves by longjmp, so no local with a destructor may be alive here; `ignored` has
    // already gone out of scope.
    if (!state.converter.CreateTransform(CZM_IccColorConverter::ColorKind::Cmyk,
                                         CZM_IccColorConverter::ColorKind::Rgb))
        ERREXIT(&state.info, JERR_CONVERSION_NOTIMPL);
}

/// The orientation tag of an Exif block (an APP1 marker's data); 1 when it has none or is damaged.
int ExifOrientation(std::span<const std::uint8_t> block)
{
    constexpr std::size_t kTiff = 6;  // after "Exif\0\0"
    // The 14 bytes cover the six of the identifier and the eight of the TIFF header: byte order,
    // magic number and directory offset.
    if (block.size() < kTiff + 8 || std::memcmp(block.data(), "Exif\0\0", 6) != 0)
        return 1;
    const std::span<const std::uint8_t> tiff = block.subspan(kTiff);
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    // Neither reader checks bounds; each call must come after a size check that covers it.
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto u32
        = [&](std::size_t at) { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    // Offsets count from the TIFF header, not from the block. With a directory at 8, its count is
    // at 8, entry 0 at 10 and entry 1 at 22.
    const std::size_t directory = u32(4);
    if (directory + 2 > tiff.size())
        return 1;
    const std::size_t entries = u16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + 12 * i;
        // Checked for each entry, because the count comes from the file and may claim more entries
        // than the block holds.
        if (at + 12 > tiff.size())
            return 1;
        constexpr std::uint32_t kOrientationTag = 0x0112;
        constexpr std::uint32_t kShort = 3;
        if (u16(at) == kOrientationTag && u16(at + 2) == kShort) {
            // A SHORT sits in the first two bytes of the entry's four-byte value field, in either
            // byte order. A value such as 0 or 9 counts as upright.
            const std::uint32_t value = u16(at + 8);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

// Every libjpeg call of a decode runs here, below the setjmp; the C++ objects live in the caller's
// DecodeState, so the jump skips no destructor.
bool RunDecode(DecodeState& state, std::span<const std::uint8_t> data)
{
    SetUpErrors(state.errors, state.info.err);
    // The error path returns here a second time with a non-zero value. `info` starts zeroed, so it
    // can be destroyed even if creating it failed.
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    // Creating the object clears its fields apart from err and client_data, so the memory limit,
    // progress monitor and marker settings have to follow it.
    jpeg_create_decompress(&state.info);
    state.info.mem->max_memory_to_use = kMaxLibraryMemory;
    state.progress.progress_monitor = RefuseEndlessScans;
    state.info.progress = &state.progress;
    // Markers are dropped unless asked for before the header is read: APP2 carries the ICC
    // profile, APP1 the Exif block. 0xFFFF keeps them at full length.
    jpeg_save_markers(&state.info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(&state.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_mem_src(&state.info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK)
        ERREXIT(&state.info, JERR_NO_IMAGE);
    // Checked before jpeg_start_decompress allocates for the picture. A 12,000 × 9,000 picture is
    // refused at 108 megapixels, though either side alone would be acceptable.
    if (!marlo::images::ImageByteCount(state.info.image_width, state.info.image_height, 4))
        ERREXIT2(&state.info, kPictureTooLarge, state.info.image_width, state.info.image_height);
    for (jpeg_saved_marker_ptr marker = state.info.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1)
            state.result.orientation = ExifOrientation({marker->data, marker->data_length});
    }
    // The output sizes and component count read below are set by this call. For a file of several
    // scans it also reads them all, which is when the scan limit takes effect.
    jpeg_start_decompress(&state.info);

    ZM_JpegDecoded& result = state.result;
    result.width = static_cast<int>(state.info.output_width);
    result.height = static_cast<int>(state.info.output_height);
    result.components = state.info.output_components;
    // Without a JFIF marker the densities stay 0, meaning that none is known.
    if (state.info.saw_JFIF_marker) {
        result.densityUnit = state.info.density_unit;
        result.xDensity = state.info.X_density;
        result.yDensity = state.info.Y_density;
    }
    const J_COLOR_SPACE space = state.info.out_color_space;
    // ConvertRow and the row sizes below rely on these three pairings; any other colour space ends
    // the decode.
    const bool known = (space == JCS_GRAYSCALE && result.components == 1)
        || (space == JCS_RGB && result.components == 3) || (space == JCS_CMYK && result.components == 4);
    if (!known)
        ERREXIT(&state.info, JERR_CONVERSION_NOTIMPL);
    // Adobe writers store CMYK inverted and say so with their marker.
    state.invertedInks = space == JCS_CMYK && state.info.saw_Adobe_marker;
    if (space == JCS_CMYK && !state.keepSamples)
        PrepareCmyk(state);

    // The bytes of a finished row before widening. A CMYK row of 100 pixels takes 400 when samples
    // are kept, 300 as RGB, and 400 again once widened to RGBA.
    const std::size_t rowBytes
        = static_cast<std::size_t>(result.width) * (state.keepSamples ? result.components : 3);
    const bool widen = state.rgba && !state.keepSamples;
    result.pixelBytes = widen ? 4 : 3;
    // Each row is appended to a block reserved whole, which is never zero-filled first.
    marlo::images::ReservePixelBlock(result.rgb, (widen ? rowBytes / 3 * 4 : rowBytes) * result.height);
    state.row.resize(static_cast<std::size_t>(result.width) * result.components);
    // True when the row as read is already what the result wants; grey and CMYK rows otherwise go
    // through ConvertRow and `rgbRow`.
    const bool asRead = state.keepSamples || result.components == 3;
    if (!asRead)
        state.rgbRow.resize(rowBytes);
    const std::vector<std::uint8_t>& out = asRead ? state.row : state.rgbRow;
    // Rows to be widened are widened on a second thread while the next ones are decoded.
    if (widen)
        state.widener.emplace(result.rgb, rowBytes);
    while (state.info.output_scanline < state.info.output_height) {
        // RGB rows to be widened are decoded straight into the widener's buffer, which saves a
        // copy. The others land in `state.row` first.
        JSAMPROW row = widen && asRead ? state.widener->NextRow() : state.row.data();
        // A memory source never suspends, so anything but one row is a failure.
        if (jpeg_read_scanlines(&state.info, &row, 1) != 1)
            ERREXIT(&state.info, JERR_INPUT_EOF);
        if (!asRead)
            ConvertRow(state, widen ? state.widener->NextRow() : state.rgbRow.data());
        // RowRead comes after the row is complete, converted if need be; NextRow is asked for once
        // per row on either path.
        if (widen)
            state.widener->RowRead();
        else
            result.rgb.insert(result.rgb.end(), out.begin(), out.end());
    }
    // The second thread writes into `result.rgb`, so it has to be finished before the caller moves
    // the result out.
    if (widen)
        state.widener->Finish();
    // This reads on to the end marker, so data cut off after the last row still fail, through
    // EmitMessage.
    jpeg_finish_decompress(&state.info);
    jpeg_destroy_decompress(&state.info);
    return true;
}

// A smaller state for calls that stop after the header and decode no pixels.
struct ProfileState {
    jpeg_decompress_struct info {};
    ErrorManager errors;
    std::vector<std::uint8_t> profile;
};

// Succeeds whenever the header can be read; a file without a usable profile just leaves `profile`
// empty.
bool RunProfileRead(ProfileState& state, std::span<const std::uint8_t> data)
{
    SetUpErrors(state.errors, state.info.err);
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    jpeg_create_decompress(&state.info);
    jpeg_save_markers(&state.info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_mem_src(&state.info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK)
        ERREXIT(&state.info, JERR_NO_IMAGE);
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    if (jpeg_read_icc_profile(&state.info, &profile, &length)) {
        // The library allocates the profile with malloc, so it is copied and then released with
        // free.
        state.profile.assign(profile, profile + length);
        std::free(profile);
    }
    jpeg_destroy_decompress(&state.info);
    return true;
}

struct EncodeState {
    jpeg_compress_struct info {};
    ErrorManager errors;
    unsigned char* buffer = nullptr;  // grown by libjpeg with malloc; freed by the caller
    unsigned long size = 0;
    // One RGB row, which the caller must size to width × 3 before RunEncode writes to it.
    std::vector<std::uint8_t> row;
};

// Relies on EncodeJpegData for its checks: 24 or 32 bits, enough pixels, sides within libjpeg's
// limit and resolutions that fit 16 bits.
bool RunEncode(EncodeState& state, int width, int height, int bitsPerPixel, const std::uint8_t* pixels,
               int quality, int xResolution, int yResolution)
{
    SetUpErrors(state.errors, state.info.err);
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_compress(&state.info);
        return false;
    }
    jpeg_create_compress(&state.info);
    // A null buffer and size 0 make the library allocate the output itself; the size is final
    // after jpeg_finish_compress.
    jpeg_mem_dest(&state.info, &state.buffer, &state.size);
    state.info.image_width = static_cast<JDIMENSION>(width);
    state.info.image_height = static_cast<JDIMENSION>(height);
    state.info.input_components = 3;
    state.info.in_color_space = JCS_RGB;
    // Takes the input colour space set above to choose the file's own, and resets the density, so
    // it must stand between the two.
    jpeg_set_defaults(&state.info);
    // TRUE holds the quantization values to 255, which baseline JPEG needs at low qualities.
    jpeg_set_quality(&state.info, quality, TRUE);
    if (xResolution != 72 || yResolution != 72) {
        // Unit 1 is dots per inch.
        state.info.density_unit = 1;
        state.info.X_density = static_cast<UINT16>(xResolution);
        state.info.Y_density = static_cast<UINT16>(yResolution);
    }
    jpeg_start_compress(&state.info, TRUE);
    const int step = bitsPerPixel / 8;
    const std::size_t sourceRowBytes = static_cast<std::size_t>(width) * step;
    while (state.info.next_scanline < state.info.image_height) {
        const std::uint8_t* source = pixels + state.info.next_scanline * sourceRowBytes;
        // Copies three bytes of each pixel and steps over the fourth of a 32-bit one: pixel 2 is
        // read at byte 8 and written at byte 6.
        for (int x = 0; x < width; ++x)
            std::memcpy(&state.row[x * 3], source + x * step, 3);
        JSAMPROW row = state.row.data();
        jpeg_write_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_compress(&state.info);
    jpeg_destroy_compress(&state.info);
    return true;
}

}  // namespace

// The code is cleared first, so empty data give nothing with a code of 0, while a failure in the
// library gives its message code.
std::optional<ZM_JpegDecoded> DecodeJpegData(std::span<const std::uint8_t> data, int* errorCode,
                                             CZM_DecodedLayout layout)
{
    if (errorCode)
        *errorCode = 0;
    if (data.empty())
        return std::nullopt;
    auto state = std::make_unique<DecodeState>();
    state->rgba = layout == CZM_DecodedLayout::Rgba;
    if (!RunDecode(*state, data)) {
        if (errorCode)
            *errorCode = state->errors.code;
        return std::nullopt;
    }
    return std::move(state->result);
}

// With keepSamples no colour transform is made and no row is inverted; the caller gets
// invertedInks and has to allow for it.
std::optional<ZM_JpegSamples> DecodeJpegSamples(std::span<const std::uint8_t> data)
{
    if (data.empty())
        return std::nullopt;
    auto state = std::make_unique<DecodeState>();
    state->keepSamples = true;
    if (!RunDecode(*state, data))
        return std::nullopt;
    const ZM_JpegDecoded& decoded = state->result;
    return ZM_JpegSamples {decoded.width, decoded.height, decoded.components, state->invertedInks,
                           std::move(state->result.rgb)};
}

void ApplyJpegOrientation(ZM_JpegDecoded& decoded)
{
    const int o = decoded.orientation;
    // Upright pictures and values out of range are left alone.
    if (o <= 1 || o > 8)
        return;
    OrientPixels(decoded.rgb, decoded.width, decoded.height, decoded.pixelBytes, o);
    // Orientations 5 to 8 include a quarter turn, so across and down change places; 2 to 4 keep
    // the sides.
    if (o >= 5)
        std::swap(decoded.xDensity, decoded.yDensity);
    // Marks the picture as upright, so a second call does nothing.
    decoded.orientation = 1;
}

// Reads the header and any ICC profile, then drops both.
bool ReadJpegHeader(std::span<const std::uint8_t> data)
{
    if (data.empty())
        return false;
    auto state = std::make_unique<ProfileState>();
    return RunProfileRead(*state, data) && state->errors.code == 0;
}

std::vector<std::uint8_t> ReadIccProfileFromJpeg(std::span<const std::uint8_t> data)
{
    if (data.empty())
        return {};
    auto state = std::make_unique<ProfileState>();
    if (!RunProfileRead(*state, data))
        return {};
    return std::move(state->profile);
}

bool CZM_ImageJpg::LoadFile(const std::filesystem::path& path)
{
    // Cleared here as well because a file that cannot be read does not reach DecodeMemory, and an
    // older code would remain.
    lastLibraryError_ = 0;
    const auto bytes = marlo::images::ReadImageFileBytes(path);
    return bytes && DecodeMemory(*bytes);
}

// Resolution and orientation are not passed on; a caller that needs them takes DecodeJpegData.
bool CZM_ImageJpg::DecodeMemory(std::span<const std::uint8_t> data)
{
    std::optional<ZM_JpegDecoded> decoded = DecodeJpegData(data, &lastLibraryError_);
    if (!decoded)
        return false;
    // `components` tells of the file, not of the block: grey has been spread to RGB by now, so 24
    // bits holds for both.
    if (decoded->components != 4)
        return Create(decoded->width, decoded->height, 24, std::move(decoded->rgb));

    // CMYK pixels arrive as three bytes of RGB and are widened here with an opaque fourth: pixel 2
    // goes from bytes 6 to 8 into bytes 8 to 11.
    const std::size_t pixels = static_cast<std::size_t>(decoded->width) * decoded->height;
    std::vector<std::uint8_t> block(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        std::memcpy(&block[i * 4], &decoded->rgb[i * 3], 3);
        block[i * 4 + 3] = 255;
    }
    return Create(decoded->width, decoded->height, 32, std::move(block));
}

std::vector<std::uint8_t> EncodeJpegData(int width, int height, int bitsPerPixel,
                                         std::span<const std::uint8_t> pixels, int quality, int xResolution,
                                         int yResolution)
{
    const auto bytes = marlo::images::ImageByteCount(width, height, bitsPerPixel / 8);
    // JFIF stores each density in 16 bits, so a larger value would be cut short by the casts in
    // RunEncode.
    const bool resolutionFits
        = xResolution > 0 && xResolution <= 65535 && yResolution > 0 && yResolution <= 65535;
    // Rows must be packed without padding: 100 × 50 at 24 bits needs 15,000 bytes. A longer span
    // is accepted and its tail ignored.
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || !bytes || pixels.size() < *bytes || !resolutionFits
        || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return {};
    auto state = std::make_unique<EncodeState>();
    state->row.resize(static_cast<std::size_t>(width) * 3);
    const bool encoded = RunEncode(*state, width, height, bitsPerPixel, pixels.data(),
                                   std::clamp(quality, 0, 100), xResolution, yResolution);
    std::vector<std::uint8_t> out;
    if (encoded)
        out.assign(state->buffer, state->buffer + state->size);
    std::free(state->buffer);
    return out;
}

bool SaveJpegFile(const ZM_JpegSaveOptions& options, int width, int height, int bitsPerPixel,
                  std::span<const std::uint8_t> pixels, const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = EncodeJpegData(
        width, height, bitsPerPixel, pixels, options.quality, options.xResolution, options.yResolution);
    // An empty result means that encoding failed, and then nothing is written to the path.
    return !bytes.empty() && CZM_SafeFileWriter::WriteWholeFile(path, bytes);
}

// The resolution written is the one in these options, not the image's own.
bool ZM_JpegSaveOptions::SaveImage(const CZM_Image& image, const std::filesystem::path& path) const
{
    return SaveJpegFile(*this, image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                        image.GetPixels(), path);
}

std::vector<std::uint8_t> CZM_Image::EncodeJpeg(int quality) const
{
    // No resolution is passed, so the default of 72 × 72 applies and the image's own is not
    // recorded.
    return EncodeJpegData(width_, height_, bitsPerPixel_, pixels_, quality);
}
