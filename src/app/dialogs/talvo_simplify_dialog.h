// CZM_TalvoSimplifyDialog: gives the selected objects' outlines fewer nodes. It shows the selection
// before and after side by side with their node counts; the strength (0 to 100) sets how far a
// refitted outline may stray. The page changes only on OK, as one undo step; Cancel and the close
// box leave page and history as they were.
#pragma once

#include "objects/operations/preview_path_set.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/views/talvo_control_object_preview.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;

/// An object preview that can mark every node of the outlines it shows.
class CZM_TalvoNodesPreview : public CZM_TalvoControlObjectPreview {
public:
    void SetShowNodes(bool show) { showNodes_ = show; }
    bool GetShowNodes() const { return showNodes_; }
    void DrawOverlay() override;

private:
    bool showNodes_ = false;
};

class CZM_TalvoSimplifyDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_SIMPLIFY";
    static constexpr std::int32_t kDialogNumber = 2131;
    static constexpr std::uint32_t kStrength = FourCharCode("eSth");
    static constexpr std::uint32_t kShowNodes = FourCharCode("cSnd");
    static constexpr std::uint32_t kSourceCount = FourCharCode("sSin");
    static constexpr std::uint32_t kResultCount = FourCharCode("sSon");
    static constexpr std::uint32_t kPreview = FourCharCode("bSpr");

    /// Works on the current page's selection; the strength starts at the stored one.
    explicit CZM_TalvoSimplifyDialog(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoSimplifyDialog() override;

    /// Runs the dialog over the main window: 'ok  ' or 'not!' (-1 without a page).
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// The sum of the objects' own nodes.
    static int CountNodes(const std::vector<CZM_TalvoObject*>& objects);
    /// How far an outline may move: the strength / 100, in 1/96 inch.
    static double ToleranceOf(int strength) { return strength / 100.0; }
    int GetStrength() const { return strength_; }
    /// The previews of the selection as it is and as it would become.
    const CZM_TalvoNodesPreview& GetSourcePreview() const { return sourcePreview_; }
    const CZM_TalvoNodesPreview& GetResultPreview() const { return resultPreview_; }

private:
    /// Reads the strength and the show-nodes box into the preferences; out of range, a message.
    bool ReadValues();
    void FillValues();
    void UpdatePreview();
    /// Both previews show their objects again with the show-nodes box's state; nothing is rebuilt.
    void OnShowNodesChanged();
    /// Fresh copies of the inputs, geometry refreshed, for the result preview to simplify.
    void CopyInputs();
    /// Lets the result preview go of the copies, then frees them.
    void FreeCopies();
    /// Simplifies the selected objects in place as one undo step.
    void Apply();
    void CloseWithResult(std::int32_t code);
    std::vector<CZM_TalvoObject*> Inputs() const;

    CZM_TalvoWorkspaceUI& workspace_;
    int strength_ = 10;
    std::vector<std::unique_ptr<CZM_TalvoObject>> copies_;  // the preview's own copies
    std::vector<CZM_TalvoObject*> copyList_;
    CZM_PreviewPathSet previewSet_;
    CZM_ControlEditBox strengthBox_;
    CZM_ControlCheckBox showNodes_;
    CZM_ControlStaticText sourceCount_;
    CZM_ControlStaticText resultCount_;
    CZM_TalvoNodesPreview sourcePreview_;
    CZM_TalvoNodesPreview resultPreview_;
};
