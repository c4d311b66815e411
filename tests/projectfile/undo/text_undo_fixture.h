// Undo tests of pages that hold texts: the test font loaded as the only font, and the texts'
// hooks in place.
#pragma once

#include "document/text/text_object_hooks.h"
#include "objects/object_shape.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"
#include "objects/text/text_fixtures.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace marlo::test {

class TextUndoFixture : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        const std::filesystem::path fonts[] = {path_};
        ASSERT_TRUE(fonts_.LoadFontFiles(fonts, FontLoad::Replace));
        CZM_TalvoTextObjectHooks::Install();
    }

    /// A curve grouped with a text of the letters laid on it, named after them; `text` is the
    /// text in the group.
    std::unique_ptr<CZM_TalvoObjectGroupPath> TextOnACurve(std::string_view letters,
                                                           CZM_TalvoObjectGroupTextPath*& text)
    {
        auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
        auto source = std::make_unique<CZM_TalvoObjectShape>();
        source->GetPathList().MoveTo(0, 300, CZM_PathEnd::AsIs);
        source->GetPathList().CurveTo(100, 200, 300, 200, 400, 300);
        source->GetPathList().EndPath(CZM_PathEnd::AsIs);
        source->RefreshGeometry(CZM_TransformFlags::None);
        EXPECT_TRUE(source->CreatePathObject(false));
        auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        EXPECT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
        group->AddChild(std::move(source));
        text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
        Type(*text, letters);
        text->UpdateNameFromContent();
        return group;
    }

    CZM_TalvoFontManager fonts_;
};

}  // namespace marlo::test
