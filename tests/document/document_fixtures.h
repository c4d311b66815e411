// Small pages for the document tests: rectangles in inches, and a recorder that keeps what the
// page hands to undo.
#pragma once

#include "document/document.h"
#include "document/page.h"
#include "document/undo_recorder.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlo::test {

/// An axis-aligned rectangle shape given in inches: a plain shape, or one of its kinds (a clip
/// outline).
template <typename Shape = CZM_TalvoObjectShape>
std::unique_ptr<Shape> MakeRectInches(double left, double top, double right, double bottom)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<Shape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo(right * k, top * k);
    paths.LineTo(right * k, bottom * k);
    paths.LineTo(left * k, bottom * k);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

/// A closed outline of two cubic curves about (x, y) inches.
inline std::unique_ptr<CZM_TalvoObjectShape> MakeCurveInches(double x, double y)
{
    constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(x * kInch, y * kInch, CZM_PathEnd::AsIs);
    paths.CurveTo((x + 0.033) * kInch, (y - 0.071) * kInch, (x + 0.097) * kInch, (y + 0.019) * kInch,
                  (x + 0.061) * kInch, (y + 0.043) * kInch);
    paths.CurveTo((x + 0.029) * kInch, (y + 0.113) * kInch, (x - 0.047) * kInch, (y + 0.007) * kInch,
                  x * kInch, y * kInch);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// Keeps every item in recording order, as "kind:object id".
class RecordingUndo : public CZM_TalvoUndoRecorder {
public:
    void RecordAddLayer(CZM_TalvoObject& object) override { Note("add", object.GetId()); }
    void RecordDeleteLayer(std::unique_ptr<CZM_TalvoObject> object, CZM_TalvoObject&, int) override
    {
        Note("delete", object->GetId());
        keptObjects.push_back(std::move(object));
    }
    void RecordAddGlyph(CZM_TalvoObject& glyph) override { Note("glyph", glyph.GetId()); }
    void RecordDeleteGlyph(std::unique_ptr<CZM_TalvoObject> glyph, CZM_TalvoObject&, int) override
    {
        Note("unglyph", glyph->GetId());
        keptObjects.push_back(std::move(glyph));
    }
    void RecordAddPage(CZM_TalvoPage& page) override { Note("addpage", page.GetId()); }
    void RecordDeletePage(std::unique_ptr<CZM_TalvoPage> page, int index) override
    {
        Note("deletepage", page->GetId());
        keptPages.emplace_back(std::move(page), index);
    }
    void RecordEditText(CZM_TalvoObject& text) override { Note("text", text.GetId()); }
    void RecordEditTextArch(CZM_TalvoObject& text) override { Note("arc", text.GetId()); }
    void RecordObjectTransform(CZM_TalvoObject& object) override { Note("transform", object.GetId()); }
    void RecordObjectAppearance(CZM_TalvoObject& object, int) override { Note("look", object.GetId()); }
    void RecordObjectAppearanceSimple(CZM_TalvoObject& object, int) override
    {
        Note("simple", object.GetId());
    }

    std::vector<std::string> items;
    std::vector<std::unique_ptr<CZM_TalvoObject>> keptObjects;
    std::vector<std::pair<std::unique_ptr<CZM_TalvoPage>, int>> keptPages;

private:
    void Note(const char* kind, int id) { items.push_back(std::string(kind) + ":" + std::to_string(id)); }
};

}  // namespace marlo::test

namespace marlo::test {

/// An object that reports the text kind, standing in for the text classes; it notes the
/// settings it is given.
class StandInText : public CZM_TalvoObjectGroup {
public:
    explicit StandInText(CZM_TextKind kind = CZM_TextKind::Straight)
        : textKind(kind)
    {
        SetKind(CZM_ObjectKind::Text);
    }
    CZM_TextKind textKind;
    std::vector<std::string> log;
    double pathOffset = 0.0;
    double arc[3] = {0.0, 0.0, 3.0};  // placement, angle, radius
};

/// A typed glyph asking for a text of its kind.
class StandInGlyph : public CZM_TalvoObjectShape {
public:
    explicit StandInGlyph(CZM_TextKind kind)
        : kind(kind)
    {
        SetKind(CZM_ObjectKind::Glyph);
        GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
        GetPathList().LineTo(10, 10);
    }
    CZM_TextKind kind;
};

/// The text service over stand-in texts: a glyph goes in as the text's last child; a new text
/// starts with a one-inch box, so that its placement shows.
class StandInTextHooks : public CZM_TalvoTextHooks {
public:
    StandInTextHooks() { CZM_TalvoPage::SetTextHooks(this); }
    ~StandInTextHooks() override { CZM_TalvoPage::SetTextHooks(nullptr); }

    static StandInText& Text(const CZM_TalvoObject& text)
    {
        return const_cast<StandInText&>(static_cast<const StandInText&>(text));
    }
    CZM_TextKind GetGlyphTextKind(const CZM_TalvoObject& glyph) const override
    {
        return static_cast<const StandInGlyph&>(glyph).kind;
    }
    CZM_TextKind GetTextKind(const CZM_TalvoObject& text) const override { return Text(text).textKind; }
    std::unique_ptr<CZM_TalvoObject> CreateText(CZM_TextKind kind, CZM_TalvoObject*) override
    {
        auto text = std::make_unique<StandInText>(kind);
        text->AddChild(MakeRectInches(0, 0, 1, 1));
        return text;
    }
    CZM_TalvoObject* InsertGlyph(CZM_TalvoObject& text, std::unique_ptr<CZM_TalvoObject> glyph,
                                 CZM_TalvoUndoRecorder*) override
    {
        return text.AddChild(std::move(glyph));
    }
    void Rebuild(CZM_TalvoObject& text) override { Text(text).log.push_back("rebuild"); }
    int DeleteGlyphs(CZM_TalvoObject& text, CZM_DeleteDirection, CZM_TalvoUndoRecorder*) override
    {
        return text.DeleteChild(text.GetChild(text.GetChildCount() - 1)) ? 1 : 0;
    }
    void SetFont(CZM_TalvoObject& text, const CZM_TalvoFont&, CZM_TalvoFontFaceCache*, bool) override
    {
        Text(text).log.push_back("font");
    }
    void ReleaseUsedFonts(CZM_TalvoFontManager&, CZM_TalvoObject& text) override
    {
        Text(text).log.push_back("release");
    }
    void AddUsedFonts(CZM_TalvoFontManager&, CZM_TalvoObject& text) override
    {
        Text(text).log.push_back("use");
    }
    void SetGlyphSetting(CZM_TalvoObject& text, CZM_GlyphSetting setting, double, bool) override
    {
        Text(text).log.push_back("glyph" + std::to_string(static_cast<int>(setting)));
    }
    void SetLineSpacing(CZM_TalvoObject& text, double) override { Text(text).log.push_back("spacing"); }
    void SetJustification(CZM_TalvoObject& text, int) override { Text(text).log.push_back("justify"); }
    void SetCaretFlag(CZM_TalvoObject& text, bool) override { Text(text).log.push_back("caret"); }
    double GetPathOffset(const CZM_TalvoObject& text) const override { return Text(text).pathOffset; }
    bool SetPathOffset(CZM_TalvoObject& text, double offset) override
    {
        Text(text).pathOffset = offset;
        return true;
    }
    double GetArcSetting(const CZM_TalvoObject& text, CZM_ArcSetting setting) const override
    {
        return Text(text).arc[static_cast<int>(setting)];
    }
    bool SetArcSetting(CZM_TalvoObject& text, CZM_ArcSetting setting, double value) override
    {
        if (setting == CZM_ArcSetting::Radius && value <= 0.0)
            return false;
        Text(text).arc[static_cast<int>(setting)] = value;
        return true;
    }
    double GetDefaultArcRadius() const override { return 3.0; }
    int DeriveTextFormat(CZM_TalvoTextFormat&, const CZM_ObjectList& texts, bool) override
    {
        return static_cast<int>(texts.size());
    }
};

/// A group laid on a path, holding a text and its path.
class StandInPathGroup : public CZM_TalvoObjectGroup {
public:
    StandInPathGroup() { SetKind(CZM_ObjectKind::GroupPath); }
};

/// The move of a nudge by (dx, dy) inches after its save, `read`, as the window moves it: the pass
/// of the groups' matrices told what the save read, then the move.
inline void NudgeAfterSave(CZM_TalvoSelection& selection, const CZM_SavedTransformsReading& read, double dx,
                           double dy)
{
    CZM_PassUnseen unseen = CZM_PassUnseen::No;
    std::vector<std::uint8_t> plainMembers;
    (void)selection.PushTopLevelTransforms(&read, true, &unseen, &plainMembers);
    selection.NudgeBy(dx, dy, read, nullptr, unseen == CZM_PassUnseen::Yes, plainMembers);
    selection.EndTransform();
}

/// A document with one current page.
struct PageFixture {
    PageFixture() { (void)document.AppendPage(document.CreatePage()); }
    CZM_TalvoPage& page() { return *document.GetCurrentPage(); }
    CZM_TalvoObject* Add(std::unique_ptr<CZM_TalvoObject> object)
    {
        CZM_TalvoObject* raw = object.get();
        return page().AddLayer(std::move(object), CZM_LayerFlags::None, nullptr) ? raw : nullptr;
    }

    CZM_TalvoDocument document;
};

}  // namespace marlo::test
