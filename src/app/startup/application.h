// CZM_Application: the one application object. It receives what the desktop sends the program as a
// whole (files to open, quit requests, commands that no window took) and hands it to the main
// window once that window has registered itself. CZM_ApplicationHolder is the process-wide record
// that owns it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

class CZM_Dialog;
class QObject;

class CZM_Application {
public:
    CZM_Application();
    virtual ~CZM_Application();
    CZM_Application(const CZM_Application&) = delete;
    CZM_Application& operator=(const CZM_Application&) = delete;

    /// Starts listening to the running QApplication's file-open events; a second call does
    /// nothing. False when no QApplication runs.
    virtual bool InstallEventHandlers();
    virtual void RemoveEventHandlers();
    bool HasEventHandlers() const { return filter_ != nullptr; }

    /// Hands the command to the main window's OnCommand; false without a main window.
    virtual bool OnCommand(std::uint32_t command);
    /// Opens the first of the files in the main window; the others are ignored, and so is the
    /// whole list while no main window is registered. True when a file was handed on.
    bool OnOpenDocuments(std::span<const std::filesystem::path> files);

    void SetMainDialog(CZM_Dialog* dialog) { mainDialog_ = dialog; }
    CZM_Dialog* GetMainDialog() const { return mainDialog_; }

private:
    CZM_Dialog* mainDialog_ = nullptr;  // not owned; set from registration until the window goes
    std::unique_ptr<QObject> filter_;
};

class CZM_ApplicationHolder {
public:
    /// The holder of the process, made on first use.
    static CZM_ApplicationHolder& Get();

    /// Seeds the C random generator and installs the application's handlers once (a second call
    /// does nothing). Always true.
    bool Initialize();
    /// Registers the main window (null unregisters it).
    void SetMainDialog(CZM_Dialog* dialog) { application_.SetMainDialog(dialog); }
    /// Removes the handlers; the application object stays, without a main window.
    void Release();

    /// The live application object: null until Initialize has run.
    CZM_Application* GetApplication() const { return live_; }

private:
    CZM_ApplicationHolder() = default;

    CZM_Application application_;
    CZM_Application* live_ = nullptr;
};
