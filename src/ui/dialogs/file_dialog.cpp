/*
 * Builds modal Qt file choosers from caller-supplied options and turns what the user picked into a
 * reply. Filter patterns are expanded once into lists of bare extensions, and those lists then
 * drive the pop-up text, the hiding of files in open dialogs and the extension given to saved
 * names. A run sets up the dialog, keeps the name field and the list in step with the pop-up
 * through Qt signals, lets the chooser's accept() settle the final name, and collects the paths
 * after acceptance. The index of a filter in its list is also its position in the pop-up, so the
 * order of filters must stay the same from setup to reply.
 */
#include "ui/dialogs/file_dialog.h"

#include "foundation/files/file_type_table.h"
#include "foundation/strings/ascii_case.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <algorithm>

namespace {

QString FromUtf8(std::string_view text)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a holds.
    // The casts keep bytes above 127 from reaching AsciiToLower as negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiToLower(static_cast<unsigned char>(x))
                   == AsciiToLower(static_cast<unsigned char>(y));
           });
}

// Applies the options that the choosers share. A text is read only when its flag is set, so a
// filled field without its flag changes nothing. `popup` is false for folder choosers, which get
// no file types even when the options carry filters.
void SetupDialog(QFileDialog& dialog, const CZM_FileDialogOptions& options, bool popup)
{
    using namespace FileDialogFlag;
    // Must come before anything that looks inside the dialog: the tree view, name field, type
    // combo box and grid layout found by name or cast elsewhere exist only in Qt's own widget
    // dialog, not in the platform's.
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
    // With an error code, is_directory answers false for a missing or unreadable folder instead of
    // throwing, and the dialog then opens in Qt's default folder.
    std::error_code error;
    if ((options.flags & StartFolder)
        && std::filesystem::is_directory(options.startFolder.GetFsPath(), error)) {
        dialog.setDirectory(QString::fromStdString(options.startFolder.GetText()));
    }
    if ((options.flags & FileName) && !options.fileName.IsEmpty()) {
        dialog.selectFile(FromUtf8(options.fileName));
    }
    // The details list: the name takes the room that is left once size, kind and date show
    // whole.
    if (auto* details = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (popup && (options.flags & Filters) && options.filters.GetCount() > 0) {
        QStringList names;
        // Entry i of the pop-up is filter i of the list. PopupIndex results are used directly as
        // filter indexes, so no filter may be skipped or reordered here.
        for (int i = 0; i < options.filters.GetCount(); ++i) {
            names << QString::fromStdString(QtFilterText(*options.filters.GetFilter(i)));
        }
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(names);
    }
}

constexpr int kPreviewSize = 160;  // pixels, the side of the picture beside the list

/// Puts a picture of the file under the cursor beside the dialog's list, as the options draw it.
void AddPreview(QFileDialog& dialog, const CZM_FileDialogOptions& options)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        return;
    }
    auto* picture = new QLabel(&dialog);  // the dialog owns it
    picture->setObjectName("filePreview");
    picture->setFixedSize(kPreviewSize, kPreviewSize);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    // Beside the list, which lies in the layout's second row.
    grid->addWidget(picture, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    // The picture takes its room beside the list rather than out of the names.
    dialog.resize(dialog.width() + kPreviewSize + grid->horizontalSpacing(), dialog.height());
    // The function is copied into the handler, so drawing doesn't depend on the options object.
    // The label is the connection's context, which ends the connection when the label goes.
    const auto draw = options.preview;
    QObject::connect(&dialog, &QFileDialog::currentChanged, picture, [picture, draw](const QString& file) {
        QImage image;
        // Folders are never handed to the drawing function. A false answer or a null image clears
        // the label, so the picture of the file visited before doesn't linger.
        if (QFileInfo(file).isFile() && draw(std::filesystem::path(file.toStdString()), kPreviewSize, image)
            && !image.isNull()) {
            picture->setPixmap(QPixmap::fromImage(image));
        } else {
            picture->clear();
        }
    });
}

/// The position of the chosen item in the file-type pop-up, -1 without one.
int PopupIndex(QFileDialog& dialog)
{
    const auto* formats = dialog.findChild<QComboBox*>("fileTypeCombo");
    // An empty combo box also gives -1. Callers pass the result on unchecked, because GetFilter
    // and the naming functions take a negative index as no choice.
    return formats != nullptr && formats->count() > 0 ? formats->currentIndex() : -1;
}

/// The export chooser: a name without an extension, or whose extension is not one of the
/// export's own, gets the chosen format's appended before the dialog takes it, so "card.pdf"
/// written as SVG becomes "card.pdf.svg", "card" with PNG chosen "card.png", and the question
/// before replacing a file asks about the file really written.
class ExportChooser final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        auto* field = findChild<QLineEdit*>("fileNameEdit");
        const int format = PopupIndex(*this);
        // The text is resolved against the folder shown. A name that is a folder there stays as
        // typed, so that Qt enters the folder instead of saving to a file such as "folder.svg".
        if (field != nullptr && !QFileInfo(directory(), field->text()).isDir()) {
            const std::string typed = field->text().toStdString();
            field->setText(QString::fromStdString(CZM_ExportFileDialog::NameWrittenAs(typed, format)));
        }
        // The base class reads the name field again, so the field has to be rewritten first. If
        // the user declines to replace a file, the dialog stays open with the completed name, and
        // accepting again leaves "card.pdf.svg" alone because svg is now a known extension.
        QFileDialog::accept();
    }
};

/// A chooser whose save names get their default extension before the dialog takes them, so the
/// file written is of the kind chosen and the question before replacing a file asks about that
/// file. Qt's own default suffix goes only to a name without any dot, and so never to
/// "Card v1.2". Open choosers, and saves without a default extension, take names as typed.
class NamingChooser final : public QFileDialog {
public:
    /// `saveOptions`, the caller's, outlive the dialog; null takes names as typed.
    NamingChooser(QWidget* parent, const CZM_FileDialogOptions* saveOptions)
        : QFileDialog(parent)
        , saveOptions_(saveOptions)
    { }

    void accept() override
    {
        auto* field = findChild<QLineEdit*>("fileNameEdit");
        // An empty field is passed on untouched; otherwise it would turn into a bare extension.
        // Folders stay as typed so that Qt can open them.
        if (saveOptions_ != nullptr && field != nullptr && !field->text().isEmpty()
            && !QFileInfo(directory(), field->text()).isDir()) {
            const std::string typed = field->text().toStdString();
            field->setText(
                QString::fromStdString(SaveNameWithExtension(typed, *saveOptions_, PopupIndex(*this))));
        }
        QFileDialog::accept();
    }

private:
    const CZM_FileDialogOptions* saveOptions_;
};

// Copies the accepted selection in Qt's order, the first path apart from the rest. Both Run
// methods clear hasResult beforehand, so it becomes true only when a non-empty path was chosen,
// and that is what they return.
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

CZM_FilePatternGroup::CZM_FilePatternGroup(std::string_view pattern)
{
    // Only the first 255 characters of a pattern count. The expansion gives one string with
    // semicolons between the pattern and its aliases, which the loop below takes apart.
    const std::string expanded = ExpandExtensionMask(pattern.substr(0, 255), true);
    std::string_view rest = expanded;
    while (!rest.empty()) {
        // find gives npos for the last piece, and min turns that into the piece's end. For "a;b"
        // the first pass takes "a" and drops two characters, the second takes "b" and drops one,
        // which empties the view. A closing semicolon adds no empty piece.
        const std::size_t end = std::min(rest.find(';'), rest.size());
        extensions_.push_back(NormalizeExtensionMask(rest.substr(0, end), false));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

bool CZM_FilePatternGroup::Matches(std::string_view extension) const
{
    return std::any_of(extensions_.begin(), extensions_.end(), [extension](const std::string& accepted) {
        // An empty accepted entry works like "*" and takes anything, even a file without an
        // extension. Any other entry needs an equal extension, so "jpg" takes "JPG" but not "".
        return accepted.empty() || accepted == "*" || EqualNoCase(accepted, extension);
    });
}

CZM_FileFilter::CZM_FileFilter(std::string name, const std::vector<std::string>& patterns)
    : name_(std::move(name))
{
    for (const std::string& pattern : patterns) {
        groups_.emplace_back(pattern);
    }
}

std::vector<std::string> CZM_FileFilter::Extensions() const
{
    std::vector<std::string> all;
    for (const CZM_FilePatternGroup& group : groups_) {
        all.insert(all.end(), group.Extensions().begin(), group.Extensions().end());
    }
    return all;
}

bool CZM_FileFilter::MatchesExtension(std::string_view extension) const
{
    return std::any_of(groups_.begin(), groups_.end(),
                       [extension](const CZM_FilePatternGroup& group) { return group.Matches(extension); });
}

std::string QtFilterText(const CZM_FileFilter& filter)
{
    // Qt matches the patterns in the last parentheses without regard to case and shows the text
    // before them.
    std::string patterns;
    for (const std::string& extension : filter.Extensions()) {
        // Extensions jpg and jpeg under the name "Photos" give "Photos (*.jpg *.jpeg)". An empty
        // entry is written as "*", in line with CZM_FilePatternGroup::Matches, which also lets it
        // accept anything.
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
        // Later filters move up by one, so indexes and GetFilter pointers taken earlier no longer
        // stand for the same filter. kAppend lands in the last branch as long as the list is
        // shorter than 65535.
        filters_.insert(filters_.begin() + index, std::move(filter));
    } else {
        filters_.push_back(std::move(filter));
    }
    return true;
}

bool CZM_FileFilterList::AddFilterForType(std::string_view pattern, bool noName, int index)
{
    // A pattern whose type has no description still gets its filter, with an empty name.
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
        // The null pattern closes the filter. The patterns are cleared but the name is kept, so
        // adding more without BeginFilter starts another filter of the same name.
        AddFilter(pendingName_, pendingPatterns_, kAppend);
        pendingPatterns_.clear();
        return;
    }
    // Patterns beyond the 512th are dropped silently, and longer ones are cut to 255 characters,
    // the length CZM_FilePatternGroup reads.
    if (pendingPatterns_.size() < 512) {
        pendingPatterns_.emplace_back(std::string_view(pattern).substr(0, 255));
    }
}

const CZM_FileFilter* CZM_FileFilterList::GetFilter(int index) const
{
    // The pointer leads into the vector, so it holds only until the list is next changed. Null for
    // an index outside the list is what lets callers pass -1.
    return index >= 0 && index < GetCount() ? &filters_[std::size_t(index)] : nullptr;
}

void CZM_FileFilterList::FillNameArray(std::vector<std::string>& names) const
{
    // The names are gathered first and inserted in one go, because putting them one by one at the
    // front would reverse their order.
    std::vector<std::string> ours;
    for (const CZM_FileFilter& filter : filters_) {
        ours.push_back(filter.Name());
    }
    names.insert(names.begin(), ours.begin(), ours.end());
}

std::string CZM_FileFilterList::GetExtension(int index) const
{
    const CZM_FileFilter* filter = GetFilter(index);
    if (filter == nullptr) {
        return {};
    }
    const std::vector<std::string> extensions = filter->Extensions();
    // Only the first extension counts: a filter of "*.png" and "*.*" gives png, while one that
    // begins with "*.*" gives "" and so leaves typed names alone.
    return extensions.empty() || extensions.front() == "*" ? std::string() : extensions.front();
}

void CZM_FileDialogReply::GetPaths(std::vector<CZM_FilePath>& paths) const
{
    // Earlier contents are dropped even without a result, so the caller never sees paths from a
    // previous run.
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
        // For "card.svg" the dot is at 4: with "png" the first five characters "card." are kept
        // and give "card.png", with an empty extension the first four give "card".
        return std::string(name.substr(0, extension.empty() ? dot : dot + 1)) + std::string(extension);
    }
    return extension.empty() ? std::string(name) : std::string(name) + "." + std::string(extension);
}

std::string SaveNameWithExtension(std::string_view typed, const CZM_FileDialogOptions& options,
                                  int filterIndex)
{
    const std::string_view extension = options.defaultExtension;
    if (!(options.flags & FileDialogFlag::DefaultExtension) || extension.empty()) {
        return std::string(typed);
    }
    // std::filesystem counts a leading dot as part of the name, so ".card" has no extension here
    // and gets the default one. "Card v1.2" has ".2".
    const std::string own = std::filesystem::path(typed).extension().string();
    // The dot is already typed, so only the extension is added; going on would give two dots.
    if (own == ".") {
        return std::string(typed) + std::string(extension);
    }
    const std::string_view ownExtension = own.empty() ? std::string_view() : std::string_view(own).substr(1);
    // Without the filters flag, or with an index outside the list, the filter is null and the
    // typed extension is compared with the default one instead.
    const CZM_FileFilter* filter
        = (options.flags & FileDialogFlag::Filters) ? options.filters.GetFilter(filterIndex) : nullptr;
    // The check for an empty extension matters for a filter of any file, which would accept "card"
    // as it is. With it, "card" gets the default extension while "card.svg" stays as typed.
    const bool taken = filter != nullptr ? !ownExtension.empty() && filter->MatchesExtension(ownExtension)
                                         : EqualNoCase(ownExtension, extension);
    return taken ? std::string(typed) : std::string(typed) + "." + std::string(extension);
}

std::string CZM_FileDialog::ApplyFilterExtension(int index, std::string_view typedName)
{
    // The index is recorded even when no dialog is running, and FilterItem and the reply read it
    // later. Without options the name comes back unchanged.
    currentFilter_ = index;
    if (options_ == nullptr) {
        return std::string(typedName);
    }
    std::string extension;
    if (index < 0) {
        if (options_->flags & FileDialogFlag::DefaultExtension) {
            extension = std::string(std::string_view(options_->defaultExtension));
        }
    } else if (options_->flags & FileDialogFlag::Filters) {
        extension = options_->filters.GetExtension(index);
    }
    return extension.empty() ? std::string(typedName) : ReplaceNameExtension(typedName, extension);
}

bool CZM_FileDialog::FilterItem(const CZM_FilePath& item) const
{
    if (options_ == nullptr || !(options_->flags & FileDialogFlag::Filters)) {
        return true;
    }
    std::error_code error;
    // Folders pass before any filter is asked, or the user couldn't browse into them. The error
    // code makes an item that can't be examined count as a file instead of throwing.
    if (std::filesystem::is_directory(item.GetFsPath(), error)) {
        return true;
    }
    const CZM_FileFilter* filter = options_->filters.GetFilter(currentFilter_);
    // With the filters flag set but no filter at the current index, files are hidden and only
    // folders remain.
    if (filter == nullptr) {
        return false;
    }
    const std::string name = item.GetFsPath().filename().string();
    const std::size_t dot = name.rfind('.');
    // A name without a dot is tested with an empty extension, which only a filter of any file
    // accepts. "a.tar.gz" is tested as "gz".
    return filter->MatchesExtension(dot == std::string::npos ? std::string_view()
                                                             : std::string_view(name).substr(dot + 1));
}

namespace {

/// Lists in an open dialog only what CZM_FileDialog::FilterItem accepts.
class ItemFilterModel : public QSortFilterProxyModel {
public:
    explicit ItemFilterModel(const CZM_FileDialog& files, QObject* parent)
        : QSortFilterProxyModel(parent)
        , files_(files)
    { }
    /// The chosen filter changed: ask again for every item.
    void Refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // Row and parent belong to the source model, so the path is taken from there and not from
        // the proxy's own indexes. A source that isn't a file system model is shown unfiltered.
        const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (model == nullptr) {
            return true;
        }
        return files_.FilterItem(CZM_FilePath(model->filePath(model->index(row, 0, parent)).toStdString()));
    }

private:
    const CZM_FileDialog& files_;
};

}  // namespace

bool CZM_FileDialog::Run(const CZM_FileDialogOptions& options, CZM_FileDialogReply& reply, QWidget* parent)
{
    reply.hasResult = false;
    // The pop-up opens on its first entry without sending filterSelected, and the list is filtered
    // before any choice is made, so the index has to start at 0.
    currentFilter_ = 0;
    options_ = &options;
    // The options are the caller's: forget them however the run ends.
    struct Forget {
        const CZM_FileDialogOptions*& held;
        ~Forget() { held = nullptr; }
    } forget {options_};
    const bool namesSaves = kind_ == Kind::Save && (options.flags & FileDialogFlag::DefaultExtension);
    NamingChooser dialog(parent, namesSaves ? &options : nullptr);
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
    // Has to precede the preview and the proxy model, because both need the widget dialog that it
    // selects.
    SetupDialog(dialog, options, kind_ != Kind::ChooseFolder);
    if (options.preview && (kind_ == Kind::OpenFiles || kind_ == Kind::ChooseFile)) {
        AddPreview(dialog, options);
    }
    ItemFilterModel* listed = nullptr;
    if ((kind_ == Kind::OpenFiles || kind_ == Kind::ChooseFile)
        && (options.flags & FileDialogFlag::Filters)) {
        listed = new ItemFilterModel(*this, &dialog);  // the dialog owns it
        dialog.setProxyModel(listed);
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog, listed](const QString&) {
        const int index = PopupIndex(dialog);
        if (kind_ == Kind::Save) {
            if (auto* field = dialog.findChild<QLineEdit*>("fileNameEdit")) {
                const std::string typed = field->text().toStdString();
                field->setText(QString::fromStdString(ApplyFilterExtension(index, typed)));
            }
        }
        // Set here for open dialogs too, where ApplyFilterExtension isn't called, and before
        // Refilter, since FilterItem reads it for the items asked again.
        currentFilter_ = index;
        if (listed != nullptr) {
            listed->Refilter();
        }
    });
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    if (!dialog.nameFilters().isEmpty()) {
        // Read once more after acceptance, so the reply carries what the pop-up shows at the end
        // even if no choice was signalled.
        currentFilter_ = PopupIndex(dialog);
    }
    CollectReply(dialog, currentFilter_, reply);
    return reply.hasResult;
}

const std::vector<std::string>& CZM_ExportFileDialog::FormatExtensions()
{
    // The position is the format number used throughout the export: as pop-up entry, as argument
    // of the naming functions and as filterIndex in the reply. 0 is svg and 3 is png.
    static const std::vector<std::string> extensions
        = {"svg", "bmp", "jpg", "png", "tiff", "fcm", "plt", "eps"};
    return extensions;
}

std::string CZM_ExportFileDialog::NameWrittenAs(std::string_view name, int format)
{
    const auto& extensions = FormatExtensions();
    const std::string extension = std::filesystem::path(name).extension().string();
    // A format outside the list or a name that ends in a dot is returned as typed: "card." stays
    // "card.".
    if (format < 0 || format >= int(extensions.size()) || extension == ".") {
        return std::string(name);
    }
    // A name without an extension is written as the type chosen in the list, under that type's.
    if (extension.empty()) {
        return std::string(name) + "." + extensions[std::size_t(format)];
    }
    // Other spellings the export also writes by: "card.jpeg" is a JPEG, "card.tif" a TIFF.
    static const char* const kAlsoWritten[] = {"jpeg", "tif"};
    const std::string_view typed = std::string_view(extension).substr(1);
    const auto same = [typed](std::string_view known) { return EqualNoCase(typed, known); };
    // Any format's extension will do, not just the chosen one: "card.png" stays "card.png" with
    // SVG chosen.
    if (std::any_of(extensions.begin(), extensions.end(), same)
        || std::any_of(std::begin(kAlsoWritten), std::end(kAlsoWritten), same)) {
        return std::string(name);
    }
    return std::string(name) + "." + extensions[std::size_t(format)];
}

std::string CZM_ExportFileDialog::NameForFormat(std::string_view name, int format)
{
    const auto& extensions = FormatExtensions();
    if (format < 0 || format >= int(extensions.size())) {
        return std::string(name);
    }
    const std::string extension = extensions[std::size_t(format)];
    // Unlike NameWrittenAs this replaces whatever follows the last dot, since it answers a change
    // of format: "card.svg" with format 3 becomes "card.png".
    const std::size_t dot = name.rfind('.');
    return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot)) + "." + extension;
}

CZM_FileDialogOptions CZM_ExportFileDialog::Options(const CZM_FilePath& startFolder,
                                                    std::string_view proposedName, const CZM_String& title)
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::FileName;
    // Paired by index with FormatExtensions, so a new format needs an entry at the same place in
    // both lists. The assertion checks only the number of names.
    static const char* const kNames[]
        = {"SVG (*.svg)",   "Bitmap (*.bmp)", "JPEG (*.jpg)",         "PNG (*.png)",
           "TIFF (*.tiff)", "FCM (*.fcm)",    "HPGL Plotter (*.plt)", "EPS (*.eps)"};
    static_assert(std::size(kNames) == 8);
    for (std::size_t i = 0; i < FormatExtensions().size(); ++i) {
        options.filters.AddFilter(kNames[i], {"*." + FormatExtensions()[i]});
    }
    options.fileName = CZM_String(std::string(proposedName) + "." + FormatExtensions().front());
    if (!title.IsEmpty()) {
        options.flags |= FileDialogFlag::Title;
        options.title = title;
    }
    if (!startFolder.IsEmpty()) {
        options.flags |= FileDialogFlag::StartFolder;
        options.startFolder = startFolder;
    }
    return options;
}

bool CZM_ExportFileDialog::Run(CZM_FileDialogReply& reply, QWidget* parent, const CZM_FilePath& startFolder,
                               std::string_view proposedName, const CZM_String& title)
{
    format_ = 0;
    reply.hasResult = false;
    const CZM_FileDialogOptions options = Options(startFolder, proposedName, title);
    ExportChooser dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    SetupDialog(dialog, options, true);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog](const QString&) {
        format_ = PopupIndex(dialog);
        auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
        // The name is switched only for a real entry; at -1 the field keeps its text.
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

bool CZM_TalvoChooseFileUI::AddImageFilters()
{
    options_.flags |= FileDialogFlag::Filters;
    CZM_FileFilterList& filters = options_.filters;
    // The combined filter goes in first, so the chooser opens with every readable picture listed.
    // The five single types follow at 1 to 5 and the filter of any file at 6. A second call would
    // append the whole set again.
    filters.AddFilter("Readable Files (*.bmp, *.gif, *.jpg, *.png, *.tiff)",
                      {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"});
    for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"}) {
        filters.AddFilterForType(pattern, false);
    }
    filters.AddAllFilesFilter();
    return true;
}
