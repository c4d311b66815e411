/*
 * Turns a codec choice into a codec object and forwards one file operation to it. Reader and
 * writer each own the codec of their latest call and replace it on the next, so a pointer from
 * GetCodec lasts only until then. Codecs for versions 1 to 3 come from a replaceable factory
 * shared by the whole program.
 */
#include "projectfile/drelm_facades.h"

#include "projectfile/drelm_v4.h"

namespace {

CZM_DrelmCodecFactory& LegacyFactory()
{
    // Built on first use, so a factory can be registered even while other files' static objects
    // are still being initialised.
    static CZM_DrelmCodecFactory factory;
    return factory;
}

}  // namespace

void SetLegacyDrelmCodecFactory(CZM_DrelmCodecFactory factory)
{
    LegacyFactory() = std::move(factory);
}

std::unique_ptr<CZM_TalvoDrelm> MakeDrelmCodec(CZM_DrelmCodec codec)
{
    switch (codec) {
    case CZM_DrelmCodec::None:
        return nullptr;
    case CZM_DrelmCodec::Version4:
        return std::make_unique<CZM_TalvoDrelmV4>(-1);
    case CZM_DrelmCodec::Version1:
    case CZM_DrelmCodec::Version2:
    case CZM_DrelmCodec::Version3:
        if (LegacyFactory()) {
            // A factory that returns null for a version is treated like a missing one and falls
            // through to the base codec.
            if (auto made = LegacyFactory()(codec))
                return made;
        }
        // The base reads the header and the preview of any version, and refuses the rest.
        return std::make_unique<CZM_TalvoDrelm>(-1);
    }
    return nullptr;
}

CZM_TalvoDrelm& CZM_TalvoDrelmReader::Choose(const std::filesystem::path& path)
{
    codec_.reset();
    codec_ = MakeDrelmCodec(ChooseReadCodec(path));
    // ChooseReadCodec never returns None, and for its other results MakeDrelmCodec gives an
    // object, so this is not null.
    return *codec_;
}

bool CZM_TalvoDrelmReader::ReadHeader(const std::filesystem::path& path)
{
    return Choose(path).ReadHeader(path);
}

bool CZM_TalvoDrelmReader::Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                                std::uint32_t loadFlags)
{
    return Choose(path).Load(path, document, loadFlags);
}

bool CZM_TalvoDrelmReader::ReadPreview(const std::filesystem::path& path, CZM_ImagePng& image)
{
    return Choose(path).ReadPreview(path, image);
}

bool CZM_TalvoDrelmWriter::Save(const std::filesystem::path& path, CZM_TalvoDocument& document,
                                std::uint32_t saveFlags)
{
    codec_.reset();
    codec_ = MakeDrelmCodec(ChooseWriteCodec(path));
    if (codec_ == nullptr) {
        // Error() reads error_ only while codec_ is null, as it is here.
        error_ = CZM_DrelmError::NoCodec;
        return false;
    }
    error_ = CZM_DrelmError::None;
    // Each save has a new codec, so the guard is kept in the writer and must be handed over before
    // Save runs.
    if (guarded_)
        codec_->GuardReplace(expected_);
    return codec_->Save(path, document, saveFlags);
}
