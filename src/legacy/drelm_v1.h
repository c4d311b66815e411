// CZM_TalvoDrelmV1 and CZM_TalvoDrelmV2: the codecs of project versions 1 and 2. Version 1 was
// only ever read; neither layout is known here, so both refuse (see CZM_TalvoDrelmOlder).
#pragma once

#include "legacy/drelm_older.h"

class CZM_TalvoDrelmV1 : public CZM_TalvoDrelmOlder {
public:
    explicit CZM_TalvoDrelmV1(std::int32_t variant = -1)
        : CZM_TalvoDrelmOlder(1, variant)
    { }
};

class CZM_TalvoDrelmV2 : public CZM_TalvoDrelmOlder {
public:
    explicit CZM_TalvoDrelmV2(std::int32_t variant = -1)
        : CZM_TalvoDrelmOlder(2, variant)
    { }
};
