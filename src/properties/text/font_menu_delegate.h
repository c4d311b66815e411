// CZM_FontMenuDelegate: draws the rows of a font list's menu as font samples. Rows the list marks
// as custom-drawn show the picture the sample source gives for them (the font's name in its own
// letters); other rows (the mixed-fonts row) are drawn as plain text.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class CZM_DrawContext;

class CZM_FontMenuDelegate : public QStyledItemDelegate {
public:
    /// The sample of the menu row, `height` logical pixels high at `deviceScale`; null draws the
    /// row as text.
    using SampleSource = std::function<CZM_DrawContext*(int row, int height, double deviceScale)>;

    static constexpr int kRowHeight = 26;

    CZM_FontMenuDelegate(SampleSource source, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    SampleSource source_;
};
