// Reads arbitrary bytes as a GSD drawing, as a damaged or hostile file would reach the importer.
// links: marlo_exchange
#include "exchange/cad/object_importer_gsd.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_TalvoObjectImporterGsd importer;
    if (auto object = importer.ImportFromMemory(std::span(data, size), CZM_ImportFlags::None, "fuzz.gsd"))
        (void)object->GetPathCount(true);
    return 0;
}
