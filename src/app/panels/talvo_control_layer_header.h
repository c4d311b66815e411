// CZM_TalvoControlLayerHeader: the strip above the layers list: the eye and lock column pictures
// over their columns and the list's title.
#pragma once

#include "ui/controls/control.h"
#include "ui/resources/icon.h"

#include <memory>

class QObject;

class CZM_TalvoControlLayerHeader : public CZM_Control {
public:
    CZM_TalvoControlLayerHeader();
    ~CZM_TalvoControlLayerHeader() override;

    bool OnAttach() override;
    void Refresh() override;

private:
    friend class LayerHeaderFilter;
    void Paint();

    CZM_Icon eye_ {1};
    CZM_Icon lock_ {1};
    std::unique_ptr<QObject> filter_;
};
