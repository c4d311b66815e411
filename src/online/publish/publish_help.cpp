// The help content of a published design: a page made from a text help, or the user's web files.
#include "foundation/html/html_writer.h"
#include "online/publish/publish_item.h"

namespace {

constexpr const char* kHelpPageName = "index.html";

}  // namespace

bool CZM_TalvoPublishItem::WriteHelpContent(const CZM_FilePath& folder)
{
    switch (helpType_) {
    case CZM_PublishHelpType::Html:
        // A copy that fails stops here: a design must not travel with half its help.
        for (const auto& file : helpFiles_) {
            if (!file->CopyTo(folder, "", true))
                return false;
        }
        return true;
    case CZM_PublishHelpType::Text: {
        CZM_FilePath page;
        page.SetToChild(kHelpPageName, folder);
        CZM_HtmlWriter writer;
        if (!writer.Open(page, nullptr, true))
            return false;
        writer.WriteText("<html><body>\n");
        writer.WriteEscapedText(helpText_.str());
        writer.WriteText("</body></html>");
        return writer.Close();
    }
    case CZM_PublishHelpType::None:
        break;
    }
    return false;
}
