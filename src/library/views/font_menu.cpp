/*
 * Fills a menu with the installed fonts and draws its items as font samples. Opening the menu
 * calls FillIfChanged, which compares the remembered font pointers with the workspace's list and
 * refills on a difference. Item order, sample order and command numbers share one index. The style
 * finds that index again from an item's text, while Choose takes it directly and hands a copy of
 * the font to the workspace.
 */
#include "library/views/font_menu.h"

#include "foundation/preferences/preferences.h"
#include "workspace/font_lists.h"
#include "workspace/workspace_ui.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

const CZM_TalvoFontList& AllFonts(CZM_TalvoWorkspaceUI& workspace)
{
    return workspace.GetFontLists().Manager().GetFontList(FontListKind::All);
}

/// An item's text shows "&" as it is, not as a keyboard hint.
QString ItemText(std::string_view name)
{
    // "A & B" becomes "A && B". The row table is keyed by this doubled form, so lookups must use
    // the item's text and not the font's name.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).replace('&', "&&");
}

}  // namespace

/// Draws each font item of the menu as its font's sample; every other call goes to the
/// application's style.
class FontMenuStyle final : public QProxyStyle {
public:
    FontMenuStyle(CZM_TalvoFontMenu& menu, CZM_TalvoWorkspaceUI& workspace)
        : menu_(menu)
        , workspace_(workspace)
    { }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators, submenus and the like keep the size the application's style gives them.
        if (type != CT_MenuItem || item == nullptr || item->menuItemType != QStyleOptionMenuItem::Normal) {
            return result;
        }
        // The height is at least 24, and the width grows by half: 120 becomes 180.
        result.setHeight(std::max(result.height(), CZM_TalvoFontMenu::kSampleRowHeight));
        // Samples are usually wider than the plain name; the widest name sets the menu's width.
        result.setWidth(result.width() + result.width() / 2);
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || item == nullptr || item->menuItemType != QStyleOptionMenuItem::Normal) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The style option carries no action or index, so the item is found by its text.
        const int index = menu_.IndexOfText(item->text.toStdString());
        // With a 200 by 24 item at the left edge and an icon column of 16, the area starts at 16 +
        // 8 = 24 and is 172 by 20, so a sample 20 logical pixels high is asked for.
        const QRect area = item->rect.adjusted(std::max(item->maxIconWidth, 0) + kTextIndent, 2, -4, -2);
        const double scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        CZM_DrawContext* sample = index < 0
            ? nullptr
            : menu_.Samples().GetSample(index, area.height(), scale,
                                        workspace_.GetFontLists().GetFontContext());
        // Covers an unknown text as well as a font without a usable sample: the item is drawn with
        // its name in the menu's font.
        if (sample == nullptr || !sample->IsValid()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The standard item first (its highlight), without its text.
        QStyleOptionMenuItem plain(*item);
        plain.text.clear();
        QProxyStyle::drawControl(element, &plain, painter, widget);
        // Pending drawing has to reach the pixel memory before it is read.
        sample->Flush();
        const std::span<std::uint8_t> pixels = sample->GetPixels();
        // The image wraps the sample's memory without copying it, so the sample must stay alive
        // and unchanged until the drawing below is done.
        QImage picture(pixels.data(), sample->GetPixelWidth(), sample->GetPixelHeight(), sample->GetStride(),
                       QImage::Format_ARGB32_Premultiplied);
        // At a scale of 2, a sample 40 pixels high takes up 20 logical pixels.
        picture.setDevicePixelRatio(sample->GetDeviceScale());
        painter->save();
        painter->setClipRect(area);
        if ((item->state & State_Selected) != 0 && (item->state & State_Enabled) != 0) {
            // Light letters on the highlight.
            QImage light = picture.copy();
            // The tint goes onto a deep copy, since painting on `picture` would recolour the
            // stored sample. SourceIn keeps the alpha of the letters and replaces only their
            // colour.
            QPainter tint(&light);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(light.rect(), item->palette.highlightedText());
            tint.end();
            painter->drawImage(area.topLeft(), light);
        } else {
            painter->drawImage(area.topLeft(), picture);
        }
        painter->restore();
    }

private:
    static constexpr int kTextIndent = 8;

    CZM_TalvoFontMenu& menu_;
    CZM_TalvoWorkspaceUI& workspace_;
};

CZM_TalvoFontMenu::CZM_TalvoFontMenu(CZM_TalvoWorkspaceUI& workspace, QMenu* menu, std::uint32_t firstCommand)
    : workspace_(workspace)
    , menu_(menu)
    , firstCommand_(firstCommand)
    , guard_(std::make_unique<QObject>())
{
    // Without a menu nothing is connected, but Fill still records the fonts.
    if (menu == nullptr) {
        return;
    }
    // The items are made when the menu first opens: the installed fonts are read on first use.
    QObject::connect(menu, &QMenu::aboutToShow, guard_.get(), [this] { FillIfChanged(); });
    // An empty submenu stays hidden; one placeholder item keeps it offered until it opens.
    if (menu->isEmpty()) {
        QAction* waiting = menu->addAction(QString());
        // The placeholder is disabled, so the first command cannot be triggered through it before
        // the fonts are listed.
        waiting->setData(QVariant::fromValue(quint32(firstCommand_)));
        waiting->setEnabled(false);
    }
}

CZM_TalvoFontMenu::~CZM_TalvoFontMenu()
{
    // A widget does not own its style, so the menu must let go of this one before style_ is
    // destroyed. menu_ is null if the menu was deleted first.
    if (menu_ && menu_->style() == style_.get()) {
        menu_->setStyle(nullptr);
    }
}

void CZM_TalvoFontMenu::Fill(const CZM_TalvoFontList& fonts)
{
    // The old pointers are dropped before the new list is taken; they may belong to fonts that are
    // gone.
    shown_.clear();
    rows_.clear();
    samples_.SetFonts(fonts);
    for (const auto& font : fonts) {
        shown_.push_back(font.get());
    }
    if (!menu_) {
        return;
    }
    menu_->clear();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const QString text = ItemText(std::string_view(fonts[i]->GetName()));
        QAction* action = menu_->addAction(text);
        // Commands follow the list: with a first command of 5000, the item at index 3 gets 5003.
        action->setData(QVariant::fromValue(quint32(firstCommand_ + i)));
        // emplace keeps the first entry, so two fonts with the same name share the first one's
        // sample, while their commands stay different.
        rows_.emplace(text.toStdString(), static_cast<int>(i));
    }
    // The preference is read at each fill; the style is made once and then reused.
    if (ThePreferences().fontPreviewsInMenus) {
        if (!style_) {
            style_ = std::make_unique<FontMenuStyle>(*this, workspace_);
        }
        menu_->setStyle(style_.get());
    } else if (menu_->style() == style_.get()) {
        menu_->setStyle(nullptr);
    }
}

bool CZM_TalvoFontMenu::IsStale() const
{
    const CZM_TalvoFontList& fonts = AllFonts(workspace_);
    // The sizes are compared first because std::equal reads as many items from shown_ as the list
    // has. Only addresses are compared, so a remembered font is not read even if it no longer
    // exists.
    return fonts.size() != shown_.size()
        || !std::equal(fonts.begin(), fonts.end(), shown_.begin(),
                       [](const auto& font, const CZM_TalvoFont* shown) { return font.get() == shown; });
}

void CZM_TalvoFontMenu::FillIfChanged()
{
    // The count check catches a menu that still holds its placeholder while the font list is
    // empty: the lists match at 0, but there is 1 action.
    if (IsStale() || (menu_ && menu_->actions().size() != static_cast<qsizetype>(shown_.size()))) {
        Fill(AllFonts(workspace_));
    }
}

void CZM_TalvoFontMenu::Choose(int index)
{
    // The stale check comes before shown_ is read below, as its pointers are good only while they
    // match the current list.
    if (index < 0 || index >= GetCount() || IsStale()) {
        return;
    }
    // The workspace may reload the fonts while it applies one: keep a copy.
    CZM_TalvoFont chosen;
    (void)chosen.Assign(*shown_[static_cast<std::size_t>(index)]);
    workspace_.ApplyTextFont(chosen, index, CZM_ApplyFontFlags::Undoable | CZM_ApplyFontFlags::RefreshAll);
}

int CZM_TalvoFontMenu::IndexOfText(const std::string& text) const
{
    const auto found = rows_.find(text);
    return found != rows_.end() ? found->second : -1;
}
