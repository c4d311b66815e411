// CZM_TalvoControlMyPatternsThumbnails: the thumbnail grid of a pattern view on the screen. It
// holds the grid engine (CZM_TalvoControlMyPatternsThumbnailsUI), gives it the size of its frame
// and the position of its scroll bar, shows the engine's grid image and turns clicks into picks.
// The chosen pattern's cell is framed.
#pragma once

#include "library/views/pattern_thumbnails_ui.h"
#include "ui/controls/control.h"

#include <QPointer>

#include <string>

class QScrollBar;

class CZM_TalvoControlMyPatternsThumbnails : public CZM_Control,
                                             public CZM_TalvoControlMyPatternsThumbnailsUI {
public:
    explicit CZM_TalvoControlMyPatternsThumbnails(CZM_TalvoMyPatternsViewUI* owner);
    ~CZM_TalvoControlMyPatternsThumbnails() override;

    /// Puts the drawing surface and the scroll bar into the bound frame.
    bool OnAttach() override;
    bool SetFolder(CZM_TalvoFileEntry* folder) override;
    void GetViewRect(ZM_ImageRect& rect) const override;
    int GetScrollOffset() const override;
    /// Frames the file's cell (null frames none).
    void SetHighlighted(const CZM_TalvoFileEntry* entry);
    const CZM_TalvoFileEntry* GetHighlighted() const { return highlighted_; }
    /// Shown in the middle of the grid while it shows no file (empty: nothing).
    void SetEmptyHint(std::string hint) { emptyHint_ = std::move(hint); }
    /// Lays the grid out for the frame's size and repaints it.
    void Refresh() override;

private:
    friend class PatternGridCanvas;
    void Paint(class QPainter& painter);
    void UpdateScrollRange();

    QPointer<QWidget> canvas_;
    QPointer<QScrollBar> scrollBar_;
    const CZM_TalvoFileEntry* highlighted_ = nullptr;
    std::string emptyHint_;
};
