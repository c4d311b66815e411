// CZM_Control: the base of every control object. One object wraps one widget, either found in a
// window loaded from its .ui file (the window owns it) or created in code (the object owns it).
// Geometry is in pixels in the coordinates of the widget's parent.
#pragma once

#include "foundation/strings/string_id.h"
#include "ui/base/rect.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string_view>

class CZM_Dialog;

class CZM_Control {
public:
    CZM_Control() = default;
    virtual ~CZM_Control();
    CZM_Control(const CZM_Control&) = delete;
    CZM_Control& operator=(const CZM_Control&) = delete;

    /// True while no widget is bound (never bound, destroyed, removed, or its window is gone).
    bool IsUnbound() const { return widget_.isNull(); }

    /// Creates the control in the dialog's window or pane. The base only checks that the object is
    /// still unbound; each kind creates its widget and calls BindCreated.
    virtual bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                        std::string_view title);
    virtual bool CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                   StringId stringId);

    /// Binds the control {signature, dialog number} found below the root. A missing control returns
    /// false and leaves the object as it was; otherwise the result is OnAttach's.
    virtual bool AttachInView(std::uint32_t signature, QWidget* rootView, std::int32_t dialogNumber);
    virtual bool AttachInWindow(std::uint32_t signature, QWidget* window, std::int32_t dialogNumber);

    /// Deletes a widget the object created and unbinds it; a found widget is left to its window.
    virtual bool Destroy();
    /// Called once bound; kinds connect their signals here.
    virtual bool OnAttach() { return true; }

    virtual bool GetBoundsRect(ZM_RECT& rect) const;
    virtual bool GetPosition(int& x, int& y) const;
    virtual bool MoveTo(int x, int y);
    virtual int GetLeft() const;
    virtual bool SetLeft(int x);
    virtual int GetTop() const;
    virtual bool SetTop(int y);
    virtual bool GetSize(int& width, int& height) const;
    virtual bool SetSize(int width, int height);
    virtual int GetWidth() const;
    virtual bool SetWidth(int width);
    virtual int GetHeight() const;
    virtual bool SetHeight(int height);
    virtual bool Invalidate();
    virtual bool Enable(bool enabled);
    virtual bool IsEnabled() const;
    virtual bool Show(bool visible);
    virtual bool IsVisible() const;
    /// {0, 0, width, height}.
    virtual bool GetClientRect(ZM_RECT& rect) const;
    /// The bounds in global (screen) coordinates.
    virtual bool GetScreenRect(ZM_RECT& rect) const;
    /// The frame {x, y, x + width, y + height} in the parent's coordinates.
    virtual bool GetFrame(ZM_RECT& rect) const;
    /// Moves and sizes the control. Widgets placed by a layout keep the layout's geometry.
    virtual void SetBounds(const ZM_RECT& rect);
    virtual void GetScrollPosition(int& x, int& y) const;
    virtual void SetScrollPosition(int x, int y);
    virtual bool OnFocusGained() { return false; }
    /// The control's one number: a slider's or bar's position, 1 or 0 for a button's state, a
    /// drop list's 1-based item. Setting it never notifies.
    void SetControlValue(int value);
    int GetControlValue() const;
    void SetControlRange(int minimum, int maximum);
    int GetControlMinimum() const;
    int GetControlMaximum() const;
    /// 17 for push and bevel buttons, 16 for every other kind.
    virtual int GetControlKind() const { return 16; }
    virtual void Refresh();

    /// Finishes a widget created in code: names it {signature, dialog number}, puts it in the dialog's
    /// pane or window, routes its hits to the dialog and takes ownership. False without a widget.
    bool BindCreated(CZM_Dialog& dialog, std::uint32_t signature, QWidget* widget);
    /// Binds a widget made in code outside any dialog's naming (a part of another control) and owns it.
    bool BindOwned(QWidget* widget);
    /// Wraps an existing widget without owning it; null changes nothing and returns false.
    bool SetControlRef(QWidget* widget);
    /// Takes the widget out of its parent, keeps it alive for whoever takes it, and unbinds.
    bool RemoveFromSuperview();

    std::uint32_t GetSignature() const { return signature_; }
    std::int32_t GetDialogNumber() const { return dialogNumber_; }
    std::int32_t GetLastError() const { return lastError_; }
    QWidget* GetWidget() const { return widget_.data(); }

protected:
    template <typename Widget> Widget* WidgetAs() const { return qobject_cast<Widget*>(widget_.data()); }
    void SetLastError(std::int32_t error) { lastError_ = error; }
    /// The parent a control created in code goes into: the dialog's pane or its window.
    static QWidget* CreationParent(CZM_Dialog& dialog);

private:
    bool Bind(QWidget* found, std::uint32_t signature, std::int32_t dialogNumber);

    QPointer<QWidget> widget_;
    QPointer<QWidget> root_;  // the window or view the control was found in
    std::uint32_t signature_ = 0;
    std::int32_t dialogNumber_ = 0;
    std::int32_t lastError_ = 0;
    bool owned_ = false;
};

/// The widget {signature, dialog number} at or below the root, or null.
QWidget* FindControlWidget(QWidget* root, std::uint32_t signature, std::int32_t dialogNumber);
/// The user pane {0, pane id} at or below the root, or null.
QWidget* FindUserPane(QWidget* root, std::int32_t paneId);
/// The signature a widget carries, or 0.
std::uint32_t WidgetSignature(const QWidget* widget);
