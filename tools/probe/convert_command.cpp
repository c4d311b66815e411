// probe convert IN OUT: opens a project and saves it again, each codec chosen by the file's
// extension, so that a file can be checked by reopening it or handed to other tools.
#include "document/document.h"
#include "probe_command.h"
#include "projectfile/drelm_facades.h"
#include "projectfile/drelm_v4.h"

#include <cstdio>
#include <filesystem>

namespace {

const char* DescribeError(CZM_DrelmError error)
{
    switch (error) {
    case CZM_DrelmError::None:
        return "failed";
    case CZM_DrelmError::Parse:
        return "not a readable XML file";
    case CZM_DrelmError::NoData:
        return "no project data in the file";
    case CZM_DrelmError::Preview:
        return "the preview picture could not be made";
    case CZM_DrelmError::CannotWrite:
        return "the file could not be written";
    case CZM_DrelmError::NoCodec:
        return "no codec for this file name";
    case CZM_DrelmError::Unsupported:
        return "it holds an object kind that cannot be stored yet";
    }
    return "failed";
}

int RunConvert(std::span<const std::string> arguments)
{
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: probe convert IN OUT\n");
        return 2;
    }
    const std::filesystem::path in = arguments[0];
    const std::filesystem::path out = arguments[1];
    CZM_TalvoDocument document;
    CZM_TalvoDrelmReader reader;
    if (!reader.Load(in, document, 0)) {
        const CZM_TalvoDrelm* codec = reader.GetCodec();
        std::fprintf(stderr, "probe convert: cannot open %s: %s\n", in.c_str(),
                     DescribeError(codec ? codec->Error() : CZM_DrelmError::NoCodec));
        return 1;
    }
    if (reader.GetCodec()->State().damage != CZM_DrelmDamage::None)
        std::fprintf(stderr, "probe convert: %s is damaged; what could be read was kept\n", in.c_str());
    CZM_TalvoDrelmWriter writer;
    if (!writer.Save(out, document, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::ThumbnailPreview))) {
        std::fprintf(stderr, "probe convert: cannot save %s: %s\n", out.c_str(),
                     DescribeError(writer.Error()));
        return 1;
    }
    std::printf("%s: %d page(s)\n", out.c_str(), document.GetPageCount());
    return 0;
}

const bool registered = RegisterProbeCommand(
    {"convert", "IN OUT", "open a project and save it again, by the files' extensions", &RunConvert});

}  // namespace
