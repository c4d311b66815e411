// ReadWithProgress: runs one import on a worker thread within the import's time allowance. A
// quick import shows nothing; one that is still reading after a moment shows the progress window,
// whose Cancel stops the reader at its next step (the readers that can run long look at the
// limit between their steps). The caller's thread waits for the reader either way, so the
// importer and what it reads never outlive the call.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class CZM_TalvoObject;
class CZM_TalvoObjectImporter;
class QWidget;

/// How long an import may read before its progress window opens.
inline constexpr std::chrono::milliseconds kImportQuietTime {300};

/// Calls `read` on a worker with the importer bounded by the allowance and the window's Cancel;
/// what it returns (null with the importer's message when it gave nothing or was stopped).
/// `cancelled`, when given, tells whether the user pressed Cancel.
std::unique_ptr<CZM_TalvoObject>
ReadWithProgress(CZM_TalvoObjectImporter& importer, QWidget* parent,
                 const std::function<std::unique_ptr<CZM_TalvoObject>()>& read, bool* cancelled = nullptr);
