#include "properties/sidebar/talvo_prop_side_bar_entry.h"

#include "foundation/strings/string.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/sidebar/talvo_properties_group.h"

#include "string_ids/properties.h"

#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace {

struct KindInfo {
    CZM_PropertiesEntryKind kind;
    const char* firstImage;
    const char* secondImage;
    StringId title;
};

constexpr KindInfo kKinds[] = {
    {CZM_PropertiesEntryKind::EditionInfo, "prop_marloinfo", nullptr, strings::PropertiesEditionTitle},
    {CZM_PropertiesEntryKind::Document, "prop_doc", "prop_docnotes", strings::PropertiesDocumentTitle},
    {CZM_PropertiesEntryKind::Position, "prop_move", nullptr, strings::PropertiesPositionTitle},
    {CZM_PropertiesEntryKind::Appearance, "prop_appearance", nullptr, strings::PropertiesAppearanceTitle},
    {CZM_PropertiesEntryKind::Style, "prop_style", nullptr, strings::PropertiesStyleTitle},
    {CZM_PropertiesEntryKind::Text, "prop_text", nullptr, strings::PropertiesTextTitle},
    {CZM_PropertiesEntryKind::Layers, "prop_layers", nullptr, strings::PropertiesLayersTitle},
    {CZM_PropertiesEntryKind::Hints, "prop_help", nullptr, strings::PropertiesHintsTitle},
};

const KindInfo* InfoOf(CZM_PropertiesEntryKind kind)
{
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) {
            return &info;
        }
    }
    return nullptr;
}

}  // namespace

CZM_TalvoPropSideBarUI_Entry::CZM_TalvoPropSideBarUI_Entry(CZM_PropertiesEntryKind kind)
    : kind_(kind)
{ }

CZM_TalvoPropSideBarUI_Entry::~CZM_TalvoPropSideBarUI_Entry()
{
    DetachSection();
}

bool CZM_TalvoPropSideBarUI_Entry::AttachSection(CZM_TalvoPropertiesSectionUI4& section)
{
    DetachSection();
    section_ = &section;
    QWidget* pane = section.GetPaneView();
    if (pane == nullptr) {
        return true;
    }
    pane->move(0, 0);
    // The designed size: what the pane's layout asks for, at least its frame in the window file.
    const QSize size = pane->size().expandedTo(pane->sizeHint()).expandedTo(pane->minimumSize());
    sectionSize_ = {0, 0, size.width(), size.height()};
    if (!IsPlacedDirectly(kind_)) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The section keeps its designed height and takes the band's width.
        scroll->setWidgetResizable(true);
        pane->setMinimumHeight(size.height());
        scroll->setWidget(pane);
        scroll->hide();
        scrollView_ = scroll;
    } else {
        pane->hide();
    }
    return true;
}

void CZM_TalvoPropSideBarUI_Entry::DetachSection()
{
    if (section_ == nullptr) {
        return;
    }
    LeavePane();
    if (scrollView_) {
        // The pane belongs to its section: give it back before the scroll view goes.
        if (QWidget* pane = static_cast<QScrollArea*>(scrollView_.data())->takeWidget()) {
            pane->setParent(nullptr);
        }
        delete scrollView_.data();
    }
    section_ = nullptr;
}

QWidget* CZM_TalvoPropSideBarUI_Entry::ShownView() const
{
    if (scrollView_) {
        return scrollView_.data();
    }
    return section_ != nullptr ? section_->GetPaneView() : nullptr;
}

void CZM_TalvoPropSideBarUI_Entry::Show(CZM_TalvoPropertiesGroup& group)
{
    if (section_ == nullptr) {
        return;
    }
    // Where the selection lies changes only with a box or the objects listed: the position
    // section the panel's last refresh read shows it as it is when neither changed since (Select
    // All brings it forward right after that refresh), and one that a refresh passed by out of
    // view reads it now.
    section_->GetPanel().BringIntoView(*section_);
    QWidget* view = ShownView();
    QWidget* content = group.GetContentPane();
    if (!scrollView_) {
        (void)section_->OnShow();
    }
    shown_ = true;
    if (view == nullptr || content == nullptr) {
        return;
    }
    if (view->parentWidget() != content) {
        view->setParent(content);
    }
    pane_ = content;
    view->move(0, 0);
    view->show();
    Resize({0, 0, content->width(), content->height()});
}

void CZM_TalvoPropSideBarUI_Entry::Hide()
{
    if (!shown_) {
        return;
    }
    shown_ = false;
    // The section, or its scroll view, lets go of the keyboard before it hides.
    ReleaseKeyboardWithin(ShownView());
    if (section_ != nullptr && !scrollView_) {
        (void)section_->OnHide();
    }
    if (QWidget* view = ShownView()) {
        view->hide();
    }
}

void CZM_TalvoPropSideBarUI_Entry::LeavePane()
{
    Hide();
    if (QWidget* view = ShownView(); view != nullptr && pane_ && view->parentWidget() == pane_) {
        view->setParent(nullptr);
    }
    pane_ = nullptr;
}

void CZM_TalvoPropSideBarUI_Entry::SetGroup(CZM_TalvoPropertiesGroup* group)
{
    if (group != group_) {
        LeavePane();
    }
    group_ = group;
}

void CZM_TalvoPropSideBarUI_Entry::Resize(const ZM_RECT& rect)
{
    QWidget* view = ShownView();
    if (view == nullptr) {
        return;
    }
    view->resize(rect.Width(), rect.Height());
    if (!scrollView_ && section_ != nullptr) {
        (void)section_->OnSize(rect.Width(), rect.Height());
    }
}

int CZM_TalvoPropSideBarUI_Entry::GetHeight() const
{
    return kind_ == CZM_PropertiesEntryKind::Handle ? kHandleHeight : kIconHeight;
}

int CZM_TalvoPropSideBarUI_Entry::GetContentHeight() const
{
    if (section_ == nullptr) {
        return 0;
    }
    // What the pane's layout asks for now, fonts and scale known, at least its recorded frame.
    const QWidget* pane = section_->GetPaneView();
    const int asked = pane != nullptr && pane->layout() != nullptr ? pane->layout()->sizeHint().height() : 0;
    return std::max(sectionSize_.Height(), asked);
}

std::string CZM_TalvoPropSideBarUI_Entry::GetLabel() const
{
    const KindInfo* info = InfoOf(kind_);
    return info != nullptr ? std::string(std::string_view(CZM_String(info->title))) : std::string();
}

void CZM_TalvoPropSideBarUI_Entry::SetImageIndex(int index)
{
    if (index >= 0 && index < imageCount_) {
        imageIndex_ = index;
    }
}

void CZM_TalvoPropSideBarUI_Entry::GetImage(int index)
{
    if (index >= imageCount_) {
        imageCount_ = index + 1;
    }
}

std::string CZM_TalvoPropSideBarUI_Entry::GetImageName(int index) const
{
    const KindInfo* info = InfoOf(kind_);
    if (info == nullptr) {
        return {};
    }
    if (index == 1 && info->secondImage != nullptr && imageCount_ > 1) {
        return info->secondImage;
    }
    return info->firstImage;
}
