// Cursors and help tags. A widget's cursor shows while the pointer is over it.
#pragma once

#include "foundation/strings/string_id.h"

#include <QCursor>

#include <cstdint>
#include <optional>
#include <string_view>

class CZM_Control;
class QWidget;

/// Theme cursor ids.
namespace ThemeCursor {
inline constexpr int Arrow = 0;
inline constexpr int CopyArrow = 1;
inline constexpr int AliasArrow = 2;
inline constexpr int IBeam = 4;
inline constexpr int Cross = 5;
inline constexpr int Watch = 7;
inline constexpr int PointingHand = 10;
}  // namespace ThemeCursor

bool SetArrowCursor(QWidget* widget);
bool SetPointingHandCursor(QWidget* widget);

/// One cursor of the program's own: an image of resources/icons with a hot spot, or a theme id.
class CZM_Cursor {
public:
    /// The image named by its file name, hot spot in pixels from its top-left corner. False, and no
    /// image cursor, for a missing or unreadable file.
    bool LoadFromImage(std::string_view fileName, int hotSpotX, int hotSpotY);
    bool SetThemeCursorId(int id);
    /// Shows the cursor over the widget: the image cursor, else a non-zero theme id; otherwise
    /// nothing changes.
    void Apply(QWidget* widget) const;
    void Release();

    bool HasImage() const { return image_.has_value(); }

private:
    std::optional<QCursor> image_;
    int hotSpotX_ = 0;
    int hotSpotY_ = 0;
    int theme_ = ThemeCursor::Arrow;
};

/// The Qt cursor of a theme id (the arrow for unknown ids).
Qt::CursorShape ThemeCursorShape(int id);

/// Gives the control a tool tip with the text of the id (its decimal digits when no table has it).
bool SetControlHelpTag(CZM_Control& control, StringId id);
