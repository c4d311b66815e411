// CZM_SafeFileWriter: the one way the program writes a file. A reader, a crash or a full disk always
// leaves either the old file or the new one whole: the bytes go to a private file beside the
// target (".NAME.saving-XXXXXX", locked while it is written), are checked, synced and only then
// renamed over it. The side files killed writers left go with the next write into their folder.
//
// A project file that several running copies may save is written guarded (GuardReplace): the
// check that the file is still the one this copy last read or wrote and the rename over it are
// made under a kernel lock on that file which every guarded writer of it takes, so that no other
// copy's save lands between the two. A writer never waits long for that lock: one held past
// the time a check and a rename take belongs to a copy that is stopped or hung, and the save is
// refused as busy instead of freezing its caller.
#pragma once

#include "foundation/files/file_stamp.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

/// Whether a whole file's write waits for the disk to hold it (Wait), or leaves its bytes to the
/// system's own flushing (Skip): for a working copy that only this run reads back, which a crash
/// ends with the run. Either way readers see the old file or the new one whole.
enum class FileSync { Wait, Skip };

/// A write that failed: which file, the errno, and how many bytes were to go into it (at least).
struct CZM_FileWriteFailure {
    std::filesystem::path target;
    int error = 0;
    std::uint64_t bytes = 0;
};

class CZM_SafeFileWriter {
public:
    /// newFileMode applies when the target does not exist yet (the umask still applies); an
    /// existing target keeps its permission bits, and its group and owner as far as this user may
    /// give them.
    explicit CZM_SafeFileWriter(std::filesystem::path target, mode_t newFileMode = 0666);
    /// Discards whatever was not committed; the target stays as it was.
    ~CZM_SafeFileWriter();
    CZM_SafeFileWriter(const CZM_SafeFileWriter&) = delete;
    CZM_SafeFileWriter& operator=(const CZM_SafeFileWriter&) = delete;

    /// Creates the file beside the target, after removing the side files that writers which were
    /// killed left in its folder. False when the folder cannot take it, (EISDIR) when a folder
    /// stands at the target, and (EACCES, RefusedReadOnly) when the target is a read-only file: it
    /// is never replaced.
    [[nodiscard]] bool Open();
    /// Buffers and writes bytes. The first failure sticks: every later call and Commit fail too,
    /// and the bytes given after it are only counted, so that a failed Commit can tell how large
    /// the file was to be.
    [[nodiscard]] bool Write(std::span<const std::byte> bytes);
    [[nodiscard]] bool Write(std::string_view bytes);
    /// Overwrites bytes already written, from offset on (for formats that patch a header once
    /// the data behind it is known). The range must lie within what was written.
    [[nodiscard]] bool WriteAt(std::uint64_t offset, std::string_view bytes);
    /// Bytes given to Write so far, those a failure refused included.
    std::uint64_t Size() const { return size_; }
    /// Flushes, syncs and renames the file over the target, then syncs the folder. True only
    /// when every step succeeded; on failure the target is untouched and the side file removed
    /// (emptied, where the folder no longer lets it be removed).
    [[nodiscard]] bool Commit();
    /// Commit leaves the bytes to the system's own flushing instead of syncing: for a working file
    /// that only this run reads back, which a crash ends with the run. Readers still see the old
    /// file or the new one whole. A sync waits for every write the file system has pending,
    /// another thread's large file among them.
    void SkipSync() { synced_ = false; }
    /// The target's folder is this run's alone, held under its lock (an undo folder): no other
    /// writer can have left side files there, and those of this run's writers go with them or
    /// with the folder, so Open does not list the folder for them.
    void SkipSideFileSweep() { sweepFolder_ = false; }
    /// Drops the side file without touching the target.
    void Discard();
    /// Makes Commit replace the target only while it is the file of that stamp (nothing: any
    /// file), checked under the target's lock, which every guarded writer of it holds from its
    /// check to its rename. A target that is gone is written anew, unless another writer gives
    /// the name a file first: that one is then checked.
    void GuardReplace(std::optional<CZM_FileStamp> expected);
    /// Commit refused because the target is no longer the file GuardReplace named; the target
    /// stays as the other writer left it.
    bool TargetChanged() const { return targetChanged_; }
    /// Commit refused because another writer held the target's lock for longer than its check
    /// and rename take (a copy of the program stopped or hung in its save); the target stays as
    /// it was, and a later save may find it free.
    bool TargetBusy() const { return targetBusy_; }
    /// The file Commit put in place, as it was then; nothing before a Commit succeeded.
    const std::optional<CZM_FileStamp>& CommittedStamp() const { return committedStamp_; }

    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return error_ != 0; }
    /// The errno of the first failure, 0 when none.
    int Error() const { return error_; }
    /// Open refused because the target is a read-only file.
    bool RefusedReadOnly() const { return refusedReadOnly_; }
    const std::filesystem::path& Target() const { return target_; }

    /// The file a write to the path replaces: the one a link there leads to (the link stays a
    /// link), else the path itself.
    static std::filesystem::path FileWrittenAt(const std::filesystem::path& path);
    /// Syncs the folder's entries (files renamed into it by hand) to the disk.
    static void SyncFolder(const std::filesystem::path& folder);
    /// Writes a whole file in one call through a writer, the old file kept whole on any failure.
    /// The errno of the failure (0 on success) becomes the thread's last file error
    /// (GetLastFileError), and LastFailure names the file and its size.
    [[nodiscard]] static bool WriteWholeFile(const std::filesystem::path& target, std::string_view bytes,
                                             FileSync sync = FileSync::Wait, mode_t newFileMode = 0666);
    [[nodiscard]] static bool WriteWholeFile(const std::filesystem::path& target,
                                             std::span<const std::uint8_t> bytes,
                                             FileSync sync = FileSync::Wait, mode_t newFileMode = 0666);
    /// Removes the side files in the target's folder, whichever file they were to replace, that
    /// no writer holds any more: those a killed writer left. A writer, in this process or another,
    /// holds a lock on its side file from just after making it until it is renamed or removed.
    /// Answers how many were removed.
    static int RemoveStaleSideFiles(const std::filesystem::path& target);
    /// The same for the side files in the folder.
    static int RemoveStaleSideFilesIn(const std::filesystem::path& folder);
    /// The last failed write of this thread, so that a caller several layers up (an exporter's
    /// command) can tell the user why; empty before any failure. Once Commit has failed, its
    /// bytes are all that were given to the writer.
    static const CZM_FileWriteFailure& LastFailure();
    /// Forgets it, before a write whose failure is to be told.
    static void ClearLastFailure();
    /// Whether the file exists and may not be written: no write permission for this user (for
    /// the superuser, no write bit at all).
    static bool IsReadOnlyFile(const std::filesystem::path& path);
    /// Called by a guarded Commit of this thread while it holds the target's lock and has found
    /// the target unchanged, just before the rename, with the target; empty: nothing. Tests hold
    /// a save there to let another copy's save meet it.
    static void SetReplaceHook(std::function<void(const std::filesystem::path&)> hook);
    /// Called by a guarded Commit of this thread, with the target, when it finds another writer
    /// holding the target's lock, once before it begins to wait; a lock let go by the time the
    /// hook returns is taken however long the hook took. Empty: nothing.
    static void SetLockWaitHook(std::function<void(const std::filesystem::path&)> hook);

private:
    bool FlushBuffer();
    /// Counts bytes that reached the side file and starts their way to the disk once enough wait.
    void StartWriteback(std::size_t written);
    void Fail(int error);
    /// Brings the recorded failure's size up to all the bytes given since.
    void NoteSizeOfFailure() const;
    /// Renames the side file over the target; false (the failure noted) when it could not.
    bool Replace();
    /// The same under the target's lock, once the target is found to be the expected file.
    bool ReplaceGuarded();

    std::filesystem::path target_;
    std::filesystem::path sidePath_;
    mode_t newFileMode_;
    int fd_ = -1;
    int error_ = 0;
    bool refusedReadOnly_ = false;
    bool synced_ = true;
    bool sweepFolder_ = true;
    bool guarded_ = false;
    bool targetChanged_ = false;
    bool targetBusy_ = false;
    std::optional<CZM_FileStamp> expected_;
    std::optional<CZM_FileStamp> committedStamp_;
    std::uint64_t size_ = 0;
    std::uint64_t written_ = 0;  // bytes in the side file, in the order written
    std::uint64_t writebackFrom_ = 0;  // where the run not yet handed to the disk starts
    std::string buffer_;
};
