// Reads arbitrary bytes as an FCM cutting file, as a damaged or hostile file would reach the importer.
// links: marlo_exchange
#include "exchange/cad/object_importer_fcm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_TalvoObjectImporterFcm importer;
    if (auto object = importer.ImportFromMemory(std::span(data, size), CZM_ImportFlags::None, "fuzz.fcm"))
        (void)object->GetPathCount(true);
    return 0;
}
