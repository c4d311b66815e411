// Edit › Paste of text another program put on the desktop clipboard, in its plain form or in its
// rich form alone: the words come in as a text of the page.
#include "app/shell/main_window_fixture.h"
#include "app/workspace/workspace_dialog.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::u16string Characters(const CZM_TalvoObject& object)
{
    std::u16string out;
    if (const auto* text = CZM_TalvoObjectGroupText::FromObject(&object))
        for (int i = 0; i < text->GetGlyphCount(); ++i)
            out.push_back(static_cast<char16_t>(text->GetGlyph(i)->GetCode()));
    return out;
}

TEST(TextPaste, TextCopiedByAnotherProgramPastesAsAText)
{
    marlo::test::WindowFixture f;
    CZM_TalvoTextObjectHooks::Install();
    GetFontFaceCache().Clear();
    const auto font = marlo::test::MakeTestFont(f.temp.path(), "a.ttf", "Marlo Alpha");
    ASSERT_TRUE(f.window.GetCurrentTextFormat().SetFromFile(font));
    CZM_TalvoObject& root = f.window.GetCurrentPage()->GetRoot();
    QAction* paste = marlo::test::MenuBarItem(*f.window.GetWindowRef(), cmd::Paste);
    ASSERT_NE(paste, nullptr);

    // Copied while the window is active: Paste is offered at once.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(paste->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("AB\r\nBA"));
    EXPECT_TRUE(paste->isEnabled());
    ASSERT_TRUE(f.window.OnCommand(cmd::Paste));
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(Characters(*root.GetChild(0)), u"AB\nBA");

    auto rich = std::make_unique<QMimeData>();
    rich->setHtml(QStringLiteral("<p><b>AB</b> <i>BA</i></p>"));
    QGuiApplication::clipboard()->setMimeData(rich.release());
    ASSERT_TRUE(f.window.OnCommand(cmd::Paste));
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(Characters(*root.GetChild(1)), u"AB BA");
}

}  // namespace
