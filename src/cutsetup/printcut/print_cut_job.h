// What both print-and-cut windows do to the cut job before the cut: the colours chosen for the
// cut become one sub-job, each group once, because a printed sheet is cut in one pass.
#pragma once

#include <functional>

class CZM_TalvoCutJob;
class CZM_TalvoDocument;
class CZM_TalvoRegMarksBase;
class QWidget;

/// True when the job cuts something on the printed sheet: a colour is chosen and some object
/// is cut, not only printed. Without it a printed sheet could never be cut.
[[nodiscard]] bool PrintCutJobHasCut(const CZM_TalvoCutJob& job);
/// Print for print and cut: runs `print` when the job has something to cut and would cut all of
/// it, else tells the user over `parent`, before any paper is used, and prints nothing. A null
/// job prints.
void PrintForPrintCut(const CZM_TalvoCutJob* job, QWidget* parent, const std::function<void()>& print);

/// Rebuilds the job's sub-jobs from its checked colour groups; false, with the user told over
/// `parent`, when no colour is chosen or the cut would lose the part of the design beyond the
/// cut area (print and cut is never tiled). The groups themselves are left as they are.
[[nodiscard]] bool PreparePrintCutJob(CZM_TalvoCutJob& job, QWidget* parent);

/// True when the sheet about to be cut can be the one printed: the marks are built again on the
/// document's current page and held against the last sheet printed of it. False, with the user
/// told over `parent`, when the outlines or the marks have changed since that sheet was printed.
[[nodiscard]] bool PrintedSheetStillMatches(CZM_TalvoRegMarksBase& marks, CZM_TalvoDocument& document,
                                            QWidget* parent);
