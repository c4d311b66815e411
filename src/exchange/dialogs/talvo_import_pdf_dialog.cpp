/*
 * Reads PDF pages through one importer into a cache by page number, which feeds the list, the
 * preview and Import. A new selection leads to ShowChoice, which reads the first chosen page if it
 * is not cached. ImportChosen refuses known failures, has ReadOnWorker read what is missing,
 * checks that every page has artwork, and lets PlaceChosen move it to the document host. A null
 * cache entry means that the page was tried and gave nothing, so it is not read again.
 */
#include "exchange/dialogs/talvo_import_pdf_dialog.h"

#include "document/page.h"
#include "exchange/dialogs/import_progress.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/message_box.h"
#include "workspace/document_host.h"

#include "string_ids/framework.h"
#include "string_ids/pdf_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t kIntro = FourCharCode("tPdi");
constexpr std::uint32_t kList = FourCharCode("lPdp");
constexpr std::uint32_t kPreview = FourCharCode("vPdv");
constexpr std::uint32_t kNote = FourCharCode("tPdn");
constexpr int kThumbnailColumnWidth = CZM_PdfPageList::kThumbnailSide + 12;
constexpr int kPageColumnWidth = 80;
constexpr int kSizeColumnWidth = 120;
constexpr double kPageGap = 0.25;  // inches between pages placed side by side

/// Inches with up to two decimals and no trailing zeros, whatever the locale: "8.5", "11".
std::string Inches(double value)
{
    char text[32];
    const double rounded = std::round(value * 100.0) / 100.0;
    const auto result = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 2);
    std::string out(text, result.ptr);
    // 8.504 is printed as "8.50" and loses one zero; 11 is printed as "11.00" and loses both
    // zeros, then the point. Two decimals are always written, so the loop stops at the point and
    // 10 keeps its own zero.
    while (out.ends_with('0'))
        out.pop_back();
    if (out.ends_with('.'))
        out.pop_back();
    return out;
}

}  // namespace

CZM_TalvoImportPdfDialog::CZM_TalvoImportPdfDialog(CZM_DocumentHost& host, const std::filesystem::path& path,
                                                   std::unique_ptr<CZM_TalvoObjectImporterPdf> importer,
                                                   int pageCount)
    : host_(host)
    , path_(path)
    , pageCount_(pageCount)
    , importer_(std::move(importer))
{ }

// Destroying the artwork in pages_ needs the full CZM_TalvoObject type, which the header only
// declares.
CZM_TalvoImportPdfDialog::~CZM_TalvoImportPdfDialog() = default;

std::int32_t CZM_TalvoImportPdfDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoImportPdfDialog::OnInitDialog()
{
    AttachControl(kIntro, intro_);
    AttachControl(kList, list_);
    AttachControl(kPreview, preview_);
    AttachControl(kNote, note_);
    AttachControl(CommonCommand::Ok, import_);
    intro_.SetText(FillFormat(std::string_view(CZM_String(strings::ImportPdfIntro)),
                              {path_.filename().string(), std::to_string(pageCount_)}),
                   true);
    ZM_LVCOLUMN column;
    column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth | ZM_LVCOLUMN::kCustom;
    column.width = kThumbnailColumnWidth;
    list_.InsertColumn(0, column);
    column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
    column.width = kPageColumnWidth;
    column.title = CZM_String(strings::ImportPdfPageColumn);
    list_.InsertColumn(1, column);
    column.width = kSizeColumnWidth;
    column.title = CZM_String(strings::ImportPdfSizeColumn);
    list_.InsertColumn(2, column);
    list_.SetThumbnailColumn(0);
    list_.SetPageReader(ListReader());
    list_.SelectionChangedEvent().Subscribe([this](CZM_ControlListView*) { ShowChoice(); });
    FillList();
    list_.SetSelection(0, true);
    // Called directly so that the opening preview, note and button state do not depend on the
    // selection call raising the event.
    ShowChoice();
    SetFocusControl(kList);
    return true;
}

// Painting a row can start a page read, because the returned function goes through GetPage. It
// captures this, and the artwork it hands out still belongs to pages_.
CZM_PdfPageList::PageReader CZM_TalvoImportPdfDialog::ListReader()
{
    return [this](int page) {
        CZM_PdfPageList::Page shown;
        shown.artwork = GetPage(page);
        if (const auto size = importer_->GetPageSize(path_, page)) {
            shown.width = size->width;
            shown.height = size->height;
        }
        return shown;
    };
}

void CZM_TalvoImportPdfDialog::FillList()
{
    list_.DeleteAllItems();
    const std::string rowFormat {std::string_view(CZM_String(strings::ImportPdfPageRow))};
    const std::string sizeFormat {std::string_view(CZM_String(strings::ImportPdfPageSize))};
    for (int page = 0; page < pageCount_; ++page) {
        // Rows and page numbers count from 0 in the code and from 1 on screen, so row 0 is named
        // as page 1.
        const std::string name = FillFormat(rowFormat, {std::to_string(page + 1)});
        ZM_LVITEM item;
        item.mask = ZM_LVITEM::kParam;
        item.row = page;
        item.param = page;
        list_.AddRow(item);
        ZM_LVITEM cell;
        cell.mask = ZM_LVITEM::kText;
        cell.row = page;
        cell.column = 1;
        cell.text = name.c_str();
        list_.SetItem(cell);
        // A page whose size is unknown keeps its row, with the size cell left unset.
        if (const auto size = importer_->GetPageSize(path_, page)) {
            const std::string shown = FillFormat(sizeFormat, {Inches(size->width), Inches(size->height)});
            cell.column = 2;
            cell.text = shown.c_str();
            list_.SetItem(cell);
        }
    }
    list_.FitRows();
}

void CZM_TalvoImportPdfDialog::ChoosePages(std::span<const int> pages)
{
    // Cleared first, so the given pages replace the earlier choice instead of adding to it.
    list_.ClearSelection();
    list_.SetSelectedRows(pages.data(), static_cast<int>(pages.size()), true);
    ShowChoice();
}

std::vector<int> CZM_TalvoImportPdfDialog::GetChosenPages() const
{
    // The first call only counts, to size the vector that the second one fills. Row indexes serve
    // as page numbers because FillList adds the rows in page order.
    std::vector<int> rows(static_cast<std::size_t>(list_.GetSelectedRows(nullptr)));
    (void)list_.GetSelectedRows(rows.data());
    return rows;
}

CZM_TalvoImportPdfDialog::PageRead CZM_TalvoImportPdfDialog::ReadPage(int page)
{
    // Uses the importer but leaves the cache alone, which lets the worker call it. The skipped
    // text flag and the error are fetched before the same importer goes on to another page.
    PageRead read;
    read.artwork = importer_->ImportPageWithinReach(path_, page, CZM_ImportFlags::KeepPlacement);
    read.skippedText = importer_->SkippedText();
    if (!read.artwork)
        read.error = importer_->GetLastError();
    return read;
}

void CZM_TalvoImportPdfDialog::Keep(int page, PageRead read)
{
    if (read.skippedText)
        withText_.insert(page);
    if (!read.artwork)
        errors_[page] = std::move(read.error);
    // Stored even when null, to mark the page as tried. Replacing an existing entry would destroy
    // artwork that the preview may still point to, so callers read only pages that are absent from
    // the map.
    pages_[page] = std::move(read.artwork);
}

CZM_TalvoObject* CZM_TalvoImportPdfDialog::GetPage(int page)
{
    auto known = pages_.find(page);
    if (known == pages_.end()) {
        Keep(page, ReadPage(page));
        // Keep adds an entry even for a failed read, so this lookup finds one and the result may
        // be null.
        known = pages_.find(page);
    }
    return known->second.get();
}

void CZM_TalvoImportPdfDialog::ShowChoice()
{
    const std::vector<int> chosen = GetChosenPages();
    import_.Enable(!chosen.empty());
    StringId note = strings::ImportPdfChooseNote;
    CZM_TalvoObject* artwork = nullptr;
    CZM_TalvoObjectImporterPdf::PageSize size;
    if (!chosen.empty()) {
        artwork = GetPage(chosen.front());
        // GetPage has to run before the withText_ test below, since reading the page is what fills
        // that set. An unknown size leaves the default.
        size = importer_->GetPageSize(path_, chosen.front()).value_or(size);
        // Tested before the missing artwork, so a page that lost its text and has nothing else
        // gets the note about text.
        if (withText_.contains(chosen.front()))
            note = strings::ImportPdfTextSkipped;
        else if (artwork == nullptr)
            note = strings::ImportPdfPageEmpty;
    }
    preview_.SetPage(artwork, size.width, size.height);
    note_.SetTextById(note, true);
}

bool CZM_TalvoImportPdfDialog::ImportChosen()
{
    const std::vector<int> chosen = GetChosenPages();
    // A page known not to read stops the import before any other is read.
    for (const int page : chosen) {
        if (const auto known = pages_.find(page); known != pages_.end() && known->second == nullptr)
            return ReportFailure(page);
    }
    if (!ReadOnWorker(chosen))
        return false;
    // Every page read before any is placed, so that a page that fails places nothing.
    for (const int page : chosen) {
        // A page can be null because it failed, or absent because reading never reached it. With
        // pages 2, 5 and 7 chosen and 5 unreadable, 2 passes and 5 is the one reported.
        if (const auto known = pages_.find(page); known == pages_.end() || known->second == nullptr)
            return ReportFailure(page);
    }
    return PlaceChosen(chosen);
}

bool CZM_TalvoImportPdfDialog::ReadOnWorker(const std::vector<int>& pages)
{
    // The list reads a page on this thread when its row is first painted, and the file must not be
    // read from two threads: while the worker reads, rows not yet drawn stay empty. The worker
    // reads what is kept but changes none of it; what it reads is kept once it is done.
    list_.SetPageReader(nullptr);
    std::vector<std::pair<int, PageRead>> read;
    CZM_ImportProgress progress(GetWindowRef());
    const bool finished
        = progress.ReadPages(*importer_, static_cast<int>(pages.size()), [this, &pages, &read](int index) {
              const int page = pages[static_cast<std::size_t>(index)];
              // Pages already kept return at once but still count towards the progress.
              if (pages_.contains(page))
                  return true;
              read.emplace_back(page, ReadPage(page));
              return read.back().second.artwork != nullptr;
          });
    // Pages read whole are kept for the next Import; the one the Cancel stopped is read again.
    for (auto& [page, result] : read) {
        // After a Cancel, a null result may only mean that the read was cut short. Keeping it
        // would make ImportChosen refuse that page from then on.
        if (result.artwork || !progress.Cancelled())
            Keep(page, std::move(result));
    }
    list_.SetPageReader(ListReader());
    return finished;
}

bool CZM_TalvoImportPdfDialog::PlaceChosen(const std::vector<int>& chosen)
{
    // Checked before any artwork leaves pages_, so the dialog stays usable when there is no page
    // to place on.
    if (host_.GetCurrentPage() == nullptr)
        return false;
    // The preview was given a plain pointer to artwork in pages_, so it must let go before that
    // artwork moves away.
    preview_.SetPage(nullptr, 0, 0);
    list_.SetPageReader(nullptr);  // the pages move to the document; their pictures stay
    std::vector<std::unique_ptr<CZM_TalvoObject>> read;
    read.reserve(chosen.size());
    for (const int page : chosen) {
        // Not tested against the end, because ImportChosen has just found every chosen page with
        // artwork.
        const auto known = pages_.find(page);
        read.push_back(std::move(known->second));
        // Erased because the moved-from null would otherwise read as a page that failed.
        pages_.erase(known);
    }
    // All the pages are one step, drawn once: the first where new objects go, each further
    // page to the right of the one before.
    const CZM_PlaceFlags flags = CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::AtNewObjectPosition;
    if (host_.PlaceRow(std::move(read), flags, kPageGap) > 0)
        return true;
    // The artwork has been handed over even though nothing was placed. ShowChoice therefore reads
    // the first chosen page again, and the others are read when next needed.
    list_.SetPageReader(ListReader());
    ShowChoice();
    return false;
}

bool CZM_TalvoImportPdfDialog::ReportFailure(int page)
{
    // A page that was never reached has no entry here, and the message then gives an empty reason.
    const auto error = errors_.find(page);
    MessageBoxText(
        GetWindowRef(), std::string_view(CZM_String(strings::AlertTitleError)),
        FillFormat(std::string_view(CZM_String(strings::ImportPdfPageFailed)),
                   {std::to_string(page + 1), path_.filename().string(),
                    error != errors_.end() ? std::string_view(error->second) : std::string_view()}));
    return false;
}

bool CZM_TalvoImportPdfDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        // After a failure or a Cancel the window stays open with the choice intact.
        if (ImportChosen())
            EndDialog(DialogResult::Ok);
        return true;
    }
    if (command == kList) {
        ShowChoice();
        return true;
    }
    return false;
}
