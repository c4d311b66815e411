#include "exchange/dash_style.h"

#include "objects/object.h"
#include "objects/styles/stroke_style.h"

#include <algorithm>

void ApplyDashLengths(std::vector<double> lengths, double offset, CZM_TalvoStrokeStyleList* list,
                      CZM_TalvoObject& object)
{
    if (list == nullptr || lengths.empty())
        return;
    if (lengths.size() % 2 != 0)
        lengths.insert(lengths.end(), lengths.begin(), lengths.end());
    CZM_TalvoStrokeStyle::Lengths pattern {};
    if (lengths.size() > pattern.size())
        return;
    std::copy(lengths.begin(), lengths.end(), pattern.begin());
    if (!CZM_TalvoStrokeStyle::AreSoundLengths(pattern))
        return;
    CZM_TalvoStrokeStyle wanted(pattern, offset);
    wanted.SetCustom(true);
    if (const CZM_TalvoStrokeStyle* resolved = list->Resolve(wanted))
        object.SetDashStyle(resolved);
}
