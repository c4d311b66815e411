// CZM_PdfPageList: the page list of the PDF page chooser: a small picture of each page beside its
// number and size. A page is read and drawn only when its row is first painted, so a long file
// opens at once and only the pages a user scrolls to cost anything; each picture is kept.
#pragma once

#include "ui/controls/control_list_view.h"

#include <QImage>

#include <functional>
#include <map>

class CZM_TalvoObject;

class CZM_PdfPageList : public CZM_ControlListView {
public:
    /// The side of a page picture, in logical pixels; rows are this tall plus a small gap.
    static constexpr int kThumbnailSide = 56;

    struct Page {
        CZM_TalvoObject* artwork = nullptr;  // the page read, top-left corner at the origin; may be null
        double width = 0.0;  // inches; 0 when the page's size is unknown
        double height = 0.0;
    };
    /// Reads a page when its picture is first needed. Rows painted while there is none show no
    /// picture until a reader is set, which paints the rows again.
    using PageReader = std::function<Page(int page)>;

    bool OnAttach() override;
    void SetPageReader(PageReader reader);
    /// Makes the column (added with ZM_LVCOLUMN::kCustom) show the pictures.
    void SetThumbnailColumn(int column) { thumbnailColumn_ = column; }
    /// Sets every row to the pictures' height; call after the rows are added.
    void FitRows();

    /// The picture of the row, drawing it first when it is not yet known; null without a reader.
    const QImage& Thumbnail(int row);
    /// How many page pictures have been drawn, for tests of the lazy reading.
    std::size_t ThumbnailCount() const { return thumbnails_.size(); }

    bool OnDrawItem(int row, int column, QPainter& painter, const QRect& bounds) override;
    bool DeleteAllItems() override;

private:
    PageReader reader_;
    int thumbnailColumn_ = 0;
    std::map<int, QImage> thumbnails_;
};
