/*
 * Puts UTF-8 text into Qt labels and text views and reads it back. The label's setters for string
 * ids, formats and numbers build a string and hand it to SetText, which leaves the label alone
 * when the text is the same. A link is a label with an underlined blue look and an event filter;
 * the filter passes left-button releases and the pointer's coming and going to the link, which
 * opens its URL or fires its event. That setup needs a label to work on, so the link's Create
 * attaches after the label is made.
 */
#include "ui/controls/control_static_text.h"

#include "foundation/system/launching.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/controls/control_edit_box.h"
#include "ui/resources/cursor.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

// The length goes along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

bool CZM_ControlStaticText::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                   std::string_view text)
{
    if (!CZM_Control::Create(dialog, signature, bounds, text)) {
        return false;
    }
    auto* label = new QLabel(FromUtf8(text));
    // Markup stays literal: a tag in the text shows as its characters.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, label);
}

bool CZM_ControlStaticText::CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature,
                                              const ZM_RECT& bounds, StringId stringId)
{
    // Create is virtual, so a derived control's own Create runs here.
    return Create(dialog, signature, bounds, UiText(stringId));
}

bool CZM_ControlStaticText::SetText(std::string_view text, bool refresh)
{
    auto* label = WidgetAs<QLabel>();
    if (label == nullptr) {
        return false;
    }
    // The text it shows already: setting it again would only lay out and paint the label.
    const QString shown = FromUtf8(text);
    // Compared after the conversion because the label holds a QString. An equal text skips the
    // refresh too, even when the caller asked for one.
    if (shown == label->text()) {
        return true;
    }
    // A label from a window file would take markup in the text for rich text, and the text may
    // come from a file: an image tag in it would read whatever file it names.
    label->setTextFormat(Qt::PlainText);
    label->setText(shown);
    if (refresh) {
        Refresh();
    }
    return true;
}

bool CZM_ControlStaticText::SetTextById(StringId id, bool refresh)
{
    return SetText(UiText(id), refresh);
}

bool CZM_ControlStaticText::SetTextFormat(bool refresh, std::string_view format,
                                          std::initializer_list<std::string_view> arguments)
{
    return SetText(FillFormat(format, arguments), refresh);
}

bool CZM_ControlStaticText::SetInt(int value, bool refresh)
{
    return SetText(std::to_string(value), refresh);
}

bool CZM_ControlStaticText::SetDouble(double value, int width, int precision, bool refresh)
{
    // Precision 0 means "not given" unless there is a width. For 2.5, width 0 and precision 0 give
    // 6 decimals, width 8 and precision 0 give none, and width 8 and precision 2 give two.
    const int decimals = precision != 0 ? precision : (width != 0 ? 0 : 6);
    return SetText(FormatFixed(value, width, decimals), refresh);
}

// Without a label the caller's string keeps its old value.
bool CZM_ControlStaticText::GetText(CZM_String& text) const
{
    auto* label = WidgetAs<QLabel>();
    if (label == nullptr) {
        return false;
    }
    text = CZM_String(label->text().toStdString());
    return true;
}

/// Clicks and the pointer's coming and going over a link.
class LinkFilter final : public QObject {
public:
    explicit LinkFilter(CZM_ControlStaticLink& link)
        : link_(link)
    { }
    // Every case returns false, so the label still handles the event itself after the link has
    // heard of it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                link_.OnClick();
            }
            return false;
        case QEvent::Enter:
            link_.MouseEntered();
            return false;
        case QEvent::Leave:
            link_.MouseLeft();
            return false;
        default:
            return false;
        }
    }

private:
    CZM_ControlStaticLink& link_;
};

// Defined here because the header only declares QObject, and the unique_ptr needs the full type to
// delete the filter.
CZM_ControlStaticLink::CZM_ControlStaticLink() = default;

CZM_ControlStaticLink::~CZM_ControlStaticLink()
{
    // The filter refers back to this link, so it comes off the label before the link's members go.
    // It is null when OnAttach never got as far as making it.
    if (QWidget* label = GetWidget(); label != nullptr && filter_) {
        label->removeEventFilter(filter_.get());
    }
}

bool CZM_ControlStaticLink::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                   std::string_view text)
{
    // A failed creation skips the attach, which would have no label to style.
    return CZM_ControlStaticText::Create(dialog, signature, bounds, text) && OnAttach();
}

bool CZM_ControlStaticLink::CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature,
                                              const ZM_RECT& bounds, StringId stringId)
{
    return Create(dialog, signature, bounds, UiText(stringId));
}

bool CZM_ControlStaticLink::OnAttach()
{
    QWidget* label = GetWidget();
    if (label == nullptr) {
        return false;
    }
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    label->setMouseTracking(true);
    // Attaching again reuses the filter, and removing it before installing keeps it registered
    // once.
    if (!filter_) {
        filter_ = std::make_unique<LinkFilter>(*this);
    }
    label->removeEventFilter(filter_.get());
    label->installEventFilter(filter_.get());
    return true;
}

// With a URL the result is the launch's and the link event does not fire; without one the event
// fires and the result is true.
bool CZM_ControlStaticLink::OnClick()
{
    if (!url_.empty()) {
        return LaunchURL(url_);
    }
    linkEvent_.Fire(this);
    return true;
}

void CZM_ControlStaticLink::MouseEntered()
{
    // The flag pairs the two cursor changes: a second enter without a leave between them does
    // nothing.
    if (!mouseInside_) {
        SetPointingHandCursor(GetWidget());
        mouseInside_ = true;
    }
}

void CZM_ControlStaticLink::MouseLeft()
{
    if (mouseInside_) {
        SetArrowCursor(GetWidget());
        mouseInside_ = false;
    }
}

// Returns true even without a view, unlike the label's SetText; the text is then dropped.
bool CZM_ControlTextViewBox::SetText(std::string_view text)
{
    if (auto* view = WidgetAs<QPlainTextEdit>()) {
        view->setPlainText(FromUtf8(text));
    }
    return true;
}

bool CZM_ControlTextViewBox::GetText(CZM_String& text) const
{
    auto* view = WidgetAs<QPlainTextEdit>();
    if (view == nullptr) {
        return false;
    }
    text = CZM_String(view->toPlainText().toStdString());
    return true;
}
