// Undo tests of pages that hold texts: the test font loaded as the only font, and the texts'
// hooks in place.
#pragma once

#include "document/text/text_object_hooks.h"
#include "objects/text/font_manager.h"
#include "objects/text/text_fixtures.h"

#include <filesystem>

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

    CZM_TalvoFontManager fonts_;
};

}  // namespace marlo::test
