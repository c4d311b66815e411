// A shape that counts what the node selection asks of it.
#pragma once

#include "objects/object_shape.h"

namespace marlo::test {

class CountingShape : public CZM_TalvoObjectShape {
public:
    void ExpandStyle() override
    {
        ++expandCalls;
        CZM_TalvoObjectShape::ExpandStyle();
    }
    void RefreshGeometry(CZM_TransformFlags flags) override
    {
        ++refreshCalls;
        CZM_TalvoObjectShape::RefreshGeometry(flags);
    }
    void NotifyPathGroup() override
    {
        ++pathGroupCalls;
        CZM_TalvoObjectShape::NotifyPathGroup();
    }

    int expandCalls = 0;
    int refreshCalls = 0;
    int pathGroupCalls = 0;
};

}  // namespace marlo::test
