/*
 * Shows the pane that belongs to the chosen tab, and runs a row of buttons as one segmented
 * control. The tab control keeps pane ids in the order they were added, and an id's position in
 * that list is its tab index. User clicks and keyboard page changes both go through SelectTab,
 * which turns the index into a page and then fires the tab event. The segmented view looks its
 * buttons up again on each call and numbers them from left to right; attaching it makes their
 * clicks count as hits of the whole view.
 */
#include "ui/controls/control_tab.h"

#include "foundation/strings/localization.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/resources/icon.h"
#include "ui/resources/interface_file.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Numbers the segments by position, since the child list follows the order of creation: buttons at
// x 48, 0 and 24 become segments 2, 0 and 1. The stable sort keeps the child order for equal x. A
// null view gives an empty list.
std::vector<QAbstractButton*> Segments(QWidget* view)
{
    std::vector<QAbstractButton*> buttons;
    if (view != nullptr) {
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            buttons.push_back(button);
        }
        std::stable_sort(buttons.begin(), buttons.end(),
                         [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    }
    return buttons;
}

}  // namespace

CZM_ControlTab::CZM_ControlTab() = default;
CZM_ControlTab::~CZM_ControlTab() = default;

bool CZM_ControlTab::OnAttach()
{
    auto* tabs = WidgetAs<QTabWidget>();
    if (tabs == nullptr) {
        return false;
    }
    // Context of both connections below: they end when this object is destroyed, so no handler
    // outlives the control, and attaching again replaces them instead of doubling them.
    connections_ = std::make_unique<QObject>();
    // A click selects its tab (and tells the views again when it was selected already); the
    // keyboard (Ctrl+Tab, the arrow keys on the tab bar) changes the page without a click, and
    // the views that follow the tab hear of that too. SelectTab blocks the widget's signals, so a
    // click that changes the page tells them once.
    QObject::connect(tabs->tabBar(), &QTabBar::tabBarClicked, connections_.get(), [this](int index) {
        // The index is -1 for a click beside the tabs.
        if (index >= 0) {
            SelectTab(index, true);
        }
    });
    QObject::connect(tabs, &QTabWidget::currentChanged, connections_.get(), [this](int index) {
        // The index is -1 once the last page is gone.
        if (index >= 0) {
            SelectTab(index, true);
        }
    });
    return true;
}

QWidget* CZM_ControlTab::FindPane(std::int32_t paneId) const
{
    auto* tabs = WidgetAs<QTabWidget>();
    if (tabs == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        const QVariant id = page->property(kPaneIdProperty);
        // A page without the property gives an invalid value, which toInt would read as 0; the
        // validity test keeps it from passing for pane 0.
        if (id.isValid() && id.toInt() == paneId) {
            return page;
        }
    }
    // The result need not be a page of this widget, which is why SelectTab checks it with indexOf.
    return FindUserPane(tabs, paneId);
}

int CZM_ControlTab::AddTab(CZM_Dialog& paneDialog, std::int32_t paneId, StringId title)
{
    auto* tabs = WidgetAs<QTabWidget>();
    const std::optional<std::string> text = FindUiText(title);
    if (tabs == nullptr) {
        return -1;
    }
    // Recorded even when the window has the pane already, because the position in this list is the
    // tab's index. The return value is the count, one more than that index: the third tab returns
    // 3 and has index 2.
    panes_.push_back(paneId);
    QWidget* page = FindPane(paneId);
    if (page == nullptr) {
        page = new QWidget;
        page->setProperty(kPaneIdProperty, paneId);
        new QVBoxLayout(page);
        // The first page added becomes the current one, and the signal for that would fire the tab
        // event while the tabs are still being built.
        const QSignalBlocker quiet(tabs);
        tabs->addTab(page, QString::fromStdString(text.value_or(StringIdKey(title))));
    }
    if (QWidget* view = paneDialog.GetPaneView()) {
        // A page from the window file may come without a layout, and the view is placed through
        // one.
        if (page->layout() == nullptr) {
            new QVBoxLayout(page);
        }
        page->layout()->setContentsMargins(4, 0, 0, 0);
        page->layout()->addWidget(view);
        // Moving a view to a new parent can leave it hidden.
        view->show();
    }
    return int(panes_.size());
}

// Only the id is kept; the title goes unused, and the pane is looked up when its tab is selected.
int CZM_ControlTab::AddPane(std::int32_t paneId, StringId)
{
    panes_.push_back(paneId);
    return 0;
}

int CZM_ControlTab::AddPaneId(std::int32_t paneId)
{
    panes_.push_back(paneId);
    return 0;
}

int CZM_ControlTab::GetSelectedTab() const
{
    auto* tabs = WidgetAs<QTabWidget>();
    return tabs != nullptr ? tabs->currentIndex() : -1;
}

bool CZM_ControlTab::SelectTab(int index, bool redraw)
{
    if (auto* tabs = WidgetAs<QTabWidget>()) {
        const QSignalBlocker quiet(tabs);
        // Recorded panes come first: with panes 7 and 9, index 1 shows pane 9. An index past the
        // recorded ones is taken as the widget's own page number, so a tab widget with no recorded
        // panes still switches.
        if (index >= 0 && std::size_t(index) < panes_.size()) {
            QWidget* page = FindPane(panes_[std::size_t(index)]);
            if (page != nullptr && tabs->indexOf(page) >= 0) {
                tabs->setCurrentWidget(page);
                page->show();  // it may have been hidden when a missing pane was chosen
            } else {
                // The chosen tab has no pane: no page shows rather than the one chosen before.
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->widget(i)->hide();
                }
            }
        } else if (index >= 0 && index < tabs->count()) {
            tabs->setCurrentIndex(index);
        }
        if (redraw) {
            tabs->repaint();
        }
    }
    // Fires on every call, also when the index is out of range or there is no widget.
    tabEvent_.Fire(*this);
    return true;
}

CZM_ControlSegmentedView::~CZM_ControlSegmentedView()
{
    // Id 0 means that no icon was registered.
    if (iconId_ != 0) {
        UnregisterIcon(iconId_, icon_);
    }
}

bool CZM_ControlSegmentedView::OnAttach()
{
    const std::vector<QAbstractButton*> segments = Segments(GetWidget());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i]->setCheckable(true);
        // With two segments or more, 1 - i is the partner: 0 gives 1 and 1 gives 0. A lone
        // segment, and those from the third on, simply toggle.
        if (i < 2 && segments.size() >= 2) {
            // The first two are a pair: choosing one clears the other.
            QObject::connect(segments[i], &QAbstractButton::clicked, segments[i], [segments, i] {
                // The click has already toggled the button, so a click on the chosen segment would
                // otherwise leave the pair with none chosen.
                segments[i]->setChecked(true);
                segments[1 - i]->setChecked(false);
            });
        }
        // A click on any segment is a hit of the whole view.
        QObject::connect(segments[i], &QAbstractButton::clicked, segments[i],
                         [view = GetWidget()] { CZM_Dialog::DeliverControlHit(view); });
    }
    return true;
}

bool CZM_ControlSegmentedView::SetSegmentIcon(int index, std::string_view fileName, std::uint32_t id)
{
    QIcon icon;
    // A file that fails to register leaves the earlier icon and its registration as they were.
    if (!RegisterIconFile(fileName, id, icon)) {
        return false;
    }
    // The old icon goes after the new one is registered, and stays if both have the same id, since
    // that id is still in use.
    if (iconId_ != 0 && iconId_ != id) {
        UnregisterIcon(iconId_, icon_);
    }
    // From here the destructor unregisters this icon, even if the index below is out of range and
    // the call returns false.
    iconId_ = id;
    icon_ = icon;
    const std::vector<QAbstractButton*> segments = Segments(GetWidget());
    if (index < 0 || std::size_t(index) >= segments.size()) {
        return false;
    }
    segments[std::size_t(index)]->setIcon(icon_);
    segments[std::size_t(index)]->setMinimumWidth(24);
    return true;
}

// Sets both of the pair: 1 clears the first and checks the second, and -1 clears both. An index
// from 2 on clears the pair and checks that segment, leaving the others past the pair alone. No
// hit is delivered, because setChecked does not emit clicked.
void CZM_ControlSegmentedView::SelectSegment(int index)
{
    const std::vector<QAbstractButton*> segments = Segments(GetWidget());
    for (std::size_t i = 0; i < segments.size() && i < 2; ++i) {
        segments[i]->setChecked(int(i) == index);
    }
    if (index >= 2 && std::size_t(index) < segments.size()) {
        segments[std::size_t(index)]->setChecked(true);
    }
}

int CZM_ControlSegmentedView::GetSelectedSegment() const
{
    const std::vector<QAbstractButton*> segments = Segments(GetWidget());
    for (std::size_t i = 0; i < segments.size() && i < 2; ++i) {
        if (segments[i]->isChecked()) {
            return int(i);
        }
    }
    return -1;
}
