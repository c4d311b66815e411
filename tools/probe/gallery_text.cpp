// How a user meets the text windows, for the window gallery: the Text section over two selected
// texts in different fonts (so the mixed-font row shows), and the font size dialog.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/text_format.h"
#include "properties/dialogs/talvo_font_size_dialog.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/text/talvo_properties_section_ui4_text.h"
#include "ui/testing/gallery_host.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>

namespace {

/// "Hello" and "World" in two installed fonts, both selected.
class TextWorkspace : public CZM_FakeWorkspace {
public:
    TextWorkspace()
    {
        // Installed before the first text is set, since the loop below already works with text
        // objects.
        CZM_TalvoTextObjectHooks::Install();
        CZM_TalvoFontManager& fonts = GetFontLists().Manager();
        CZM_TalvoPage& page = *GetCurrentPage();
        const std::u16string words[] = {u"Hello", u"World"};
        for (int i = 0; i < 2; ++i) {
            // A missing font leaves the current format as it was. With just one font installed,
            // the second word therefore keeps the font of the first and the fonts are not mixed.
            if (const CZM_TalvoFont* font = fonts.GetFontAt(i, FontListKind::All)) {
                (void)GetCurrentTextFormat().SetFont(*font);
            }
            // Starts each word with nothing selected, so that the second is not applied to the
            // first text.
            page.GetSelection().Clear();
            // The insertion points are (1, 2) for the first word and (1, 4) for the second, which
            // keeps the texts apart.
            GetDocument()->SetInsertionPoint(1.0, 2.0 + 2.0 * i);
            (void)SetSelectedText(words[i]);
            page.GetSelection().ClearTextEditFlags();
        }
        // The loop cleared the selection before each word, so it is rebuilt here from the page's
        // children to hold both texts at once.
        page.GetSelection().Clear();
        for (int i = 0; i < page.GetRoot().GetChildCount(); ++i) {
            page.GetSelection().Add(page.GetRoot().GetChild(i), false, false);
        }
        (void)OnSelectionChanged(&page.GetSelection(), 0);
    }
};

void OpenTextSection()
{
    TextWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel(workspace);
    auto owned = std::make_unique<CZM_TalvoPropertiesSectionUI4Text>(panel);
    // Kept because ownership moves to the panel in the next statement; the pointer is used for the
    // check and the calls below.
    CZM_TalvoPropertiesSectionUI4Text* section = owned.get();
    panel.InstallSection(std::move(owned));
    (void)panel.CreateSections(nullptr);
    // Compares addresses without following the pointer: the section is touched only if the panel
    // still holds this very object as its Text section.
    if (panel.GetSection(CZM_PropertiesEntryKind::Text) != section) {
        return;
    }
    // Filled from the selection before the content height is read, so the pane is sized for the
    // rows that this selection shows.
    section->UpdateFromSelection();
    ShowPaneUntilClosed(*section, 260, section->GetContentHeight());
}

const bool registered = [] {
    RegisterGalleryWindow(
        {std::string(CZM_TalvoPropertiesSectionUI4Text::kWindowName), [] { OpenTextSection(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoFontSizeDialog::kWindowName), [] {
                               // A fresh format, declared before the dialog so that it outlives
                               // it.
                               CZM_TalvoTextFormat format;
                               CZM_TalvoFontSizeDialog dialog(format, 1);
                               (void)dialog.Run(nullptr);
                           }});
    return true;
}();

}  // namespace
