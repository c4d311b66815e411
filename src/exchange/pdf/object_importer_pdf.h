// CZM_TalvoObjectImporterPdf: imports one page of a PDF file as a root group at its true size.
// The page's crop box (within its media box) is the frame, turned by the page's rotation; one PDF
// point is 1/72 inch. Paths, colours, line styles, clipping, forms, pictures and text (as the
// outlines of its glyphs) come in, clipped to the frame. Files that need a password, and
// files too damaged to read, give null and a message.
//
// The importer keeps the last file it opened, so asking for the page count and then for pages
// (as the page chooser does) reads the file once. It reads a file on disk as the pages ask for
// its parts, and never holds it whole while a page is read.
#pragma once

#include "exchange/object_importer.h"

#include <memory>

class CZM_PdfSource;
class CZM_TalvoStrokeStyleList;

class CZM_TalvoObjectImporterPdf : public CZM_TalvoObjectImporter {
public:
    CZM_TalvoObjectImporterPdf();
    ~CZM_TalvoObjectImporterPdf() override;

    /// The number of pages; 0 when the file cannot be read (GetLastError then says why).
    [[nodiscard]] int GetPageCount(const std::filesystem::path& path) override;
    /// Page `pageIndex` (from 0) as a new root group named after the file, or null. Without
    /// KeepPlacement the artwork's top-left corner is moved to the origin; with it, the page's
    /// top-left corner is the origin.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject>
    ImportPage(const std::filesystem::path& path, int pageIndex,
               CZM_ImportFlags flags = CZM_ImportFlags::None) override;
    /// The first page.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    /// The first page of a PDF held in memory.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;
    /// Page `pageIndex` of a PDF held in memory.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportPageFromMemory(std::span<const std::uint8_t> bytes,
                                                                        int pageIndex, CZM_ImportFlags flags,
                                                                        std::string_view name);
    /// A file that starts with the PDF header (within its first kilobyte, as readers allow).
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;

    /// The size of page `pageIndex` of the open file in inches, as it is shown (rotation
    /// applied); nothing for a page that does not exist.
    struct PageSize {
        double width = 0;
        double height = 0;
    };
    [[nodiscard]] std::optional<PageSize> GetPageSize(const std::filesystem::path& path, int pageIndex);

    /// Dash patterns become styles of this list (the caller's); without one, of the program's list,
    /// key 0 of the stroke-style registry; only with neither do dashed lines come in solid.
    void SetStrokeStyleList(CZM_TalvoStrokeStyleList* list) override { strokeStyles_ = list; }

    /// True when the last imported page held text in a font that could not be read, left out.
    bool SkippedText() const { return skippedText_; }

private:
    struct Document;
    /// Opens the file, or keeps the one open when it is the same and unchanged. The document
    /// reads the file on disk as its parts are asked for; the file is held whole only while it is
    /// looked at before the library opens it.
    [[nodiscard]] bool Open(const std::filesystem::path& path);
    /// Opens a document that reads the bytes where they are: they must outlive it.
    [[nodiscard]] bool OpenBytes(std::span<const std::uint8_t> bytes);
    /// Opens a document over the source, whose bytes are `bytes` (held only for the call).
    [[nodiscard]] bool OpenDocument(const CZM_PdfSource& source, std::span<const std::uint8_t> bytes);
    std::unique_ptr<CZM_TalvoObject> ReadPage(int pageIndex, CZM_ImportFlags flags, std::string_view name);

    std::unique_ptr<Document> document_;
    CZM_TalvoStrokeStyleList* strokeStyles_ = nullptr;
    bool skippedText_ = false;
};
