// Small pages for the document tests: rectangles in inches, and a recorder that keeps what the
// page hands to undo.
#pragma once

#include "document/document.h"
#include "document/page.h"
#include "document/undo_recorder.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"

#include <memory>
#include <string>
#include <vector>

namespace marlo::test {

/// An axis-aligned rectangle shape given in inches.
inline std::unique_ptr<CZM_TalvoObjectShape> MakeRectInches(double left, double top, double right,
                                                            double bottom)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo(right * k, top * k);
    paths.LineTo(right * k, bottom * k);
    paths.LineTo(left * k, bottom * k);
    paths.EndPath(CZM_PathEnd::Close);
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
    void RecordAddPage(CZM_TalvoPage& page) override { Note("addpage", page.GetId()); }
    void RecordDeletePage(std::unique_ptr<CZM_TalvoPage> page, int index) override
    {
        Note("deletepage", page->GetId());
        keptPages.emplace_back(std::move(page), index);
    }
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

/// An object that reports the text kind, standing in for the text classes.
class StandInText : public CZM_TalvoObjectGroup {
public:
    StandInText() { SetKind(CZM_ObjectKind::Text); }
};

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
