// CZM_TalvoImportPdfDialog: the page chooser of a PDF import. It lists the file's pages with a small
// picture and the size of each, shows the first chosen page large as a sheet with its artwork, and on
// Import places each chosen page as
// one group at its true size: the first at the new-object position, the others to its right in a row, all
// as one undo step. Pages are read when they are first shown or imported; Import reads the pages not yet
// read on a worker under the progress window, whose Cancel leaves the document as it was. A page that
// cannot be read is reported by its number and nothing is placed.
#pragma once

#include "exchange/dialogs/pdf_page_list.h"
#include "exchange/dialogs/pdf_page_preview.h"
#include "exchange/pdf/object_importer_pdf.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZM_DocumentHost;
class CZM_TalvoObject;

class CZM_TalvoImportPdfDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_IMPORT_PDF";
    static constexpr std::int32_t kDialogNumber = 2216;

    /// `host` receives the placed pages; `pageCount` is the file's, as `importer` counted it. The
    /// pages are read through that importer, which keeps the file it opened to count them.
    CZM_TalvoImportPdfDialog(CZM_DocumentHost& host, const std::filesystem::path& path,
                             std::unique_ptr<CZM_TalvoObjectImporterPdf> importer, int pageCount);
    ~CZM_TalvoImportPdfDialog() override;

    /// Runs the chooser over the parent window; DialogResult::Ok once pages were placed.
    std::int32_t Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Chooses the pages (from 0) as a click in the list does.
    void ChoosePages(std::span<const int> pages);
    /// The chosen pages in file order.
    std::vector<int> GetChosenPages() const;
    /// Imports and places the chosen pages; false, with a message shown, when one cannot be read,
    /// and false when the user cancelled the reading. Nothing is placed unless every page reads.
    bool ImportChosen();

    /// The page's artwork with the page's top-left corner at the origin, read once; null when the
    /// page cannot be read.
    CZM_TalvoObject* GetPage(int page);
    CZM_PdfPageList& GetPageList() { return list_; }

private:
    /// One page as the importer gave it.
    struct PageRead {
        std::unique_ptr<CZM_TalvoObject> artwork;  // null when the page cannot be read
        bool skippedText = false;
        std::string error;  // why the page gave nothing
    };
    /// Reads the page; on whichever thread holds the importer.
    PageRead ReadPage(int page);
    /// Keeps a page read, for the list, the preview and Import.
    void Keep(int page, PageRead read);
    /// What the list draws its rows from.
    CZM_PdfPageList::PageReader ListReader();
    /// Reads the pages not yet kept on a worker under the progress window, which counts all of
    /// them, and keeps them; false when the user cancelled.
    bool ReadOnWorker(const std::vector<int>& pages);
    /// Places the pages, all read, as one undo step.
    bool PlaceChosen(const std::vector<int>& chosen);
    /// Says that the page cannot be imported, and why; false, for Import to return.
    bool ReportFailure(int page);
    void FillList();
    /// Shows the first chosen page and what is known of it; the Import button follows the choice.
    void ShowChoice();

    CZM_DocumentHost& host_;
    std::filesystem::path path_;
    int pageCount_;
    std::unique_ptr<CZM_TalvoObjectImporterPdf> importer_;
    std::map<int, std::unique_ptr<CZM_TalvoObject>> pages_;  // read pages by number
    std::set<int> withText_;  // read pages whose text was left out
    std::map<int, std::string> errors_;  // why each page that cannot be read gave nothing
    CZM_ControlStaticText intro_;
    CZM_PdfPageList list_;
    CZM_PdfPagePreview preview_;
    CZM_ControlStaticText note_;
    CZM_ControlButton import_;
};
