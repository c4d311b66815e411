/*
 * Registers a factory that makes a new codec, owned by the caller, for project versions 1 to 3 and
 * returns null for the other values. The -1 asks a codec for its default variant.
 */
#include "legacy/legacy_codecs.h"

#include "legacy/drelm_v1.h"
#include "legacy/drelm_v3.h"
#include "projectfile/drelm_facades.h"

#include <memory>

void InstallLegacyDrelmCodecs()
{
    SetLegacyDrelmCodecFactory([](CZM_DrelmCodec codec) -> std::unique_ptr<CZM_TalvoDrelm> {
        switch (codec) {
        case CZM_DrelmCodec::Version1:
            return std::make_unique<CZM_TalvoDrelmV1>(-1);
        case CZM_DrelmCodec::Version2:
            return std::make_unique<CZM_TalvoDrelmV2>(-1);
        case CZM_DrelmCodec::Version3:
            return std::make_unique<CZM_TalvoDrelmV3>(-1);
        case CZM_DrelmCodec::None:
        case CZM_DrelmCodec::Version4:
            break;
        }
        return nullptr;
    });
}
