// Turning a publish set into files: one design file per item, or one bundle of them, and the
// upload archive. Every write is checked: the first file that cannot be written stops the run
// with CZM_PublishError::WriteFailed and the set names the file. Titles become file and folder
// names only after PublishFileTitle has made them safe, so nothing is written outside the folder
// the caller chose.
#include "foundation/archives/zip_utility.h"
#include "geometry/math/plane_geometry.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "online/publish/publish_file_names.h"
#include "online/publish/publish_progress.h"
#include "online/publish/publish_selection.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_work_folder.h"
#include "projectfile/designfile/design_bundle.h"
#include "projectfile/designfile/design_file.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// Sets all sixteen low bits, so the Clone call in ContentsGroup filters out no property those bits
// select.
constexpr CZM_PropertyFlags kAllProperties = static_cast<CZM_PropertyFlags>(0xFFFF);

/// A deep copy of the object, geometry refreshed, as the group a contents tag stores.
std::unique_ptr<CZM_TalvoObjectGroup> ContentsGroup(const CZM_TalvoObject& object, const CZM_String& name)
{
    std::unique_ptr<CZM_TalvoObject> copy = object.Clone(CZM_CloneFlags::Geometry, kAllProperties);
    if (!copy)
        return nullptr;
    copy->RefreshGeometry(CZM_TransformFlags::None);
    // An object that is already a group becomes the stored group itself instead of being nested in
    // a second one. Any other kind, or a failed cast, falls through to a new group with the copy
    // as its single child.
    if (copy->GetKind() == CZM_ObjectKind::Group) {
        auto* group = dynamic_cast<CZM_TalvoObjectGroup*>(copy.get());
        if (group != nullptr) {
            (void)copy.release();
            // The base pointer has just let go of the object, so this pointer is its one owner.
            // Without that release both would delete the group.
            std::unique_ptr<CZM_TalvoObjectGroup> owned(group);
            owned->SetName(name);
            return owned;
        }
    }
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->SetName(name);
    group->AddChild(std::move(copy));
    group->RefreshGeometry(CZM_TransformFlags::None);
    return group;
}

// Picks the file class from the cut type; each type without a class of its own gets the base
// class. BuildDesignFile also stores the type as a number, so a new cut type needs a look at both
// places and at MakeFileName.
std::unique_ptr<CZM_TalvoDigiFile> NewDesignFile(CZM_PublishCutType type)
{
    switch (type) {
    case CZM_PublishCutType::Font:
        return std::make_unique<CZM_TalvoDigiFont>();
    case CZM_PublishCutType::Pattern:
        return std::make_unique<CZM_TalvoDigiPattern>();
    case CZM_PublishCutType::Canvas:
        return std::make_unique<CZM_TalvoDigiCanvas>();
    default:
        return std::make_unique<CZM_TalvoDigiFile>();
    }
}

CZM_FilePath ChildOf(const CZM_FilePath& folder, std::string_view name)
{
    CZM_FilePath path;
    path.SetToChild(name, folder);
    return path;
}

std::string ArchiveName()
{
    // The steady clock does not tell the time of day, so the number in the name is no date. The
    // cast keeps the low 32 bits of the milliseconds, which wrap after about 49.7 days: 4294967297
    // becomes 1. The random number helps to keep two names apart, and WriteArchive deals with a
    // clash.
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    return std::to_string(static_cast<std::uint32_t>(ticks)) + "_Upload_"
        + std::to_string(RandomIntInRange(99999, 10000)) + ".zip";
}

// Clean-up for a failed bundle run. A file that cannot be deleted is passed over, so the error
// already recorded stays the one reported.
void DeleteFiles(const CZM_FilePathList& files)
{
    for (const auto& file : files)
        (void)file->Delete();
}

}  // namespace

// ---- One item

std::string CZM_TalvoPublishItem::MakeFileName(unsigned flags) const
{
    const std::string title = PublishFileTitle(title_.str());
    // Test names take a prefix and have no extension of their own for canvases. If
    // PublishFileTitle leaves the title Rose unchanged, a Canvas item gives test_Rose.talvo here
    // but Rose.mat below; a Pattern item gives test_Rose.talvopat and Rose.talvopat.
    if ((flags & kPublishTestOutput) != 0) {
        const char* extension = cutType_ == CZM_PublishCutType::Pattern ? ".talvopat"
            : cutType_ == CZM_PublishCutType::Font                      ? ".talvofont"
                                                                        : ".talvo";
        return "test_" + title + extension;
    }
    switch (cutType_) {
    case CZM_PublishCutType::Pattern:
        return title + ".talvopat";
    case CZM_PublishCutType::Font:
        return title + ".talvofont";
    case CZM_PublishCutType::Canvas:
        return title + ".mat";
    default:
        return title + ".talvo";
    }
}

// Assembles the design file in memory: settings, header, instructions, one kind of content, then
// previews. It is not free of side effects: it normalises the cut type, renames object_ and may
// write help files to the work folder. A null result means the caller must stop; SaveDesignFile
// and WriteBundle both do, and the set then copies the item's error.
std::unique_ptr<CZM_TalvoDigiFile> CZM_TalvoPublishItem::BuildDesignFile(unsigned options)
{
    if (!CheckFields())
        return nullptr;
    // Must come before cutType_ is read: the file class, the stored type and the choice of canvas
    // tags below all have to agree on one value.
    NormaliseCutType();
    if (object_)
        object_->SetName(title_);

    std::unique_ptr<CZM_TalvoDigiFile> file = NewDesignFile(cutType_);
    file->SetCutType(static_cast<std::uint8_t>(cutType_));
    file->SetCollectionFlag(IsCollection() ? 1 : 0);
    file->SetPrice(static_cast<std::uint16_t>(price_));
    // The two bits are independent: an item with a SKU that is not sold alone carries both. The
    // SKU text is set even when empty, and the bit tells whether there is one.
    std::uint8_t purchase = 0;
    if (!individualPurchase_)
        purchase |= kDesignNotSoldAlone;
    if (!sku_.IsEmpty())
        purchase |= kDesignHasSku;
    file->SetPurchaseFlags(purchase);
    file->SetSku(sku_.str());

    auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
    header->SetTitle(title_.str());
    header->SetArtist(artist_.str());
    header->SetCategory(category_.str());
    header->SetDescription(description_.str());
    for (const CZM_String& keyword : keywords_) {
        if (!keyword.IsEmpty())
            header->AddKeyword(keyword.str());
    }
    file->SetHeaderTag(std::move(header));

    // Text help is first written to the work folder and then added from its index.html, so the
    // order inside the condition matters: the file is added only once it has been written. Either
    // failure ends the build. Empty text produces no instructions tag.
    if (helpType_ == CZM_PublishHelpType::Text && !helpText_.IsEmpty()) {
        const CZM_FilePath& folder = GetPublishWorkFolder();
        auto instructions = std::make_unique<CZM_TalvoDigiFile_TagInstructions>();
        if (!WriteHelpContent(folder) || !instructions->AddFile(ChildOf(folder, "index.html").GetFsPath())) {
            error_ = CZM_PublishError::WriteFailed;
            return nullptr;
        }
        file->SetInstructionsTag(std::move(instructions));
    } else if (helpType_ == CZM_PublishHelpType::Html && !helpFiles_.empty()) {
        auto instructions = std::make_unique<CZM_TalvoDigiFile_TagInstructions>();
        for (const auto& help : helpFiles_) {
            // Help files that do not exist are skipped rather than failing the build, so the tag
            // can be attached with fewer files than the list holds.
            if (help->Exists())
                (void)instructions->AddFile(help->GetFsPath());
        }
        file->SetInstructionsTag(std::move(instructions));
    }

    const bool canvas = cutType_ == CZM_PublishCutType::Canvas;
    // Exactly one kind of content is stored. A font or image source is loaded from sourcePath_ and
    // must be readable; only the last branch stores objects, the contents preview and the extras.
    if (IsFontSource()) {
        auto font = std::make_unique<CZM_TalvoDigiFile_TagContentFont>();
        if (!font->LoadFile(sourcePath_.GetFsPath())) {
            error_ = CZM_PublishError::WriteFailed;
            return nullptr;
        }
        file->SetContentFontTag(std::move(font));
    } else if (IsImageSource()) {
        auto pattern = std::make_unique<CZM_TalvoDigiFile_TagContentPattern>();
        if (!pattern->LoadFile(sourcePath_.GetFsPath())) {
            error_ = CZM_PublishError::WriteFailed;
            return nullptr;
        }
        file->SetContentPatternTag(std::move(pattern));
    } else {
        std::unique_ptr<CZM_TalvoDigiFile_TagContents> contents = canvas
            ? std::make_unique<CZM_TalvoDigiFile_TagContentsCanvas>()
            : std::make_unique<CZM_TalvoDigiFile_TagContents>();
        if (object_)
            contents->SetObjects(ContentsGroup(*object_, title_));
        // The picture is optional: an unreadable or empty file leaves the contents without a
        // preview and is no error. The kind is fixed to PNG because the item's generated previews
        // are written to previewPath_ in that format.
        if (std::optional<std::vector<std::uint8_t>> preview = previewPath_.ReadWholeFile();
            preview && !preview->empty())
            contents->SetPreview(CZM_DesignPictureKind::Png, std::move(*preview));
        file->SetContentsTag(std::move(contents));
        for (const auto& extra : extras_) {
            std::unique_ptr<CZM_TalvoDigiFile_TagContentsExtra> tag = canvas
                ? std::make_unique<CZM_TalvoDigiFile_TagContentsExtraCanvas>()
                : std::make_unique<CZM_TalvoDigiFile_TagContentsExtra>();
            tag->SetName(extra->name.str());
            // Each data item with an object becomes its own group, named after that data item;
            // those without one are passed over, so the tag may hold fewer groups than the extra
            // has data items.
            for (int i = 0; i < extra->GetDataItemCount(); ++i) {
                const CZM_TalvoPublishDataItem* dataItem = extra->GetDataItem(i);
                if (dataItem->GetObject() != nullptr)
                    tag->AddObjects(ContentsGroup(*dataItem->GetObject(), dataItem->title));
            }
            file->AddExtraContentsTag(std::move(tag));
        }
    }

    if ((options & kPublishNoPreviewTag) == 0) {
        auto previews = std::make_unique<CZM_TalvoDigiFile_TagPreview>();
        for (const auto& picture : previews_) {
            CZM_TalvoDigiFile_PreviewEntry entry;
            entry.path = picture->imageFile.GetText();
            if (picture->required)
                entry.flags |= CZM_TalvoDigiFile_PreviewEntry::Required;
            // Only video previews carry a link and a size; for other click types those fields keep
            // the entry's defaults.
            if (picture->clickType == CZM_PublishClickType::Video) {
                entry.kind = CZM_TalvoDigiFile_PreviewEntry::Kind::Video;
                entry.link = picture->clickAddress.str();
                // Negative sizes are raised to 0 before the cast, since -1 would otherwise turn
                // into 4294967295.
                entry.width = static_cast<std::uint32_t>(std::max(0, picture->videoWidth));
                entry.height = static_cast<std::uint32_t>(std::max(0, picture->videoHeight));
                if (picture->videoType == CZM_PublishVideoType::YouTube)
                    entry.flags |= CZM_TalvoDigiFile_PreviewEntry::EmbeddedLink;
            }
            previews->AddEntry(std::move(entry));
        }
        file->SetPreviewTag(std::move(previews));
    }
    // Cleared only once everything has succeeded, so an error left from an earlier attempt does
    // not outlive a good build.
    error_ = CZM_PublishError::None;
    return file;
}

bool CZM_TalvoPublishItem::SaveDesignFile(const CZM_FilePath& folder, unsigned flags)
{
    std::unique_ptr<CZM_TalvoDigiFile> file = BuildDesignFile(flags);
    if (!file)
        return false;
    // Set before saving, so that after a failed save the set can read the path with
    // GetDesignFilePath and report it in failedPath_.
    designFilePath_ = ChildOf(folder, MakeFileName(flags));
    if (!file->Save(designFilePath_.GetFsPath(), locked_ ? std::uint32_t {kDesignSaveNoEdit} : 0U)) {
        error_ = CZM_PublishError::WriteFailed;
        return false;
    }
    return true;
}

// ---- The set

bool CZM_TalvoPublishSet::WriteOutput(const CZM_FilePath& folder, unsigned flags,
                                      std::vector<CZM_TalvoPublishItem*>* chosen,
                                      CZM_TalvoPublishProgress* progress)
{
    // Results of an earlier run are dropped before the output type picks a route. Individual items
    // need no collection entry; the other routes do. With bundle_ set, the chosen list is not
    // passed on and the bundle considers all items; otherwise the collection goes into a
    // subfolder, or into a bundle if the flags ask for one.
    error_ = CZM_PublishError::None;
    failedPath_.Release();
    writtenFiles_.clear();
    if (outputType_ == CZM_PublishOutputType::Individual)
        return WriteIndividualFiles(folder, flags, chosen, progress);
    if (collection_ == nullptr)
        return false;
    if (bundle_)
        return WriteBundle(folder, flags, 2, nullptr, progress);
    return WriteCollectionFiles(folder, flags, chosen, progress);
}

bool CZM_TalvoPublishSet::WriteIndividualFiles(const CZM_FilePath& folder, unsigned flags,
                                               std::vector<CZM_TalvoPublishItem*>* chosen,
                                               CZM_TalvoPublishProgress* progress)
{
    // The chosen list matters only to bundles. The loop below goes by IsIncluded alone.
    if ((flags & kPublishBundle) != 0)
        return WriteBundle(folder, flags, 0, chosen, progress);
    // The range counts excluded items too, and the loop steps for them as well, so the bar reaches
    // its end: five items with two excluded still make five steps.
    if (progress != nullptr)
        progress->SetRange(0, GetItemCount());
    for (const auto& item : items_) {
        if (item->IsIncluded()) {
            // Has to precede the save, because BuildDesignFile copies the item's artist into the
            // header.
            item->SetArtist(artist_);
            if (!item->SaveDesignFile(folder, flags)) {
                error_ = item->GetError();
                if (error_ == CZM_PublishError::WriteFailed)
                    failedPath_ = item->GetDesignFilePath();
                return false;
            }
            AddFilePathToList(writtenFiles_, item->GetDesignFilePath());
        }
        if (progress != nullptr)
            progress->StepPosition(1);
    }
    if ((flags & kPublishArchive) != 0)
        return WriteArchive(folder, writtenFiles_);
    return true;
}

bool CZM_TalvoPublishSet::WriteCollectionFiles(const CZM_FilePath& folder, unsigned flags,
                                               std::vector<CZM_TalvoPublishItem*>* chosen,
                                               CZM_TalvoPublishProgress* progress)
{
    if ((flags & kPublishBundle) != 0)
        return WriteBundle(folder, flags, 1, chosen, progress);
    // The collection title names a subfolder for the design files. The archive, if asked for, goes
    // into the folder above it.
    CZM_FilePath subfolder = ChildOf(folder, PublishFileTitle(collection_->GetTitle().str()));
    if (!subfolder.CreateFolder())
        return FailWrite(subfolder);
    if (progress != nullptr)
        progress->SetRange(0, GetItemCount());
    CZM_FilePathList written;
    for (const auto& item : items_) {
        item->SetArtist(artist_);
        if (!item->SaveDesignFile(subfolder, flags)) {
            error_ = item->GetError();
            if (error_ == CZM_PublishError::WriteFailed)
                failedPath_ = item->GetDesignFilePath();
            return false;
        }
        AddFilePathToList(written, item->GetDesignFilePath());
        if (progress != nullptr)
            progress->StepPosition(1);
    }
    if ((flags & kPublishArchive) != 0)
        return WriteArchive(folder, written);
    return true;
}

// Builds each part as a design file in the work folder, then packs the parts into one file. The
// body only asks whether kind is 0 (loose items, fixed bundle name) or not (a collection, named
// after its title); 1 and 2 behave alike here and differ in the chosen list their callers pass.
bool CZM_TalvoPublishSet::WriteBundle(const CZM_FilePath& folder, unsigned flags, int kind,
                                      std::vector<CZM_TalvoPublishItem*>* chosen,
                                      CZM_TalvoPublishProgress* progress)
{
    std::vector<CZM_TalvoPublishItem*> entries;
    // The list is copied, so moving the collection entry to the front below leaves the caller's
    // order alone.
    if (chosen != nullptr)
        entries = *chosen;
    else
        std::ranges::transform(items_, std::back_inserter(entries),
                               [](const auto& item) { return item.get(); });

    const bool test = (flags & kPublishTestOutput) != 0;
    CZM_TalvoPublishItem* separateEntry = nullptr;
    std::string bundleName;
    bool canvas = false;
    if (kind != 0) {
        if (collection_ == nullptr)
            return false;
        if (chosen != nullptr) {
            const auto found = std::ranges::find(entries, collection_);
            // The collection entry has to be the first part. Rotating moves it there and keeps the
            // order of the rest: a, b, C, d becomes C, a, b, d. If it was not chosen it is added
            // separately ahead of the others, without the IsIncluded test, and the bundle is
            // flagged as packaged.
            if (found != entries.end())
                std::rotate(entries.begin(), found, found + 1);
            else
                separateEntry = collection_;
        }
        const std::string title = PublishFileTitle(collection_->GetTitle().str());
        // The first item's cut type decides for the whole bundle. Test output is never a canvas
        // bundle. The bundle class, its extension and the extension of the parts all follow this
        // one value, so they cannot disagree.
        canvas = !test && !items_.empty() && items_.front()->GetCutType() == CZM_PublishCutType::Canvas;
        bundleName = test ? "test_" + title + ".talvo" : title + (canvas ? ".mat" : ".talvo");
    } else {
        bundleName = test ? "test_item_bundle.talvo" : "item_bundle.talvo";
    }
    std::unique_ptr<CZM_TalvoDigiBundle> bundle
        = canvas ? std::make_unique<CZM_TalvoDigiBundleCanvas>() : std::make_unique<CZM_TalvoDigiBundle>();
    if (separateEntry != nullptr)
        bundle->SetFlags(static_cast<std::uint16_t>(bundle->GetFlags() | CZM_TalvoDigiBundle::kFlagPackaged));

    const CZM_FilePath& work = GetPublishWorkFolder();
    const unsigned options = PublishPartOptions(flags);
    CZM_FilePathList parts;
    // Parts are copied into the bundle and deleted by its save; a failed run removes them here.
    const auto addPart = [&](CZM_TalvoPublishItem& item) {
        std::unique_ptr<CZM_TalvoDigiFile> file = item.BuildDesignFile(options);
        if (!file) {
            error_ = item.GetError();
            return false;
        }
        // Numbered by the parts saved so far, so excluded items leave no gaps: _exdigi_0.talvo,
        // _exdigi_1.talvo and so on.
        const CZM_FilePath part
            = ChildOf(work, "_exdigi_" + std::to_string(parts.size()) + (canvas ? ".mat" : ".talvo"));
        if (!file->Save(part.GetFsPath(), options))
            return FailWrite(part);
        AddFilePathToList(parts, part);
        bundle->AddFile(part.GetFsPath());
        return true;
    };
    if (progress != nullptr)
        progress->SetRange(0, static_cast<int>(entries.size()));
    // A failure here makes the loop stop before its first item. The separate entry is not counted
    // in the progress range, which covers entries alone.
    bool ok = separateEntry == nullptr || addPart(*separateEntry);
    for (CZM_TalvoPublishItem* item : entries) {
        if (!ok)
            break;
        if (item->IsIncluded())
            ok = addPart(*item);
        if (progress != nullptr)
            progress->StepPosition(1);
    }
    const CZM_FilePath bundlePath = ChildOf(folder, bundleName);
    if (ok && !bundle->Save(bundlePath.GetFsPath(), true))
        ok = FailWrite(bundlePath);
    // Reached after a failed part or a failed bundle save alike, so the parts listed so far are
    // removed on both paths.
    if (!ok) {
        DeleteFiles(parts);
        return false;
    }
    if ((flags & kPublishArchive) == 0)
        return true;
    CZM_FilePathList archived;
    AddFilePathToList(archived, bundlePath);
    // With an archive the bundle is only a step on the way: it is deleted once it has been zipped.
    // If zipping fails, the return comes first and the bundle stays in the folder.
    if (!WriteArchive(folder, archived))
        return false;
    CZM_FilePath zipped(bundlePath);
    (void)zipped.Delete();
    return true;
}

bool CZM_TalvoPublishSet::WriteArchive(const CZM_FilePath& folder, const CZM_FilePathList& files)
{
    CZM_FilePath archive = ChildOf(folder, ArchiveName());
    // A file that already has this name is removed first, so the new archive does not meet old
    // contents.
    if (archive.Exists())
        (void)archive.Delete();
    ZipUtility zip;
    if (!zip.ZipFileList(files, archive))
        return FailWrite(archive);
    // Set only after the archive has been written, so a failed run never stores its path here.
    uploadArchive_ = archive;
    return true;
}
