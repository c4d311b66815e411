// The File menu's Batch FCM command ('mFCM'): the batch window that converts dropped drawings into
// FCM cutting files. It also hangs the plot file options window on the plot exporter.
#pragma once

class CZM_CommandTable;
class CZM_TalvoWorkspaceUI;

/// Registers the command; false when its code was taken.
[[nodiscard]] bool RegisterBatchFcmCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
