// Typing into a text on a full page through the real main window: the text tool's click into a
// text beside 1,000 or 100,000 small squares, then each letter as the canvas gets its key, with
// the redraw, the panels' refresh and the undo record it causes. Each iteration is one key, timed
// until the event loop has run what it deferred; the page is put back by undo at the end.
// "max_ms" is the slowest key: a save or other work that held the window would show there first.
#include "app/full_page_window.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/tool_data.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using marlo::bench::FullPage;
using marlo::bench::FullPageOf;
using marlo::bench::kInch;

/// A press and release of the pointer at (x, y) inches, as the canvas gets them.
void ClickAt(FullPage& page, double x, double y)
{
    CZM_TalvoControlMatUI& canvas = *page.Window().GetMatControl();
    double vx = 0;
    double vy = 0;
    canvas.DocumentToView(x, y, vx, vy);
    (void)canvas.OnMouseDown(int(vx), int(vy), 0);
    (void)canvas.OnMouseReleased(int(vx), int(vy), 0);
    FullPage::Settle();
}

void BM_TypingIntoAText(benchmark::State& state)
{
    FullPage& page = FullPageOf(int(state.range(0)));
    CZM_TalvoWorkspaceDialog& window = page.Window();
    const int position = window.GetUndoManager()->GetPosition();
    window.SelectToolById(CZM_ToolKind::Text);
    // A text started right of the two large squares, clear of the small ones below, then a
    // click into it, as a user starts editing a text already there.
    ClickAt(page, 3.0, 1.2);
    for (const char letter : {'t', 'y', 'p', 'e'})
        page.TypeLetter(letter);
    const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(page.Page().GetSingleSelectedObject());
    if (text == nullptr || text->GetGlyphCount() != 4) {
        state.SkipWithError("no text was typed");
        return;
    }
    const CZM_Bounds& cell = text->GetGlyph(1)->GetHiliteBox().GetHullBox();
    ClickAt(page, (cell.left + cell.right) / 2 / kInch, (cell.top + cell.bottom) / 2 / kInch);
    if (!text->GetCaretFlag()) {
        state.SkipWithError("the click did not go into the text");
        return;
    }
    int typed = 0;
    double longest = 0;
    for (auto _ : state) {
        const char letter = static_cast<char>('a' + typed++ % 26);
        const auto start = std::chrono::steady_clock::now();
        page.TypeLetter(letter);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds * 1000.0);
    }
    state.counters["max_ms"] = longest;
    if (text->GetGlyphCount() != 4 + typed)
        state.SkipWithError("a key typed nothing");
    window.SelectToolById(CZM_ToolKind::Arrow);
    while (window.GetUndoManager()->GetPosition() > position)
        page.Command(cmd::Undo);
}

BENCHMARK(BM_TypingIntoAText)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
