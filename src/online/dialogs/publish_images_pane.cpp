#include "online/dialogs/publish_images_pane.h"

#include "foundation/strings/string.h"
#include "online/dialogs/publish_editor.h"
#include "online/publish/publish_item.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/framework.h"
#include "string_ids/publish_editor.h"

#include <QMenu>

#include <charconv>

namespace {

constexpr std::uint32_t kList = FourCharCode("lvIm");
constexpr std::uint32_t kAdd = FourCharCode("bAdd");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr std::uint32_t kUp = FourCharCode("bUpp");
constexpr std::uint32_t kDown = FourCharCode("bDwn");
constexpr std::uint32_t kLarge = FourCharCode("uImg");
constexpr std::array<std::uint32_t, 4> kThumbnails
    = {FourCharCode("uIm1"), FourCharCode("uIm2"), FourCharCode("uIm3"), FourCharCode("uIm4")};
constexpr std::uint32_t kClickType = FourCharCode("mClk");
constexpr std::uint32_t kAddressLabel = FourCharCode("sUrl");
constexpr std::uint32_t kAddress = FourCharCode("eUrl");
constexpr std::uint32_t kVideoTypeLabel = FourCharCode("sVdt");
constexpr std::uint32_t kVideoType = FourCharCode("mVid");
constexpr std::uint32_t kWidthLabel = FourCharCode("sVdw");
constexpr std::uint32_t kWidth = FourCharCode("eVdw");
constexpr std::uint32_t kHeightLabel = FourCharCode("sVdh");
constexpr std::uint32_t kHeight = FourCharCode("eVdh");

constexpr int kShowImage = static_cast<int>(CZM_PublishClickType::Image);
constexpr int kShowVideo = static_cast<int>(CZM_PublishClickType::Video);
constexpr int kDirect = static_cast<int>(CZM_PublishVideoType::Direct);
constexpr int kYouTube = static_cast<int>(CZM_PublishVideoType::YouTube);

using Picture = CZM_TalvoPublishPreviewImage;

int IntOf(const CZM_ControlEditBox& field)
{
    CZM_String text;
    (void)field.GetText(text);
    const std::string digits = TrimmedStdString(text.GetText());
    int value = 0;
    (void)std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::string EmbedProposal()
{
    return std::string(Picture::kVideoEmbedAddress) + "/";
}

}  // namespace

CZM_TalvoPublishImagesPane::CZM_TalvoPublishImagesPane(CZM_TalvoPublishDialog& editor)
    : editor_(editor)
{ }

CZM_TalvoPublishImagesPane::~CZM_TalvoPublishImagesPane() = default;

bool CZM_TalvoPublishImagesPane::OnInitDialog()
{
    bool bound = AttachControl(kList, list_) && AttachControl(kAdd, add_) && AttachControl(kRemove, remove_)
        && AttachControl(kRemoveAll, removeAll_) && AttachControl(kUp, up_) && AttachControl(kDown, down_)
        && AttachControl(kLarge, large_) && AttachControl(kClickType, clickType_)
        && AttachControl(kAddressLabel, addressLabel_) && AttachControl(kAddress, address_)
        && AttachControl(kVideoTypeLabel, videoTypeLabel_) && AttachControl(kVideoType, videoType_)
        && AttachControl(kWidthLabel, widthLabel_) && AttachControl(kWidth, width_)
        && AttachControl(kHeightLabel, heightLabel_) && AttachControl(kHeight, height_);
    for (std::size_t i = 0; i < thumbnails_.size(); ++i) {
        bound = AttachControl(kThumbnails.at(i), thumbnails_.at(i)) && bound;
        targets_.at(i) = {this, static_cast<int>(i)};
        thumbnails_.at(i).SetClickHandler(&ThumbnailClicked,
                                          reinterpret_cast<std::intptr_t>(&targets_.at(i)));
    }
    (void)up_.SetIcon("arrow_up", 0);
    (void)down_.SetIcon("arrow_down", 0);
    clickType_.RemoveAll();
    clickType_.AddItemById(strings::PublishClickShowImage);
    clickType_.AddItemById(strings::PublishClickShowVideo);
    videoType_.RemoveAll();
    videoType_.AddItemById(strings::PublishVideoDirect);
    videoType_.AddItemById(strings::PublishVideoYouTube);
    (void)address_.ClearText(false);
    for (CZM_ControlEditBox* field : {&width_, &height_})
        (void)field->SetInputType(EditInputType::UnsignedInteger);
    ZM_LVCOLUMN column;
    column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
    column.title = CZM_String(strings::PublishColumnName);
    column.width = 320;
    (void)list_.InsertColumn(0, column);
    list_.SelectionChangedEvent().Subscribe([this](CZM_ControlListView*) { (void)OnCommand(kList); });
    ShowSelection();
    return bound;
}

void CZM_TalvoPublishImagesPane::ThumbnailClicked(int /*x*/, int /*y*/, std::intptr_t userValue)
{
    const auto& target = *reinterpret_cast<const ThumbnailTarget*>(userValue);
    if (target.pane->SelectPreview(target.index))
        target.pane->SelectRow(target.index);
}

void CZM_TalvoPublishImagesPane::SelectRow(int row)
{
    if (row >= 0 && row < list_.GetRowCount())
        (void)list_.SetSelection(row, true);
    else
        (void)list_.ClearSelection();
}

void CZM_TalvoPublishImagesPane::FillList()
{
    (void)list_.DeleteAllItems();
    const int count = item_ != nullptr ? item_->GetPreviewImageCount() : 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = item_->GetPreviewImage(i)->name.str();
        ZM_LVITEM row;
        row.mask = ZM_LVITEM::kText;
        row.row = i;
        row.text = name.c_str();
        (void)list_.AddRow(row);
    }
    removeAll_.Enable(count > 0);
    add_.Enable(item_ != nullptr && count < kMaxPictures);
}

void CZM_TalvoPublishImagesPane::RefreshThumbnails()
{
    const int count = item_ != nullptr ? item_->GetPreviewImageCount() : 0;
    for (int i = 0; i < kMaxPictures; ++i) {
        CZM_ControlImage& thumbnail = thumbnails_.at(static_cast<std::size_t>(i));
        CZM_Image picture;
        if (i < count && item_->GetPreviewImage(i)->Render(picture))
            (void)thumbnail.SetImage(picture, 0);
        else
            ShowBlankPicture(thumbnail);
        thumbnail.Show(i < count);
    }
}

void CZM_TalvoPublishImagesPane::EnableControls(bool enable, bool emptyList)
{
    if (emptyList)
        (void)list_.DeleteAllItems();
    const int rows = list_.GetRowCount();
    const int row = list_.GetSelectedRow();
    const bool requiredRow = item_ != nullptr && row >= 0 && row < item_->GetPreviewImageCount()
        && item_->GetPreviewImage(row)->required;
    for (CZM_Control* control :
         std::initializer_list<CZM_Control*> {&list_, &up_, &down_, &large_, &address_})
        control->Enable(enable);
    remove_.Enable(enable && current_ != nullptr && !requiredRow);
    removeAll_.Enable(enable && rows > 0);
    add_.Enable(enable && rows < kMaxPictures);
    clickType_.Enable(current_ != nullptr ? !current_->required && enable : enable && rows > 0);
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&videoType_, &width_, &height_})
        control->Enable(enable && rows > 0);
}

void CZM_TalvoPublishImagesPane::ShowClickControls(int clickType, int videoType)
{
    const bool video = clickType == kShowVideo;
    for (CZM_Control* control :
         std::initializer_list<CZM_Control*> {&addressLabel_, &address_, &videoTypeLabel_, &videoType_})
        control->Show(video);
    for (CZM_Control* control :
         std::initializer_list<CZM_Control*> {&widthLabel_, &width_, &heightLabel_, &height_})
        control->Show(video && videoType == kDirect);
}

void CZM_TalvoPublishImagesPane::ShowPictureSettings(const CZM_TalvoPublishPreviewImage& picture)
{
    clickType_.SetCurSel(static_cast<int>(picture.clickType));
    videoType_.SetCurSel(static_cast<int>(picture.videoType));
    (void)address_.SetTextString(picture.clickAddress, true);
    (void)width_.SetInt(picture.videoWidth, true);
    (void)height_.SetInt(picture.videoHeight, true);
    ShowClickControls(static_cast<int>(picture.clickType), static_cast<int>(picture.videoType));
    for (CZM_Control* control :
         std::initializer_list<CZM_Control*> {&address_, &videoType_, &width_, &height_})
        control->Enable(!picture.required);
}

void CZM_TalvoPublishImagesPane::ShowSelection()
{
    current_ = nullptr;
    const CZM_TalvoPublishSelection& selection = editor_.GetSelection();
    item_ = selection.GetCount() == 1 ? selection.GetFirst() : nullptr;
    if (item_ == nullptr) {
        FillList();
        EnableControls(false, true);
        ShowBlankPicture(large_);
        for (CZM_ControlImage& thumbnail : thumbnails_)
            ShowBlankPicture(thumbnail);
        ShowClickControls(kShowImage, kDirect);
        return;
    }
    if (item_->GetPreviewImageCount() == 0) {
        clickType_.SetCurSel(0);
        videoType_.SetCurSel(0);
        (void)width_.SetInt(320, true);
        (void)height_.SetInt(240, true);
        ShowBlankPicture(large_);
    }
    FillList();
    RefreshThumbnails();
    SelectRow(0);
    (void)SelectPreview(0);
    EnableControls(true, false);
}

bool CZM_TalvoPublishImagesPane::SelectPreview(int index)
{
    if (!CommitPreview(true))
        return false;
    CZM_TalvoPublishPreviewImage* picture = item_ != nullptr ? item_->GetPreviewImage(index) : nullptr;
    if (picture == nullptr) {
        current_ = nullptr;
        ShowBlankPicture(large_);
        remove_.Enable(false);
        clickType_.Enable(false);
        videoType_.Enable(false);
        ShowClickControls(kShowImage, kDirect);
        return true;
    }
    current_ = picture;
    CZM_Image shown;
    if (picture->Render(shown))
        (void)large_.SetImage(shown, 0);
    else
        ShowBlankPicture(large_);  // a file that cannot be read stays listed
    remove_.Enable(!picture->required);
    clickType_.Enable(!picture->required);
    up_.Enable(true);
    down_.Enable(true);
    ShowPictureSettings(*picture);
    return true;
}

bool CZM_TalvoPublishImagesPane::CommitPreview(bool showMessages)
{
    if (current_ == nullptr)
        return true;
    const int click = clickType_.GetCurSel();
    current_->clickType = click == kShowVideo ? CZM_PublishClickType::Video : CZM_PublishClickType::Image;
    if (current_->clickType == CZM_PublishClickType::Image)
        return true;
    CZM_String text;
    (void)address_.GetText(text);
    const std::string address = TrimmedStdString(text.GetText());
    const auto type
        = videoType_.GetCurSel() == kYouTube ? CZM_PublishVideoType::YouTube : CZM_PublishVideoType::Direct;
    if (!Picture::IsValidVideoLink(address, type)) {
        if (showMessages) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning,
                                 type == CZM_PublishVideoType::YouTube ? strings::PublishBadEmbedLink
                                                                       : strings::PublishBadVideoLink);
        }
        return false;
    }
    current_->clickAddress = CZM_String(address);
    current_->videoType = type;
    current_->videoWidth = IntOf(width_);
    current_->videoHeight = IntOf(height_);
    return true;
}

void CZM_TalvoPublishImagesPane::VideoTypeChosen()
{
    CZM_String text;
    (void)address_.GetText(text);
    std::string address = text.str();
    const bool web = Picture::StartsWithNoCase(address, Picture::kWebPrefix)
        || Picture::StartsWithNoCase(address, Picture::kSecureWebPrefix);
    if (videoType_.GetCurSel() == kDirect) {
        if (address.empty() || !web || Picture::IsEmbedAddress(address))
            address = std::string(Picture::kWebPrefix);
    } else if (address.empty() || !web || !Picture::IsEmbedAddress(address)) {
        address = EmbedProposal();
    }
    (void)address_.SetText(address, true);
    ShowClickControls(kShowVideo, videoType_.GetCurSel());
}

void CZM_TalvoPublishImagesPane::AddPicture()
{
    if (item_ == nullptr || item_->GetPreviewImageCount() >= kMaxPictures)
        return;
    const CZM_FilePath file = editor_.GetFileChooser().ChoosePreviewPicture(GetWindowRef());
    if (file.IsEmpty() || !CommitPreview(true))
        return;
    if (item_->AddPreviewImage(file, true)) {
        FillList();
        // The new picture goes to the front, so the first row is the one to show.
        SelectRow(0);
        current_ = nullptr;
    }
    RefreshThumbnails();
    (void)SelectPreview(list_.GetSelectedRow());
    EnableControls(true, false);
    editor_.RefillKeepingSelection();
}

bool CZM_TalvoPublishImagesPane::OnCommand(std::uint32_t command)
{
    const int row = list_.GetSelectedRow();
    switch (command) {
    case kAdd:
        AddPicture();
        return true;
    case kRemove:
        if (item_ != nullptr && row >= 0 && item_->RemovePreviewImage(row)) {
            current_ = nullptr;
            FillList();
            RefreshThumbnails();
            SelectRow(row - 1);
            (void)SelectPreview(row - 1);
            EnableControls(true, false);
            editor_.RefillKeepingSelection();
        }
        return true;
    case kRemoveAll:
        if (item_ != nullptr) {
            current_ = nullptr;
            item_->ClearPreviewImages();
            RefreshThumbnails();
            FillList();
            SelectRow(0);
            (void)SelectPreview(0);
            EnableControls(true, false);
            editor_.RefillKeepingSelection();
        }
        return true;
    case kUp:
    case kDown:
        if (item_ != nullptr && row >= 0 && CommitPreview(true)
            && (command == kUp ? item_->MovePreviewUp(row) : item_->MovePreviewDown(row))) {
            current_ = nullptr;
            FillList();
            RefreshThumbnails();
            const int moved = command == kUp ? row - 1 : row + 1;
            SelectRow(moved);
            (void)SelectPreview(moved);
        }
        return true;
    case kList:
        if (row >= 0 && !SelectPreview(row) && current_ != nullptr && item_ != nullptr) {
            // The address was refused: the list returns to the picture being edited.
            for (int i = 0; i < item_->GetPreviewImageCount(); ++i)
                if (item_->GetPreviewImage(i) == current_)
                    SelectRow(i);
        }
        return true;
    case kClickType:
        if (current_ != nullptr)
            current_->clickType = clickType_.GetCurSel() == kShowVideo ? CZM_PublishClickType::Video
                                                                       : CZM_PublishClickType::Image;
        if (clickType_.GetCurSel() == kShowVideo)
            VideoTypeChosen();
        else
            ShowClickControls(kShowImage, videoType_.GetCurSel());
        RefreshThumbnails();
        return true;
    case kVideoType:
        VideoTypeChosen();
        return true;
    default:
        return false;
    }
}
