// What both print-and-cut windows do to the cut job before the cut: the colours chosen for the
// cut become one sub-job, each group once, because a printed sheet is cut in one pass.
#pragma once

class CZM_TalvoCutJob;
class QWidget;

/// Rebuilds the job's sub-jobs from its checked colour groups; false, with the user told over
/// `parent`, when no colour is chosen. The groups themselves are left as they are.
[[nodiscard]] bool PreparePrintCutJob(CZM_TalvoCutJob& job, QWidget* parent);
