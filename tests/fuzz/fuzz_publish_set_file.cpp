// Reads arbitrary bytes as a publish set file, as a damaged or hostile file would reach the
// editor's Open: the wrapper, the items with their objects, pictures, help files and extras.
// links: marlo_online
#include "foundation/xml/xml_reader.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_set_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_XmlReader reader;
    if (!reader.LoadMemory(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    CZM_TalvoPublishSet set;
    if (ReadPublishSetFile(set, reader)) {
        for (int i = 0; i < set.GetItemCount(); ++i)
            (void)set.GetItem(i)->Validate();
    }
    return 0;
}
