// Services a page calls that live in the layers above it: the text objects that typed glyphs go
// into, and the group, ungroup and erase operations. The layers that own them install one
// implementation each at start-up; without one, the page refuses the request.
#pragma once

#include "objects/object.h"
#include "objects/text/text_layout_settings.h"

#include <memory>

class CZM_TalvoFont;
class CZM_TalvoFontFaceCache;
class CZM_TalvoFontManager;
class CZM_TalvoPage;
class CZM_TalvoTextFormat;
class CZM_TalvoUndoRecorder;

/// The numeric glyph settings a selection passes to its texts.
enum class CZM_GlyphSetting : int { FontSize, CharWidth, Tracking, BaselineOffset, Rotation, Skew };

/// How arc text sits on its circle.
enum class CZM_ArcSetting : int { Placement, Angle, Radius };

class CZM_TalvoTextHooks {
public:
    virtual ~CZM_TalvoTextHooks() = default;
    /// The kind of text a typed glyph asks for.
    virtual CZM_TextKind GetGlyphTextKind(const CZM_TalvoObject& glyph) const = 0;
    /// The kind of a text object (kind Text).
    virtual CZM_TextKind GetTextKind(const CZM_TalvoObject& text) const = 0;
    /// A new empty text of the kind, set from the current text settings. For text on a path,
    /// `pathObject` is the single-path object it is laid on: the hook gives it its baseline and
    /// links the text to it.
    virtual std::unique_ptr<CZM_TalvoObject> CreateText(CZM_TextKind kind, CZM_TalvoObject* pathObject) = 0;
    /// Inserts the glyph at the text's caret and answers the glyph as inserted (null: refused).
    virtual CZM_TalvoObject* InsertGlyph(CZM_TalvoObject& text, std::unique_ptr<CZM_TalvoObject> glyph,
                                         CZM_TalvoUndoRecorder* undo)
        = 0;
    /// Lays a text on a path out again on its path.
    virtual void Rebuild(CZM_TalvoObject& text) = 0;
    /// Deletes the selected glyphs or the one beside the caret; answers how many went. With an
    /// undo recorder the deleted glyphs are kept there.
    virtual int DeleteGlyphs(CZM_TalvoObject& text, CZM_DeleteDirection direction,
                             CZM_TalvoUndoRecorder* undo)
        = 0;

    // ---- Text settings; `wholeText` false acts on the text's glyph selection
    virtual void SetFont(CZM_TalvoObject& text, const CZM_TalvoFont& font, CZM_TalvoFontFaceCache* cache,
                         bool wholeText)
        = 0;
    /// The font manager's list of fonts in use loses, or gains, the fonts of the text's glyphs.
    virtual void ReleaseUsedFonts(CZM_TalvoFontManager& manager, CZM_TalvoObject& text) = 0;
    virtual void AddUsedFonts(CZM_TalvoFontManager& manager, CZM_TalvoObject& text) = 0;
    virtual void SetGlyphSetting(CZM_TalvoObject& text, CZM_GlyphSetting setting, double value,
                                 bool wholeText)
        = 0;
    /// Inches between lines.
    virtual void SetLineSpacing(CZM_TalvoObject& text, double spacing) = 0;
    virtual void SetJustification(CZM_TalvoObject& text, int justification) = 0;
    virtual void SetCaretFlag(CZM_TalvoObject& text, bool shown) = 0;
    virtual double GetPathOffset(const CZM_TalvoObject& text) const = 0;
    virtual bool SetPathOffset(CZM_TalvoObject& text, double offset) = 0;
    /// Arc texts only: placement and angle are codes, the radius inches.
    virtual double GetArcSetting(const CZM_TalvoObject& text, CZM_ArcSetting setting) const = 0;
    /// Relays the text out; false when the value is refused (a radius not above 0).
    virtual bool SetArcSetting(CZM_TalvoObject& text, CZM_ArcSetting setting, double value) = 0;
    /// The radius new arc texts start with.
    virtual double GetDefaultArcRadius() const = 0;
    /// Fills the format from the glyphs of the texts (all of them, or the first text's selected
    /// glyphs) and answers what the format derivation answers.
    virtual int DeriveTextFormat(CZM_TalvoTextFormat& format, const CZM_ObjectList& texts, bool wholeText)
        = 0;
};

/// What GroupObjectList makes: a plain group, or the group of a text and the path it is laid on.
enum class CZM_GroupKind : int { Plain = 0, OnPath = 1 };

class CZM_TalvoObjectOperationHooks {
public:
    virtual ~CZM_TalvoObjectOperationHooks() = default;
    /// Takes the objects out of their parents into one new group named "<group>" (for OnPath a
    /// group on a path); null when no group could be made.
    virtual std::unique_ptr<CZM_TalvoObject> GroupObjectList(const CZM_ObjectList& objects,
                                                             CZM_GroupKind kind)
        = 0;
    /// Breaks the groups among the objects up into their members; true when any came apart.
    virtual bool UngroupObjectList(const CZM_ObjectList& objects) = 0;
    /// Cuts the eraser's outline out of the operands (the eraser first), with the operation
    /// flags and tolerance of the erase tool.
    virtual void Erase(const CZM_ObjectList& operands, int operationFlags, double tolerance) = 0;
};
