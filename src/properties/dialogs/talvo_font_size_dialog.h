// CZM_TalvoFontSizeDialog: asks for a font size of any value, in the document's units. OK stores
// the size in the given text settings; a value that cannot be read, or is not above 0, shows the
// previous value again and keeps the dialog open. Cancel changes nothing.
#pragma once

#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoTextFormat;
class QWidget;

class CZM_TalvoFontSizeDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_FONT_SIZE";
    static constexpr std::int32_t kDialogNumber = 2122;
    static constexpr std::uint32_t kSizeField = FourCharCode("eFsz");

    /// `units`: the document's units, 0 inches, 1 millimetres, 2 centimetres.
    CZM_TalvoFontSizeDialog(CZM_TalvoTextFormat& format, int units);
    ~CZM_TalvoFontSizeDialog() override;

    /// 'ok  ' or 'not!' (-1 when the window cannot open).
    std::int32_t Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    CZM_TalvoTextFormat& format_;
    double unitFactor_ = 1.0;
    int unit_ = MeasureUnit::Inch;
    CZM_ControlEditBoxMeasure size_;
};
