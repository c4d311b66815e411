// Panes (views cut out of a window file and put into another window) and window geometry.
#include "ui/controls/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_window.h"
#include "ui/resources/interface_file.h"
#include "ui/system/work_area.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace {

/// Puts a pane view into a parent: into its layout when it has one, else at the placement, else
/// at the top-left corner with `size`.
void PlaceView(QWidget* view, QWidget* parent, const ZM_RECT* placement, QSize size)
{
    // A parent with a layout decides the position and size itself, so the placement and `size`
    // count only for a parent without one.
    if (QLayout* layout = parent->layout()) {
        layout->addWidget(view);
    } else {
        view->setParent(parent);
        if (placement != nullptr) {
            view->setGeometry(placement->left, placement->top, placement->Width(), placement->Height());
        } else {
            view->setGeometry(0, 0, size.width(), size.height());
        }
    }
    // A child widget does not paint its own background by default, so the parent would show
    // through the gaps between the pane's controls.
    view->setAutoFillBackground(true);
    // Qt hides a widget when its parent changes, so it must be shown again here.
    view->show();
    parent->update();
}

/// The size a view was laid out with in its file, or its preferred size when the file gave none.
QSize DesignedSize(const QWidget* view)
{
    // Qt sets WA_Resized once a widget has been given an explicit size. Placing the view also does
    // that, so callers ask for the designed size before PlaceView.
    return view->testAttribute(Qt::WA_Resized) ? view->size() : view->sizeHint();
}

}  // namespace

bool CZM_Dialog::CutPane(std::string_view windowName, std::uint32_t signature, std::int32_t dialogNumber,
                         bool geometryEvents)
{
    dialogNumber_ = dialogNumber;
    windowName_ = std::string(windowName);
    std::unique_ptr<QWidget> root = LoadInterfaceWindow(windowName);
    if (!root) {
        return false;
    }
    QWidget* view = FindControlWidget(root.get(), signature, dialogNumber);
    if (view == nullptr) {
        return false;
    }
    // The rest of the loaded window is deleted when `root` goes out of scope. A view inside it
    // must lose its parent first or it would be deleted too; a view that is the whole window is
    // released instead.
    if (view != root.get()) {
        view->setParent(nullptr);  // the window it came from goes away below
    } else {
        (void)root.release();  // the view lives on in the pane
    }
    // The view has no parent now and would be a window of its own if shown. It stays hidden until
    // PlaceView gives it a place.
    view->hide();
    paneView_ = view;
    Install(view, geometryEvents);
    return true;
}

bool CZM_Dialog::CreatePane(std::string_view windowName, std::uint32_t signature, const ZM_RECT* placement,
                            CZM_Dialog& parentDialog, QWidget* parentView, std::int32_t dialogNumber)
{
    if (parentView == nullptr || !CutPane(windowName, signature, dialogNumber, true)) {
        return false;
    }
    PlaceView(paneView_, parentView, placement, DesignedSize(paneView_));
    // Set before OnInitDialog, so that handler can already use the calls that work on the
    // surrounding window.
    window_ = parentDialog.GetWindowRef() != nullptr ? parentDialog.GetWindowRef() : parentView->window();
    OnInitDialog();
    // IsPane() still answers false while OnInitDialog runs; this holds for every way of making a
    // pane here.
    pane_ = true;
    return true;
}

bool CZM_Dialog::CreatePaneInContainer(std::string_view windowName, std::uint32_t signature,
                                       const ZM_RECT* placement, CZM_Dialog& container,
                                       std::int32_t dialogNumber, bool place)
{
    if (!CutPane(windowName, signature, dialogNumber, false)) {
        return false;
    }
    if (place) {
        const QSize size = DesignedSize(paneView_);
        // AddChildPane takes a null placement as "fill the container", so the designed size is
        // passed as a rectangle: a 300 by 200 view gets {0, 0, 300, 200}.
        const ZM_RECT own {0, 0, size.width(), size.height()};
        container.AddChildPane(*this, placement != nullptr ? placement : &own);
    }
    OnInitDialog();
    pane_ = true;
    return true;
}

bool CZM_Dialog::CreatePaneDetached(std::string_view windowName, std::uint32_t signature,
                                    std::int32_t dialogNumber)
{
    if (!CutPane(windowName, signature, dialogNumber, false)) {
        return false;
    }
    // The pane is in no window yet: window_ is filled in by a later AddChildPane, while the client
    // size already comes from the view.
    OnInitDialog();
    pane_ = true;
    return true;
}

bool CZM_Dialog::AddChildPane(CZM_Dialog& child, const ZM_RECT* placement)
{
    QWidget* parent = paneView_ ? paneView_.data() : window_.data();
    if (parent == nullptr || !child.paneView_) {
        return false;
    }
    // Filling means the parent's size at this moment; without a layout, the pane does not follow
    // later changes of that size.
    PlaceView(child.paneView_, parent, placement, parent->size());
    child.window_ = window_ ? window_.data() : parent->window();
    return true;
}

bool CZM_Dialog::RemovePane()
{
    if (!paneView_) {
        return false;
    }
    paneView_->hide();
    // paneView_ still points to the view, so AddChildPane can put it back. Until then no Qt parent
    // deletes it.
    paneView_->setParent(nullptr);
    return true;
}

bool CZM_Dialog::AttachToUserPane(std::int32_t paneId, QWidget* window, std::int32_t dialogNumber)
{
    dialogNumber_ = dialogNumber;
    QWidget* pane = FindUserPane(window, paneId);
    if (pane == nullptr) {
        return false;
    }
    paneView_ = pane;
    // The view stays where it is in its window, so unlike a cut pane it is neither moved nor shown
    // here.
    Install(pane, true);
    window_ = window;
    OnInitDialog();
    pane_ = true;
    return true;
}

void CZM_Dialog::EnablePane(bool enabled)
{
    if (paneView_) {
        paneView_->setEnabled(enabled);
    }
}

// --- Geometry ------------------------------------------------------------------------------------

namespace {

ZM_RECT ToRect(const QRect& rect)
{
    // Right and bottom lie one past the last pixel: x 10 and width 100 give right 110, where
    // QRect::right() would give 109.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

}  // namespace

bool CZM_Dialog::GetContentRect(ZM_RECT& rect) const
{
    rect = window_ ? ToRect(window_->geometry()) : ZM_RECT {};
    return window_ != nullptr;
}

bool CZM_Dialog::GetMouseLocation(int& x, int& y) const
{
    if (!window_) {
        return false;
    }
    // The result can be negative or beyond the content, as the mouse may be outside the window.
    const QPoint local = window_->mapFromGlobal(QCursor::pos(window_->screen()));
    x = local.x();
    y = local.y();
    return true;
}

bool CZM_Dialog::GetPosition(int& left, int& top) const
{
    ZM_RECT rect;
    const bool known = GetContentRect(rect);
    left = rect.left;
    top = rect.top;
    return known;
}

bool CZM_Dialog::MoveTo(int left, int top)
{
    if (!window_) {
        return false;
    }
    const QRect content = window_->geometry();
    // For a window, setGeometry places the content without its title bar, matching what
    // GetPosition returns; move() would place the frame.
    window_->setGeometry(left, top, content.width(), content.height());
    return true;
}

bool CZM_Dialog::SetLeft(int left)
{
    return window_ && MoveTo(left, window_->geometry().y());
}

bool CZM_Dialog::CenterOnMainScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window_ || screen == nullptr) {
        return false;
    }
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // Here move() is right because `frame` includes the title bar. An 800 by 600 frame on a free
    // area of 1920 by 1040 at (0, 0) lands at (560, 220).
    window_->move(frame.topLeft());
    return true;
}

bool CZM_Dialog::SetStructureRect(const ZM_RECT& rect)
{
    if (!window_) {
        return false;
    }
    const QRect frame(rect.left, rect.top, rect.Width(), rect.Height());
    if (auto* window = qobject_cast<DialogWindow*>(window_.data())) {
        window->PlaceFrame(frame);
        return true;
    }
    // setGeometry wants the content, so the decoration comes off first: with only a 30 pixel title
    // bar, a frame at top 100 and 400 high gives content at top 130, 370 high.
    window_->setGeometry(frame.marginsRemoved(WindowDecoration(*window_)));
    return true;
}

bool CZM_Dialog::StandsAtStructureRect() const
{
    const auto* window = qobject_cast<const DialogWindow*>(window_.data());
    return window != nullptr && window->StandsAtPlacedFrame();
}

bool CZM_Dialog::GetStructureRect(ZM_RECT& rect) const
{
    rect = window_ ? ToRect(window_->frameGeometry()) : ZM_RECT {};
    return window_ != nullptr;
}

bool CZM_Dialog::GetClientRect(ZM_RECT& rect) const
{
    // The pane comes first, since window_ of a pane is the window around it.
    if (paneView_) {
        rect = {0, 0, paneView_->width(), paneView_->height()};
        return true;
    }
    return GetContentRect(rect);
}

bool CZM_Dialog::GetClientSize(int& width, int& height) const
{
    ZM_RECT rect;
    const bool known = GetClientRect(rect);
    width = rect.Width();
    height = rect.Height();
    return known;
}

int CZM_Dialog::GetClientWidth() const
{
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    return width;
}

int CZM_Dialog::GetClientHeight() const
{
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    return height;
}

bool CZM_Dialog::SetClientSize(int width, int height)
{
    if (paneView_) {
        paneView_->resize(width, height);
        return true;
    }
    ZM_RECT frame;
    if (!GetStructureRect(frame)) {
        return false;
    }
    // The top-left corner stays. For a window the height includes the title bar, while
    // GetClientSize reports the content alone.
    return SetStructureRect({frame.left, frame.top, frame.left + width, frame.top + height});
}

bool CZM_Dialog::SetClientWidth(int width)
{
    QWidget* target = paneView_ ? paneView_.data() : window_.data();
    if (target == nullptr) {
        return false;
    }
    // resize() leaves out the window's frame, so this width is the one GetClientWidth returns.
    target->resize(width, target->height());
    return true;
}

bool CZM_Dialog::SetClientHeight(int height)
{
    QWidget* target = paneView_ ? paneView_.data() : window_.data();
    if (target == nullptr) {
        return false;
    }
    target->resize(target->width(), height);
    return true;
}
