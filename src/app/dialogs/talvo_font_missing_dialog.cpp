#include "app/dialogs/talvo_font_missing_dialog.h"

#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include <QComboBox>
#include <QFont>

namespace {
constexpr std::uint32_t kName = FourCharCode("sFnt");
constexpr std::uint32_t kList = FourCharCode("mFnt");
constexpr std::uint32_t kReplace = FourCharCode("bRep");
}  // namespace

CZM_TalvoFontMissingDialog::CZM_TalvoFontMissingDialog(CZM_TalvoWorkspaceUI& window,
                                                       const CZM_TalvoFontManager& fonts,
                                                       std::string_view missingName)
    : window_(window)
    , fonts_(fonts)
    , missing_(missingName)
{ }

CZM_TalvoFontMissingDialog::~CZM_TalvoFontMissingDialog() = default;

std::int32_t CZM_TalvoFontMissingDialog::Run()
{
    return DoModal(kWindowName, window_.GetWindowRef(), kDialogNumber);
}

bool CZM_TalvoFontMissingDialog::OnInitDialog()
{
    AttachControl(kName, name_);
    AttachControl(kList, fontList_);
    FillFontChoices(FontListKind::All);
    name_.SetTextString(missing_, true);
    // Choose where the missing font would sort: the first name above it, byte by byte.
    const CZM_TalvoFontList& list = fonts_.GetFontList(FontListKind::All);
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (std::string_view(list[index]->GetName()) > std::string_view(missing_)) {
            fontList_.SetCurSel(int(index));
            break;
        }
    }
    return true;
}

void CZM_TalvoFontMissingDialog::FillFontChoices(FontListKind kind)
{
    fontList_.RemoveAll();
    const bool previews = ThePreferences().fontPreviewsInMenus;
    auto* combo = qobject_cast<QComboBox*>(fontList_.GetWidget());
    for (const auto& font : fonts_.GetFontList(kind)) {
        const std::string_view name(font->GetName());
        fontList_.AddItem(name, previews);
        if (previews && combo != nullptr) {
            // The list shows each installed font in its own face.
            QFont face(combo->font());
            face.setFamily(QString::fromUtf8(name.data(), qsizetype(name.size())));
            combo->setItemData(combo->count() - 1, face, Qt::FontRole);
        }
    }
    fontList_.EndUpdate();
    fontList_.SetCurSel(0);
}

bool CZM_TalvoFontMissingDialog::OnCommand(std::uint32_t command)
{
    if (command == kReplace) {
        if (const CZM_TalvoFont* font = fonts_.GetFontAt(fontList_.GetCurSel(), FontListKind::All)) {
            replacement_ = font->GetName();
            EndDialog(DialogResult::Ok);
        }
    } else if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
    }
    return false;
}
