// CZM_TalvoPropertiesParentView: the area between the properties split bar and the side bar (view
// 'vhPr'). It holds one band per group of the side bar; it paints each band's title bar and lays the
// bands out again when its width or height changes.
#pragma once

#include "ui/controls/control.h"

#include <memory>

class CZM_TalvoPropertiesGroupList;
class QObject;

class CZM_TalvoPropertiesParentView : public CZM_Control {
public:
    static constexpr std::uint32_t kSignature = 0x76685072;  // 'vhPr'

    explicit CZM_TalvoPropertiesParentView(CZM_TalvoPropertiesGroupList& groups);
    ~CZM_TalvoPropertiesParentView() override;

    /// Paints the title bars and follows size changes.
    bool OnAttach() override;
    bool IsFocusable() const { return false; }
    /// The bounds, then every band to the new width.
    void SetBounds(const ZM_RECT& rect) override;
    /// Repaints the title bars.
    void Refresh() override;

private:
    void Paint();
    void Resized();

    CZM_TalvoPropertiesGroupList& groups_;
    std::unique_ptr<QObject> filter_;
};
