// Reads arbitrary bytes as a design file of each kind, as a damaged or hostile download would reach
// the library, and writes back whatever was read: a load either refuses the bytes or gives a file
// that saves and loads again.
// links: marlo_projectfile
#include "objects/groups/object_group.h"
#include "projectfile/designfile/design_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void ReadAndWriteBack(CZM_TalvoDigiFile& file, std::span<const std::uint8_t> bytes)
{
    for (const CZM_DesignLoad mode : {CZM_DesignLoad::Description, CZM_DesignLoad::Everything}) {
        if (!file.LoadFromMemory(bytes, mode))
            continue;
        std::vector<std::uint8_t> saved;
        if (!file.SaveToMemory(saved))
            continue;
        if (!file.LoadFromMemory(saved, mode))
            std::abort();  // what was written must read back
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // The first byte picks the kind, so each kind's magic is easy to reach.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    static constexpr const char* kMagics[] = {"QVMRN", "KVMRN", "PVMRN", "FVMRN"};
    const std::size_t kind = size > 0 ? data[0] % 4 : 0;
    if (input.size() >= 5)
        std::copy(kMagics[kind], kMagics[kind] + 5, input.begin());
    CZM_TalvoDigiFile design;
    CZM_TalvoDigiCanvas canvas;
    CZM_TalvoDigiPattern pattern;
    CZM_TalvoDigiFont font;
    CZM_TalvoDigiFile* files[] = {&design, &canvas, &pattern, &font};
    ReadAndWriteBack(*files[kind], input);
    ReadAndWriteBack(design, bytes);
    return 0;
}
