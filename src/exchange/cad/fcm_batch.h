// Batch conversion to FCM cutting files: the files dropped on the batch window (and the files in
// dropped folders) are imported as drawings by their extension and written as FCM files into one
// output folder, each named after its source file.
#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

struct CZM_FcmBatchItem {
    std::filesystem::path input;
    /// The folder below the dropped folder that holds the input; empty for a dropped file.
    std::filesystem::path subfolder;
};

/// The drawings among the dropped paths: files an importer reads (FCM files excepted), and the
/// same inside dropped folders, their subfolders too with `subfolders`. Links are not followed.
std::vector<CZM_FcmBatchItem> CollectFcmBatchInputs(std::span<const std::filesystem::path> dropped,
                                                    bool subfolders);

/// The FCM files one batch window wrote, each with the drawing it was made from.
using CZM_FcmBatchWritten = std::map<std::filesystem::path, std::filesystem::path>;

/// Imports the item and writes it as outputFolder/[subfolder/]name.fcm (the subfolder with
/// `keepFolders`), noting it in `written`. False with a message for the user when the file gives
/// no drawing, when `written` holds that FCM file as made from another drawing (two drawings of
/// one name), or when the FCM file cannot be written.
bool ConvertToFcm(const CZM_FcmBatchItem& item, const std::filesystem::path& outputFolder, bool keepFolders,
                  CZM_FcmBatchWritten& written, std::string& error);
