#include "cutsetup/weeding/weed_placement.h"

#include "cutting/weeding/weed_box.h"
#include "workspace/document_host.h"

bool PlaceWeedLines(CZM_DocumentHost& host, const CZM_TalvoObjectWeedBox& box)
{
    std::unique_ptr<CZM_TalvoObjectShape> shape = BuildWeedShape(box);
    if (shape == nullptr || host.GetCurrentPage() == nullptr)
        return false;
    return host.PlaceObject(std::move(shape), CZM_PlaceFlags::KeepPosition, 0.0, 0.0);
}
