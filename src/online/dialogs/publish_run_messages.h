// The alerts that end a publishing run: why the set could not be published, why a run could not
// go on, and what the store answered.
#pragma once

class CZM_TalvoPublishSet;
class QWidget;

/// Why the set failed (its error code): title, length, category, price, a repeated title, or the
/// file that could not be written.
void ShowValidationError(QWidget* window, const CZM_TalvoPublishSet& set, int code);
/// Kinds 1 (the upload archive could not be made), 7 and 8 (a request could not be sent); other
/// kinds show nothing.
void ShowRunError(QWidget* window, int kind);
/// 0: the upload was taken. 1 to 38: the store's reason. Other codes: the code itself.
void ShowUploadResult(QWidget* window, int code);
