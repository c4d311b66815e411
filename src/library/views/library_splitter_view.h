// CZM_TalvoMyLibrarySplitterView: the divider between a library pane's tree and its thumbnails.
// Dragging it follows the mouse until the button is released: the tree pane's width becomes the
// mouse's x in the pane, and the thumbnail pane starts at the divider's right edge, keeping its
// own right edge.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class CZM_TalvoMyLibraryViewUI;
class QObject;

class CZM_TalvoMyLibrarySplitterView {
public:
    /// The divider's width, pixels.
    static constexpr int kWidth = 4;

    explicit CZM_TalvoMyLibrarySplitterView(CZM_TalvoMyLibraryViewUI& owner);
    ~CZM_TalvoMyLibrarySplitterView();
    CZM_TalvoMyLibrarySplitterView(const CZM_TalvoMyLibrarySplitterView&) = delete;
    CZM_TalvoMyLibrarySplitterView& operator=(const CZM_TalvoMyLibrarySplitterView&) = delete;

    /// Makes the divider's widget in the owner's pane at (x, y), kWidth wide.
    bool Create(int x, int y, int height);
    /// Brings the divider to the front of the two panes.
    void SetPanes(QWidget* left, QWidget* right);
    void SetHeight(int height);
    void SetLeft(int x);
    int GetLeft() const;
    int GetWidth() const { return kWidth; }
    QWidget* GetWidget() const;

private:
    friend class SplitterFilter;
    /// The mouse is at x in the owner pane's coordinates while dragging.
    void DragTo(int x);

    CZM_TalvoMyLibraryViewUI& owner_;
    QPointer<QWidget> widget_;  // a child of the owner's pane
    std::unique_ptr<QObject> filter_;
};
