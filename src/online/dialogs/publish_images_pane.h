// CZM_TalvoPublishImagesPane: the Images tab of the publish editor, where the one selected item's
// preview pictures are managed: up to four, the first of which the store shows first, among them
// the generated "<Required>" picture that cannot be removed; and for each what a click on it in
// the store does: show the picture, or play a video from a direct link or the video service.
#pragma once

#include "foundation/images/image.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <string_view>

class CZM_TalvoPublishDialog;
class CZM_TalvoPublishItem;
class CZM_TalvoPublishPreviewImage;

class CZM_TalvoPublishImagesPane : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PUBLISH_IMAGES_PANE";
    static constexpr std::int32_t kDialogNumber = 4101;
    /// The most pictures an item carries, the required one included.
    static constexpr int kMaxPictures = 4;

    explicit CZM_TalvoPublishImagesPane(CZM_TalvoPublishDialog& editor);
    ~CZM_TalvoPublishImagesPane() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Shows the single selected item's pictures; with none or several the pane is disabled.
    void ShowSelection();
    /// Commits the current picture, then makes the picture at the index current. False, nothing
    /// changed, when the current picture's video address is refused.
    bool SelectPreview(int index);
    /// Stores the click settings into the current picture. False, with a message when asked and
    /// the picture's video settings as they were, for an address that does not suit its type.
    [[nodiscard]] bool CommitPreview(bool showMessages);
    CZM_TalvoPublishPreviewImage* GetCurrentPicture() const { return current_; }

private:
    void FillList();
    void RefreshThumbnails();
    void EnableControls(bool enable, bool emptyList);
    void ShowPictureSettings(const CZM_TalvoPublishPreviewImage& picture);
    void ShowClickControls(int clickType, int videoType);
    void VideoTypeChosen();
    void AddPicture();
    void SelectRow(int row);
    static void ThumbnailClicked(int x, int y, std::intptr_t userValue);

    /// What a thumbnail's click handler is given: the pane and the thumbnail's index.
    struct ThumbnailTarget {
        CZM_TalvoPublishImagesPane* pane = nullptr;
        int index = 0;
    };

    CZM_TalvoPublishDialog& editor_;
    std::array<ThumbnailTarget, kMaxPictures> targets_ {};
    CZM_TalvoPublishItem* item_ = nullptr;  // not owned; the set owns the item and its pictures
    CZM_TalvoPublishPreviewImage* current_ = nullptr;
    CZM_ControlListView list_;
    CZM_ControlButton add_;
    CZM_ControlButton remove_;
    CZM_ControlButton removeAll_;
    CZM_ControlButton up_;
    CZM_ControlButton down_;
    CZM_ControlImage large_;
    std::array<CZM_ControlImage, kMaxPictures> thumbnails_;
    CZM_ControlDropList clickType_;
    CZM_ControlStaticText addressLabel_;
    CZM_ControlEditBox address_;
    CZM_ControlStaticText videoTypeLabel_;
    CZM_ControlDropList videoType_;
    CZM_ControlStaticText widthLabel_;
    CZM_ControlEditBox width_;
    CZM_ControlStaticText heightLabel_;
    CZM_ControlEditBox height_;
};
