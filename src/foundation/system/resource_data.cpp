/*
 * Reads a file whole into a local buffer that replaces the held bytes only once the read has
 * succeeded.
 */
#include "foundation/system/resource_data.h"

#include <fstream>
#include <iterator>

bool CZM_ResourceData::Release()
{
    bytes_.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back too.
    bytes_.shrink_to_fit();
    return true;
}

bool LoadResourceFileData(const std::filesystem::path& resourcesFolder, std::string_view fileName,
                          CZM_ResourceData& out)
{
    std::ifstream in(resourcesFolder / fileName, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    out.bytes_ = std::move(bytes);
    return true;
}
