#include "ui/dialogs/file_dialog.h"

#include "foundation/files/file_type_table.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>
#include <cctype>

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

/// A pattern and its aliases as bare extensions: "*.jpg" gives {"jpg", "jpeg"}, "*.*" gives {"*"}.
std::vector<std::string> PatternGroup(std::string_view pattern)
{
    const std::string expanded = ExpandExtensionMask(pattern.substr(0, 255), true);
    std::vector<std::string> group;
    std::string_view rest = expanded;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        group.push_back(NormalizeExtensionMask(rest.substr(0, end), false));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return group;
}

void SetupDialog(QFileDialog& dialog, const CZM_FileDialogOptions& options, bool popup)
{
    using namespace FileDialogFlag;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (options.flags & Title) {
        dialog.setWindowTitle(FromUtf8(options.title));
    }
    if (options.flags & ActionLabel) {
        dialog.setLabelText(QFileDialog::Accept, FromUtf8(options.actionLabel));
    }
    if (options.flags & CancelLabel) {
        dialog.setLabelText(QFileDialog::Reject, FromUtf8(options.cancelLabel));
    }
    if (options.flags & Message) {
        dialog.setLabelText(QFileDialog::LookIn, FromUtf8(options.message));
    }
    std::error_code error;
    if ((options.flags & StartFolder)
        && std::filesystem::is_directory(options.startFolder.GetFsPath(), error)) {
        dialog.setDirectory(QString::fromStdString(options.startFolder.GetText()));
    }
    if ((options.flags & FileName) && !options.fileName.IsEmpty()) {
        dialog.selectFile(FromUtf8(options.fileName));
    }
    if (popup && (options.flags & Filters) && options.filters.GetCount() > 0) {
        QStringList names;
        for (int i = 0; i < options.filters.GetCount(); ++i) {
            names << QString::fromStdString(QtFilterText(*options.filters.GetFilter(i)));
        }
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(names);
    }
}

/// The position of the chosen item in the file-type pop-up, -1 without one.
int PopupIndex(QFileDialog& dialog)
{
    const auto* formats = dialog.findChild<QComboBox*>("fileTypeCombo");
    return formats != nullptr && formats->count() > 0 ? formats->currentIndex() : -1;
}

void CollectReply(QFileDialog& dialog, int filterIndex, CZM_FileDialogReply& reply)
{
    reply.filterIndex = filterIndex;
    for (const QString& file : dialog.selectedFiles()) {
        if (file.isEmpty()) {
            continue;
        }
        CZM_FilePath path(file.toStdString());
        if (reply.pathCount == 0) {
            reply.firstPath = std::move(path);
        } else {
            reply.furtherPaths.push_back(std::move(path));
        }
        ++reply.pathCount;
        reply.hasResult = true;
    }
}

}  // namespace

CZM_FileFilter::CZM_FileFilter(std::string name, const std::vector<std::string>& patterns)
    : name_(std::move(name))
{
    for (const std::string& pattern : patterns) {
        groups_.push_back(PatternGroup(pattern));
    }
}

std::vector<std::string> CZM_FileFilter::Extensions() const
{
    std::vector<std::string> all;
    for (const auto& group : groups_) {
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

bool CZM_FileFilter::MatchesExtension(std::string_view extension) const
{
    for (const auto& group : groups_) {
        for (const std::string& accepted : group) {
            if (accepted.empty() || accepted == "*" || EqualNoCase(accepted, extension)) {
                return true;
            }
        }
    }
    return false;
}

std::string QtFilterText(const CZM_FileFilter& filter)
{
    // Qt matches the patterns in the last parentheses without regard to case and shows the text
    // before them.
    std::string patterns;
    for (const std::string& extension : filter.Extensions()) {
        patterns += (patterns.empty() ? "" : " ")
            + (extension == "*" || extension.empty() ? "*" : "*." + extension);
    }
    return filter.Name() + " (" + patterns + ")";
}

bool CZM_FileFilterList::AddFilter(std::string_view name, const std::vector<std::string>& patterns, int index)
{
    CZM_FileFilter filter {std::string(name), patterns};
    if (index < 0) {
        filters_.insert(filters_.begin(), std::move(filter));
    } else if (index < GetCount()) {
        filters_.insert(filters_.begin() + index, std::move(filter));
    } else {
        filters_.push_back(std::move(filter));
    }
    return true;
}

bool CZM_FileFilterList::AddFilterForType(std::string_view pattern, bool noName, int index)
{
    const std::string name = noName ? std::string() : GetFileTypeDescription(pattern).value_or(std::string());
    return AddFilter(name, {std::string(pattern)}, index);
}

bool CZM_FileFilterList::AddAllFilesFilter(int index)
{
    return AddFilter("All Files", {"*.*"}, index);
}

void CZM_FileFilterList::BeginFilter(std::string_view name)
{
    pendingName_ = std::string(name);
    pendingPatterns_.clear();
}

void CZM_FileFilterList::AddPattern(const char* pattern)
{
    if (pattern == nullptr) {
        AddFilter(pendingName_, pendingPatterns_, kAppend);
        pendingPatterns_.clear();
        return;
    }
    if (pendingPatterns_.size() < 512) {
        pendingPatterns_.emplace_back(std::string_view(pattern).substr(0, 255));
    }
}

const CZM_FileFilter* CZM_FileFilterList::GetFilter(int index) const
{
    return index >= 0 && index < GetCount() ? &filters_[std::size_t(index)] : nullptr;
}

std::vector<std::string> CZM_FileFilterList::Names() const
{
    std::vector<std::string> names;
    for (const CZM_FileFilter& filter : filters_) {
        names.push_back(filter.Name());
    }
    return names;
}

void CZM_FileDialogReply::GetPaths(std::vector<CZM_FilePath>& paths) const
{
    paths.clear();
    if (hasResult) {
        paths.push_back(firstPath);
        paths.insert(paths.end(), furtherPaths.begin(), furtherPaths.end());
    }
}

std::string ReplaceNameExtension(std::string_view name, std::string_view extension)
{
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        return std::string(name.substr(0, extension.empty() ? dot : dot + 1)) + std::string(extension);
    }
    return extension.empty() ? std::string(name) : std::string(name) + "." + std::string(extension);
}

bool CZM_FileDialog::Run(const CZM_FileDialogOptions& options, CZM_FileDialogReply& reply, QWidget* parent)
{
    reply.hasResult = false;
    currentFilter_ = 0;
    QFileDialog dialog(parent);
    switch (kind_) {
    case Kind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (options.flags & FileDialogFlag::DefaultExtension) {
            // A name typed without an extension gets one before the overwrite question.
            dialog.setDefaultSuffix(FromUtf8(options.defaultExtension));
        }
        break;
    case Kind::OpenFiles:
        dialog.setFileMode((options.flags & FileDialogFlag::Several) ? QFileDialog::ExistingFiles
                                                                     : QFileDialog::ExistingFile);
        break;
    case Kind::ChooseFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case Kind::ChooseFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    SetupDialog(dialog, options, kind_ != Kind::ChooseFolder);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [this, &dialog](const QString&) { currentFilter_ = PopupIndex(dialog); });
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    if (!dialog.nameFilters().isEmpty()) {
        currentFilter_ = PopupIndex(dialog);
    }
    CollectReply(dialog, currentFilter_, reply);
    return reply.hasResult;
}

const std::vector<std::string>& CZM_ExportFileDialog::FormatExtensions()
{
    static const std::vector<std::string> extensions = {"svg", "bmp", "jpg", "png", "tiff", "fcm", "plt"};
    return extensions;
}

std::string CZM_ExportFileDialog::NameForFormat(std::string_view name, int format)
{
    const auto& extensions = FormatExtensions();
    if (format < 0 || format >= int(extensions.size())) {
        return std::string(name);
    }
    const std::string extension = extensions[std::size_t(format)];
    const std::size_t dot = name.rfind('.');
    return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot)) + "." + extension;
}

bool CZM_ExportFileDialog::Run(CZM_FileDialogReply& reply, QWidget* parent)
{
    format_ = 0;
    reply.hasResult = false;
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::FileName;
    static const char* const kNames[]
        = {"SVG (*.svg)",   "Bitmap (*.bmp)", "JPEG (*.jpg)",        "PNG (*.png)",
           "TIFF (*.tiff)", "FCM (*.fcm)",    "HPGL Plotter (*.plt)"};
    for (std::size_t i = 0; i < FormatExtensions().size(); ++i) {
        options.filters.AddFilter(kNames[i], {"*." + FormatExtensions()[i]});
    }
    options.fileName = CZM_String("Untitled.svg");
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    SetupDialog(dialog, options, true);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog](const QString&) {
        format_ = PopupIndex(dialog);
        auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (field != nullptr && format_ >= 0) {
            field->setText(QString::fromStdString(NameForFormat(field->text().toStdString(), format_)));
        }
    });
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    format_ = PopupIndex(dialog);
    CollectReply(dialog, format_, reply);
    return reply.hasResult;
}

bool CZM_TalvoChooseFileUI::AddProjectFilters()
{
    options_.flags |= FileDialogFlag::Filters;
    CZM_FileFilterList& filters = options_.filters;
    filters.AddFilter("All Zorvek Projects (*.drelm4, *.drelm3, *.drelm2, *.drelm)",
                      {"*.drelm4", "*.drelm3", "*.drelm2", "*.drelm"});
    for (const char* pattern : {"*.drelm4", "*.drelm3", "*.drelm2", "*.drelm"}) {
        filters.AddFilterForType(pattern, false);
    }
    filters.AddAllFilesFilter();
    return true;
}

bool CZM_TalvoChooseFileUI::AddImportFilters()
{
    options_.flags |= FileDialogFlag::Filters;
    CZM_FileFilterList& filters = options_.filters;
    filters.AddFilter(
        "Readable Files (*.svg, *.drelm, *.pdf, *.eps, *.ai, *.wpc)",
        {"*.svg", "*.pdf", "*.eps", "*.wpc", "*.ai", "*.drelm", "*.drelm2", "*.drelm3", "*.drelm4"});
    for (const char* pattern :
         {"*.svg", "*.drelm4", "*.drelm3", "*.drelm2", "*.drelm", "*.pdf", "*.eps", "*.ai", "*.wpc"}) {
        filters.AddFilterForType(pattern, false);
    }
    filters.AddAllFilesFilter();
    return true;
}

bool CZM_TalvoChooseFileUI::AddImageFilters()
{
    options_.flags |= FileDialogFlag::Filters;
    CZM_FileFilterList& filters = options_.filters;
    filters.AddFilter("Readable Files (*.bmp, *.gif, *.jpg, *.png, *.tiff)",
                      {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"});
    for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"}) {
        filters.AddFilterForType(pattern, false);
    }
    filters.AddAllFilesFilter();
    return true;
}

CZM_TalvoSaveFileUI::CZM_TalvoSaveFileUI()
    : options_(std::make_unique<CZM_FileDialogOptions>())
{ }

bool CZM_TalvoSaveFileUI::AddProjectFilters()
{
    options_->flags |= FileDialogFlag::Filters;
    options_->filters.AddFilterForType("*.drelm4", false);
    return true;
}

bool CZM_TalvoSaveFileUI::AddExportFilters()
{
    options_->flags |= FileDialogFlag::Filters;
    for (const char* pattern : {"*.svg", "*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"}) {
        options_->filters.AddFilterForType(pattern, false);
    }
    return true;
}
