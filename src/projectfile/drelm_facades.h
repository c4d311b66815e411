// CZM_TalvoDrelmReader and CZM_TalvoDrelmWriter: how the rest of the program opens and saves
// projects. Each call builds the codec that the file name's extension chooses, keeps it until
// the next call so that the caller can read its error code and state, and forwards to it.
//
// The codecs of the older versions live with the older-format support, which registers a factory
// for them at start-up; without one, such files fail with CZM_DrelmError::NoCodec.
#pragma once

#include "projectfile/drelm.h"
#include "projectfile/drelm_codec_choice.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class CZM_ImagePng;
class CZM_TalvoDocument;

using CZM_DrelmCodecFactory = std::function<std::unique_ptr<CZM_TalvoDrelm>(CZM_DrelmCodec)>;

/// Sets the maker of the version 1 to 3 codecs; an empty function removes it.
void SetLegacyDrelmCodecFactory(CZM_DrelmCodecFactory factory);
/// A new codec of the version; null for CZM_DrelmCodec::None.
std::unique_ptr<CZM_TalvoDrelm> MakeDrelmCodec(CZM_DrelmCodec codec);

class CZM_TalvoDrelmReader {
public:
    [[nodiscard]] bool ReadHeader(const std::filesystem::path& path);
    [[nodiscard]] bool Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t loadFlags);
    [[nodiscard]] bool ReadPreview(const std::filesystem::path& path, CZM_ImagePng& image);

    /// The codec of the last call, for its error code and state; null before the first.
    CZM_TalvoDrelm* GetCodec() const { return codec_.get(); }

private:
    CZM_TalvoDrelm& Choose(const std::filesystem::path& path);

    std::unique_ptr<CZM_TalvoDrelm> codec_;
};

class CZM_TalvoDrelmWriter {
public:
    /// False without writing anything when no codec writes files of this name.
    [[nodiscard]] bool Save(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t saveFlags);
    /// Saves from now on replace the file only while it is the one of that stamp (nothing: any
    /// file); see CZM_TalvoDrelm::GuardReplace.
    void GuardReplace(std::optional<CZM_FileStamp> expected)
    {
        guarded_ = true;
        expected_ = expected;
    }

    /// The codec of the last save; null when its name had no codec.
    CZM_TalvoDrelm* GetCodec() const { return codec_.get(); }
    /// The last save's error: the codec's, or NoCodec when there was none.
    CZM_DrelmError Error() const { return codec_ ? codec_->Error() : error_; }
    /// With CannotWrite: the errno of the failed write, 0 when unknown.
    int SystemError() const { return codec_ ? codec_->SystemError() : 0; }

private:
    std::unique_ptr<CZM_TalvoDrelm> codec_;
    CZM_DrelmError error_ = CZM_DrelmError::None;
    bool guarded_ = false;
    std::optional<CZM_FileStamp> expected_;
};
