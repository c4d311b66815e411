#include "exchange/object_exporter.h"

bool CZM_TalvoObjectExporter::Export(const CZM_TalvoDocument*, const CZM_TalvoPage*,
                                     const std::filesystem::path&, const CZM_TalvoExportOptions&)
{
    return false;
}
