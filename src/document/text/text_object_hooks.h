// CZM_TalvoTextObjectHooks: the text service of pages and selections, over the text objects.
//
// Pages and selections reach texts only through CZM_TalvoTextHooks; this class answers them with
// the text classes and, for the text objects, moves the insertion point of the document a
// text's page belongs to. Install it once at start-up (tests install it per suite).
#pragma once

#include "document/page_hooks.h"
#include "objects/text/object_group_text.h"
#include "objects/text/object_group_text_arch.h"

class CZM_TalvoTextObjectHooks : public CZM_TalvoTextHooks, public CZM_TalvoTextInsertionPoint {
public:
    /// The program-wide instance, installed as the pages' text service and the texts'
    /// insertion point.
    static CZM_TalvoTextObjectHooks& Install();

    void SetArcDefaults(double radius, CZM_ArchType type);
    CZM_ArchType GetDefaultArcType() const { return arcType_; }
    /// The radius of new arch texts until the user chooses another (inches).
    static constexpr double kStartArcRadius = 3.0;

    CZM_TextKind GetGlyphTextKind(const CZM_TalvoObject& glyph) const override;
    CZM_TextKind GetTextKind(const CZM_TalvoObject& text) const override;
    std::unique_ptr<CZM_TalvoObject> CreateText(CZM_TextKind kind, CZM_TalvoObject* pathObject) override;
    CZM_TalvoObject* InsertGlyph(CZM_TalvoObject& text, std::unique_ptr<CZM_TalvoObject> glyph,
                                 CZM_TalvoUndoRecorder* undo) override;
    void Rebuild(CZM_TalvoObject& text) override;
    int DeleteGlyphs(CZM_TalvoObject& text, CZM_DeleteDirection direction,
                     CZM_TalvoUndoRecorder* undo) override;
    void SetFont(CZM_TalvoObject& text, const CZM_TalvoFont& font, CZM_TalvoFontFaceCache* cache,
                 bool wholeText) override;
    void ReleaseUsedFonts(CZM_TalvoFontManager& manager, CZM_TalvoObject& text) override;
    void AddUsedFonts(CZM_TalvoFontManager& manager, CZM_TalvoObject& text) override;
    void SetGlyphSetting(CZM_TalvoObject& text, CZM_GlyphSetting setting, double value,
                         bool wholeText) override;
    void SetLineSpacing(CZM_TalvoObject& text, double spacing) override;
    void SetJustification(CZM_TalvoObject& text, int justification) override;
    void SetCaretFlag(CZM_TalvoObject& text, bool shown) override;
    double GetPathOffset(const CZM_TalvoObject& text) const override;
    bool SetPathOffset(CZM_TalvoObject& text, double offset) override;
    double GetArcSetting(const CZM_TalvoObject& text, CZM_ArcSetting setting) const override;
    bool SetArcSetting(CZM_TalvoObject& text, CZM_ArcSetting setting, double value) override;
    double GetDefaultArcRadius() const override { return arcRadius_; }
    int DeriveTextFormat(CZM_TalvoTextFormat& format, const CZM_ObjectList& texts, bool wholeText) override;

    // ---- Insertion point: the document of the text's page
    bool Get(const CZM_TalvoObject& text, CZM_PointD& out) const override;
    void Move(const CZM_TalvoObject& text, double dx, double dy) override;

private:
    CZM_TextJustification justification_ = CZM_TextJustification::Left;
    double arcRadius_ = kStartArcRadius;
    CZM_ArchType arcType_ = CZM_ArchType::OverTop;
};
