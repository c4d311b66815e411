// Batch conversion to FCM cutting files: the files dropped on the batch window (and the files in
// dropped folders) are imported as drawings by their extension and written as FCM files into one
// output folder, each named after its source file.
#pragma once

#include <filesystem>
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

/// Imports the item and writes it as outputFolder/[subfolder/]name.fcm (the subfolder with
/// `keepFolders`). False with a message for the user when the file gives no drawing or the FCM
/// file cannot be written.
bool ConvertToFcm(const CZM_FcmBatchItem& item, const std::filesystem::path& outputFolder, bool keepFolders,
                  std::string& error);
