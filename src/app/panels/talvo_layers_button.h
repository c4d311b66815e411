// CZM_TalvoLayersButton: one of the small buttons under the layers list (new layer, new folder,
// delete). It draws its picture and a hover face; a click reaches the layers section as the
// control's own code.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/resources/icon.h"

#include <memory>

class CZM_TalvoLayersUI;
class QObject;

class CZM_TalvoLayersButton : public CZM_ControlButton {
public:
    enum class Kind : int { NewLayer = 0, NewFolder = 1, Delete = 2 };

    CZM_TalvoLayersButton(CZM_TalvoLayersUI& panel, Kind kind);
    ~CZM_TalvoLayersButton() override;

    bool OnAttach() override;
    Kind GetKind() const { return kind_; }
    /// The layers panel the button belongs to.
    CZM_TalvoLayersUI& GetPanel() const { return panel_; }
    bool IsHovered() const { return hover_; }
    void SetHover(bool hover);

private:
    void Paint();

    CZM_TalvoLayersUI& panel_;
    Kind kind_;
    CZM_Icon icon_ {1};
    CZM_Icon hoverIcon_ {1};
    bool hover_ = false;
    std::unique_ptr<QObject> filter_;
};
