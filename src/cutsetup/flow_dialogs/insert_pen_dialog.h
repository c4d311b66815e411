// The tool-change prompts of a cut split by tool. Before a pen's sub-job the pen prompt shows the
// pen to put in (its colour, name and pen set) with the cutting values of its tool position; after
// pen work the blade prompt asks for the blade again, with the blade values. Both show the
// material and preset controls for that one tool, so the user can still adjust them; every change
// goes straight into the cutter's tool record (the cut restores the record afterwards).
#pragma once

#include "cutting/flow/cut_flow_host.h"
#include "objects/pens/pen_color.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CZM_TalvoCutSettingsMaterialControls4;
class CZM_TalvoCutter;
class CZM_TalvoDocument;

/// The window of a prompt: the cutter's own variant for the kind that has one.
std::string_view InsertPenWindowName(const CZM_TalvoCutter& cutter);
std::string_view InsertBladeWindowName(const CZM_TalvoCutter& cutter);

/// The plain pen prompt: the pen's swatch and names.
class CZM_TalvoInsertPenDialog : public CZM_Dialog {
public:
    static constexpr std::int32_t kDialogNumber = 2160;
    static constexpr std::uint32_t kSkipAll = 0x62536b70;  // 'bSkp'

    explicit CZM_TalvoInsertPenDialog(const CZM_TalvoPenColor& pen);
    ~CZM_TalvoInsertPenDialog() override;

    /// OK inserts, Cancel (or the close box) skips this pen, Skip All skips every pen.
    CZM_PenPromptResult Run(std::string_view windowName, QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    virtual void LoadValues() { }
    /// False keeps the prompt open.
    virtual bool SaveValues() { return true; }

private:
    CZM_ControlStaticText penName_;
    CZM_ControlStaticText setName_;
    std::uint32_t color_;
    std::string name_;
    std::string setNameText_;
};

/// The pen prompt of a cut: the plain prompt with the values of the pen's tool position.
class CZM_TalvoInsertPenSpDialog4 : public CZM_TalvoInsertPenDialog {
public:
    /// The document and cutter outlive the prompt.
    CZM_TalvoInsertPenSpDialog4(const CZM_TalvoPenColor& pen, CZM_TalvoDocument* document,
                                CZM_TalvoCutter& cutter);
    ~CZM_TalvoInsertPenSpDialog4() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void LoadValues() override;
    bool SaveValues() override;

private:
    int toolIndex_;
    CZM_TalvoCutter& cutter_;
    std::unique_ptr<CZM_TalvoCutSettingsMaterialControls4> material_;
};

/// The blade prompt after pen work.
class CZM_TalvoInsertBladeDialog4 : public CZM_Dialog {
public:
    static constexpr std::int32_t kDialogNumber = 2161;

    /// The document and cutter outlive the prompt.
    CZM_TalvoInsertBladeDialog4(CZM_TalvoDocument* document, CZM_TalvoCutter& cutter);
    ~CZM_TalvoInsertBladeDialog4() override;

    /// True to cut on with the blade; false stops the cut.
    bool Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

private:
    CZM_TalvoCutter& cutter_;
    std::unique_ptr<CZM_TalvoCutSettingsMaterialControls4> material_;
};
