// The reading of a whole project file. The file is parsed element by element and never stands in
// memory as one tree: each object is read as soon as its element ends, and the element is then
// emptied, so a page of 100,000 objects holds no more of the file at a time than one object's
// element and an empty mark for each object read. An object's children end before it does, so
// they are read first and wait, on an explicit stack of the elements open, for their parent's
// element to end; the parent's reader then meets each one's emptied element and takes the object
// read from it. Nesting costs no recursion, however deep the file. The objects of an `objects`
// list that its parent's reader adds in order wait in the list's frame instead, and their
// elements are dropped whole: a layer of 100,000 objects keeps no mark of each in the tree. A
// page's saved selection is read the same way, an entry at a time as each ends, so a page saved
// with all its 100,000 objects selected never holds the selection's 100,000 entries as a tree.
//
// Nothing is placed in the document before the whole file has been parsed: a file damaged at its
// end leaves an open document as it was when its pages are inserted. A file of one page apart is
// read the same way, its top element standing for the `pages` of a project, and so are the
// objects and pages of one record of another file (CZM_DrelmV4RecordReader), which wait for the
// record's own reader in the record's frame.
#include "document/document.h"
#include "document/page.h"
#include "foundation/xml/xml_stream_reader.h"
#include "objects/object.h"
#include "objects/shape_supply.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_record_reader.h"
#include "projectfile/drelm_v4_xml.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using drelm_v4::Attribute;

/// Follows the parse of a project file and builds its pages.
class CZM_DrelmV4ProjectReader final : public CZM_XmlStreamHandler {
public:
    /// `label` names the file in the names of inserted pages.
    /// `pageFile` names the top element of a file of one page apart; empty for a project.
    CZM_DrelmV4ProjectReader(CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document, std::string label,
                             std::string_view pageFile = {})
        : codec_(codec)
        , document_(document)
        , label_(std::move(label))
        , pageFile_(pageFile)
        , insert_(HasMode(codec.State().loadMode, CZM_DrelmLoadMode::Insert))
    { }

    /// Follows what one record holds from now on, in place of anything followed before.
    void FollowRecord(const CZM_RecordReading& reading);
    /// The objects and pages read of the record followed last, for its reader; let go with
    /// LetGoOfRecord.
    CZM_TalvoDrelmV4::ReadObjectQueue& RecordRead() { return open_.front().read; }
    void LetGoOfRecord();
    /// Whether a record is followed now.
    bool Following() const { return !open_.empty() && open_.front().role == Role::Record; }
    CZM_TalvoDrelmV4& Codec() const { return codec_; }

    /// Reads the page of a file of one page into `page`, which stays its caller's, and hands the
    /// file's top element to `readTop` as it starts (either may be null).
    void ReadPageInto(CZM_TalvoPage* page, const std::function<void(const CZM_XmlNode&)>* readTop)
    {
        into_ = page;
        readTop_ = readTop;
    }
    /// The outcome of the load once the parse has ended (parsed: the file was read whole).
    bool Finish(bool parsed);
    /// The page of a file of one page, once the parse has ended; null unless it was read whole,
    /// and when it was read into the caller's page.
    std::unique_ptr<CZM_TalvoPage> FinishPage(bool parsed);
    /// Whether the page of a file of one page was read whole into the caller's page.
    bool FinishPageInto(bool parsed);

    CZM_XmlOpen Open(std::string_view name) override;
    bool Started(const CZM_XmlNode& element, std::string_view name) override;
    CZM_XmlClose Close(const CZM_XmlNode& element, std::string_view name) override;

private:
    /// What an open element is to the project.
    enum class Role {
        Root,  // the outer `xml` element
        File,  // `zorvek_file`
        Notes,  // `project_notes`
        Help,  // `project_help`
        Data,  // `talvo4_data`
        Pages,  // `pages`
        Page,  // `page`
        Selection,  // a page's `selection`, whose entries are read before the objects after it
        Select,  // a `select` entry of a selection, built with its attributes alone, read as it ends
        ObjectList,  // an `objects` element whose every child is an object
        Object,  // an object's element
        Inner,  // anything else built: read with the object or page it is in
        Record,  // a record whose objects or page are read as they end
        Holder,  // a child of a record whose first child is an object element
        Bare,  // built with its attributes alone, for the record's reader
    };

    struct Frame {
        Role role;
        std::unique_ptr<CZM_TalvoObject> object;  // Object: made as its element started
        std::unique_ptr<CZM_TalvoPage> page;  // Page: made for the read
        CZM_TalvoPage* target = nullptr;  // Page: the page read, `page` or the caller's
        CZM_TalvoDrelmV4::ReadObjectQueue read;  // Object, Page: the objects read inside
        // ObjectList: whether its parent's reader takes the list's objects whole, and those read.
        bool whole = false;
        std::vector<std::unique_ptr<CZM_TalvoObject>> list;
        // Record, Holder: its object or page, read from its first child of that kind, has started.
        bool taken = false;
    };

    /// The pages of one `pages` element, read, and the element's current page.
    struct PageSet {
        std::vector<std::unique_ptr<CZM_TalvoPage>> pages;
        int current = 0;
    };

    /// The role of an element that starts inside the innermost open one.
    std::optional<Role> RoleOf(std::string_view name) const;
    /// The role of an element that starts inside the record followed.
    std::optional<Role> RecordRoleOf(const Frame& record, std::string_view name) const;
    /// The innermost open object or page: where an object read now waits for its parent.
    Frame& HolderOfReadObjects();
    /// Whether an `objects` list opening now is read by its parent as one list of objects.
    bool ListReadWhole() const;
    /// Whether the innermost open object lies in a page's layers and plain groups only: the
    /// page's refresh maps it through their matrices, and nothing reads its outline before.
    bool InLayersAndGroupsOnly() const;
    bool StartObject(Frame& frame, const CZM_XmlNode& element, std::string_view name);
    CZM_XmlClose CloseObject(Frame& frame, const CZM_XmlNode& element);
    CZM_XmlClose CloseList(Frame& frame, const CZM_XmlNode& element);
    CZM_XmlClose ClosePage(Frame& frame, const CZM_XmlNode& element);
    /// Leaves the codec as no read has it: nothing open, no page's selection waiting.
    void EndRead();

    CZM_TalvoDrelmV4& codec_;
    CZM_TalvoDocument& document_;
    std::string label_;
    std::string_view pageFile_;
    const bool insert_;
    std::vector<Frame> open_;  // the elements open now, outermost first
    std::vector<PageSet> pageSets_;
    CZM_RecordReading record_;  // what the record followed holds
    CZM_TalvoPage* into_ = nullptr;  // the caller's page a file of one page is read into
    const std::function<void(const CZM_XmlNode&)>* readTop_ = nullptr;
    bool filled_ = false;  // into_ was read whole
    bool fileSeen_ = false;
    bool dataSeen_ = false;
    bool failed_ = false;  // an object or page could not be read; the codec's error says why
};

std::optional<CZM_DrelmV4ProjectReader::Role> CZM_DrelmV4ProjectReader::RoleOf(std::string_view name) const
{
    if (open_.empty())
        return Role::Root;
    const Frame& parent = open_.back();
    switch (parent.role) {
    case Role::Root:
        if (!pageFile_.empty())
            return pageSets_.empty() && name == pageFile_ ? std::optional(Role::Pages) : std::nullopt;
        return !fileSeen_ && name == "zorvek_file" ? std::optional(Role::File) : std::nullopt;
    case Role::File:
        // Only what comes before the data counts, and an insert keeps the open project's notes.
        if (dataSeen_)
            return std::nullopt;
        if (name == "talvo4_data")
            return Role::Data;
        if (name == "project_notes" && !insert_)
            return Role::Notes;
        if (name == "project_help" && !insert_)
            return Role::Help;
        return std::nullopt;
    case Role::Data:
        return name == "pages" ? std::optional(Role::Pages) : std::nullopt;
    case Role::Pages:
        // A file of one page reads its first page alone.
        if (!pageFile_.empty() && !pageSets_.back().pages.empty())
            return std::nullopt;
        return name == "page" ? std::optional(Role::Page) : std::nullopt;
    case Role::Page:
        if (name == "objects")
            return Role::ObjectList;
        if (name == "selection")
            return Role::Selection;
        return name == "tiles" ? std::optional(Role::Inner) : std::nullopt;
    case Role::ObjectList:
        return Role::Object;
    case Role::Object: {
        // The kinds whose readers take objects from their children, as those readers do.
        const CZM_ObjectKind kind = parent.object->GetKind();
        const bool container = kind == CZM_ObjectKind::Group || kind == CZM_ObjectKind::LayerFolder;
        if ((container || kind == CZM_ObjectKind::GroupPath) && name == "objects")
            return Role::ObjectList;
        if (container && (name == "shape" || name == "group"))
            return Role::Object;
        return Role::Inner;
    }
    case Role::Record:
        return RecordRoleOf(parent, name);
    case Role::Holder:
        return parent.taken ? std::nullopt : std::optional(Role::Object);
    case Role::Selection:
        // The entries alone count; an element of another kind holds none that is read.
        return name == "select" ? std::optional(Role::Select) : std::nullopt;
    case Role::Bare:  // built bare: nothing it holds is asked for
    case Role::Select:
        return std::nullopt;
    case Role::Notes:
    case Role::Help:
    case Role::Inner:
        return Role::Inner;
    }
    return std::nullopt;
}

std::optional<CZM_DrelmV4ProjectReader::Role>
CZM_DrelmV4ProjectReader::RecordRoleOf(const Frame& record, std::string_view name) const
{
    // As the records' readers take them: the first object or page alone.
    switch (record_.contents) {
    case CZM_RecordContents::Bare:
        return Role::Bare;
    case CZM_RecordContents::Object:
        return record.taken ? std::nullopt : std::optional(Role::Object);
    case CZM_RecordContents::ObjectIn:
        return record.taken || name != record_.holder ? std::nullopt : std::optional(Role::Holder);
    case CZM_RecordContents::Page:
        return record.taken || name != "page" ? std::nullopt : std::optional(Role::Page);
    case CZM_RecordContents::Whole:
        break;
    }
    return Role::Inner;
}

CZM_DrelmV4ProjectReader::Frame& CZM_DrelmV4ProjectReader::HolderOfReadObjects()
{
    for (auto frame = open_.rbegin(); frame != open_.rend(); ++frame) {
        if (frame->role == Role::Object || frame->role == Role::Page)
            return *frame;
    }
    return open_.front();  // the record followed: objects are read inside pages or records
}

bool CZM_DrelmV4ProjectReader::ListReadWhole() const
{
    // The page's and the containers' lists; a group on a path reads each member of its own.
    const Frame& parent = open_.back();
    if (parent.role == Role::Page)
        return true;
    const CZM_ObjectKind kind = parent.object->GetKind();
    return parent.role == Role::Object
        && (kind == CZM_ObjectKind::Group || kind == CZM_ObjectKind::LayerFolder);
}

bool CZM_DrelmV4ProjectReader::InLayersAndGroupsOnly() const
{
    // The other containers (a group on a path, a text) place their members as they end, and what
    // is kept inside other elements is read by their own readers: only layers and plain groups
    // leave every outline they hold to the page's refresh. An object of a record outside a page
    // has no page to refresh it.
    for (std::size_t i = open_.size() - 1; i-- > 0;) {
        const Frame& frame = open_[i];
        if (frame.role == Role::Page)
            return true;
        if (frame.role == Role::Object) {
            const CZM_ObjectKind kind = frame.object->GetKind();
            if (kind != CZM_ObjectKind::Group && kind != CZM_ObjectKind::LayerFolder)
                return false;
        } else if ((frame.role == Role::ObjectList && !frame.whole) || frame.role == Role::Inner
                   || frame.role == Role::Record || frame.role == Role::Holder) {
            return false;
        }
    }
    return true;
}

CZM_XmlOpen CZM_DrelmV4ProjectReader::Open(std::string_view name)
{
    const std::optional<Role> role = RoleOf(name);
    if (!role)
        return CZM_XmlOpen::Skip;
    if (*role == Role::Object && codec_.depth_ >= kMaxObjectNesting) {
        codec_.SetError(CZM_DrelmError::TooDeep);
        failed_ = true;
        return CZM_XmlOpen::Stop;
    }
    const bool whole = *role == Role::ObjectList && ListReadWhole();
    if (!open_.empty() && (open_.back().role == Role::Record || open_.back().role == Role::Holder))
        open_.back().taken = true;
    open_.push_back(Frame {.role = *role, .whole = whole});
    return *role == Role::Bare || *role == Role::Select ? CZM_XmlOpen::Bare : CZM_XmlOpen::Build;
}

bool CZM_DrelmV4ProjectReader::Started(const CZM_XmlNode& element, std::string_view name)
{
    Frame& frame = open_.back();
    CZM_TalvoDrelmState& state = codec_.State();
    switch (frame.role) {
    case Role::File:
        fileSeen_ = true;
        state.versionMajor
            = Attribute(element, "version_major") ? Attribute(element, "version_major")->GetInt(0) : 0;
        state.versionMinor
            = Attribute(element, "version_minor") ? Attribute(element, "version_minor")->GetInt(0) : 0;
        return true;
    case Role::Data:
        dataSeen_ = true;
        codec_.SetVariant(1);
        codec_.ReadDataSettings(document_, element);
        return true;
    case Role::Pages:
        if (readTop_ != nullptr && *readTop_)
            (*readTop_)(element);
        pageSets_.push_back(
            PageSet {{}, Attribute(element, "current") ? Attribute(element, "current")->GetInt(0) : 0});
        return true;
    case Role::Page: {
        // A page a record holds is no new page of the document: it is one given back.
        const int names = document_.GetPageNameNumber();
        if (into_ == nullptr || open_.front().role == Role::Record)
            frame.page = document_.CreatePage();
        frame.target = frame.page ? frame.page.get() : into_;
        if (open_.front().role == Role::Record)
            document_.SetPageNameNumber(names);
        // Decorations wait for the page's geometry, as every object of the page is read.
        codec_.readingPage_ = true;
        return true;
    }
    case Role::Object:
        return StartObject(frame, element, name);
    default:
        return true;
    }
}

bool CZM_DrelmV4ProjectReader::StartObject(Frame& frame, const CZM_XmlNode& element, std::string_view name)
{
    // Made as its element starts, so that objects take their fresh ids parents first.
    frame.object = codec_.NewObjectForElement(name, element);
    ++codec_.depth_;
    return true;
}

CZM_XmlClose CZM_DrelmV4ProjectReader::CloseObject(Frame& frame, const CZM_XmlNode& element)
{
    --codec_.depth_;
    codec_.readObjects_ = &frame.read;
    codec_.outlineMappedByPage_ = frame.object->GetKind() == CZM_ObjectKind::Shape && InLayersAndGroupsOnly();
    std::unique_ptr<CZM_TalvoObject> object = codec_.ReadNewObject(std::move(frame.object), element);
    codec_.outlineMappedByPage_ = false;
    codec_.readObjects_ = nullptr;
    if (!object && codec_.Error() != CZM_DrelmError::None) {
        failed_ = true;
        return CZM_XmlClose::Stop;
    }
    open_.pop_back();
    if (Frame& list = open_.back(); list.role == Role::ObjectList && list.whole) {
        // The list's reader skips an element that gives no object, as the element is gone.
        if (object)
            list.list.push_back(std::move(object));
        return CZM_XmlClose::Drop;
    }
    HolderOfReadObjects().read.push_back({element, std::move(object), {}, nullptr});
    return CZM_XmlClose::Empty;
}

CZM_XmlClose CZM_DrelmV4ProjectReader::CloseList(Frame& frame, const CZM_XmlNode& element)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> list = std::move(frame.list);
    open_.pop_back();
    HolderOfReadObjects().read.push_back({element, nullptr, std::move(list), nullptr});
    return CZM_XmlClose::Empty;
}

CZM_XmlClose CZM_DrelmV4ProjectReader::ClosePage(Frame& frame, const CZM_XmlNode& element)
{
    codec_.readObjects_ = &frame.read;
    const bool read = codec_.ReadPage(*frame.target, element);
    codec_.readObjects_ = nullptr;
    if (!read) {
        failed_ = true;
        return CZM_XmlClose::Stop;
    }
    std::unique_ptr<CZM_TalvoPage> page = std::move(frame.page);
    open_.pop_back();
    if (!page) {
        filled_ = true;
        pageSets_.back().pages.push_back(nullptr);  // the file's one page is read
        return CZM_XmlClose::Drop;
    }
    if (open_.front().role == Role::Record) {
        open_.front().read.push_back({element, nullptr, {}, std::move(page)});
        return CZM_XmlClose::Empty;
    }
    pageSets_.back().pages.push_back(std::move(page));
    return CZM_XmlClose::Drop;
}

CZM_XmlClose CZM_DrelmV4ProjectReader::Close(const CZM_XmlNode& element, std::string_view)
{
    Frame& frame = open_.back();
    const Role role = frame.role;
    if (role == Role::Object)
        return CloseObject(frame, element);
    if (role == Role::Page)
        return ClosePage(frame, element);
    if (role == Role::ObjectList && frame.whole)
        return CloseList(frame, element);
    open_.pop_back();
    switch (role) {
    case Role::Notes: {
        CZM_TalvoProjectInfo& info = document_.GetProjectInfo();
        (void)codec_.ReadProjectNotes(info, element);
        codec_.State().projectId = static_cast<std::int32_t>(info.id);
        return CZM_XmlClose::Drop;
    }
    case Role::Help:
        (void)codec_.ReadProjectHelp(document_.GetProjectInfo(), element);
        return CZM_XmlClose::Drop;
    case Role::Select:
        codec_.ReadSelectionEntry(element);
        return CZM_XmlClose::Drop;
    case Role::Selection:  // its entries were read and dropped as they ended
    case Role::Data:
    case Role::Pages:
        return CZM_XmlClose::Drop;
    default:
        return CZM_XmlClose::Keep;
    }
}

void CZM_DrelmV4ProjectReader::EndRead()
{
    codec_.readingPage_ = false;
    codec_.decorationsWaiting_ = false;
    codec_.depth_ = 0;
    // A read that stopped inside a page leaves the records of that page's selection, some
    // naming objects freed with the frames: the next page read would take them as its own.
    (void)codec_.State().TakeSelectedObjects();
}

bool CZM_DrelmV4ProjectReader::Finish(bool parsed)
{
    EndRead();
    if (!failed_ && !parsed) {
        codec_.SetError(CZM_DrelmError::Parse);
    } else if (!failed_ && !dataSeen_) {
        codec_.SetError(CZM_DrelmError::NoData);
        return false;
    }
    if (!dataSeen_)
        return false;
    if (insert_)
        document_.SetSourceLabel(label_);
    if (parsed) {
        for (PageSet& set : pageSets_)
            codec_.PlacePages(document_, std::move(set.pages), set.current);
    }
    codec_.FinishData(document_);
    return parsed;
}

bool CZM_DrelmV4ProjectReader::FinishPageInto(bool parsed)
{
    (void)FinishPage(parsed);
    return !failed_ && parsed && filled_;
}

std::unique_ptr<CZM_TalvoPage> CZM_DrelmV4ProjectReader::FinishPage(bool parsed)
{
    EndRead();
    if (failed_ || !parsed || pageSets_.empty() || pageSets_.front().pages.empty())
        return nullptr;
    return std::move(pageSets_.front().pages.front());
}

void CZM_DrelmV4ProjectReader::FollowRecord(const CZM_RecordReading& reading)
{
    LetGoOfRecord();
    record_ = reading;
    codec_.readingPropertiesOnly_ = reading.propertiesOnly;
    open_.push_back(Frame {.role = Role::Record});
}

void CZM_DrelmV4ProjectReader::LetGoOfRecord()
{
    open_.clear();
    codec_.readingPropertiesOnly_ = false;
    EndRead();
}

CZM_DrelmV4RecordReader::CZM_DrelmV4RecordReader(CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document)
    : reader_(std::make_unique<CZM_DrelmV4ProjectReader>(codec, document, std::string()))
{ }

CZM_DrelmV4RecordReader::~CZM_DrelmV4RecordReader() = default;

CZM_XmlStreamHandler* CZM_DrelmV4RecordReader::Follow(const CZM_RecordReading& reading)
{
    if (reading.contents == CZM_RecordContents::Whole) {
        reader_->LetGoOfRecord();
        return nullptr;
    }
    reader_->FollowRecord(reading);
    return reader_.get();
}

bool CZM_DrelmV4RecordReader::ReadRecord(const std::function<bool()>& read)
{
    CZM_TalvoDrelmV4::ReadObjectQueue none;
    CZM_TalvoDrelmV4& codec = reader_->Codec();
    codec.readObjects_ = reader_->Following() ? &reader_->RecordRead() : &none;
    const bool answer = read();
    codec.readObjects_ = nullptr;
    reader_->LetGoOfRecord();
    return answer;
}

std::unique_ptr<CZM_TalvoPage> CZM_TalvoDrelmV4::ReadNewPage(CZM_TalvoDocument& document,
                                                             const CZM_XmlNode& element)
{
    if (ReadObjectEntry* read = TakeReadEntry(element))
        return std::move(read->page);
    // Reading a page must not use up the document's page names.
    const int names = document.GetPageNameNumber();
    std::unique_ptr<CZM_TalvoPage> page = document.CreatePage();
    document.SetPageNameNumber(names);
    return ReadPage(*page, element) ? std::move(page) : nullptr;
}

std::unique_ptr<CZM_TalvoPage>
CZM_TalvoDrelmV4::ReadPageFile(const std::filesystem::path& path, std::string_view top,
                               CZM_TalvoDocument& document,
                               const std::function<void(const CZM_XmlNode&)>& readTop)
{
    CZM_DrelmV4ProjectReader reader(*this, document, {}, top);
    reader.ReadPageInto(nullptr, &readTop);
    CZM_ShapeSupply supply;
    shapes_ = &supply;
    const bool parsed = CZM_XmlStreamReader::Read(path, reader);
    shapes_ = nullptr;
    return reader.FinishPage(parsed);
}

bool CZM_TalvoDrelmV4::ReadPageFileInto(const std::filesystem::path& path, std::string_view top,
                                        CZM_TalvoDocument& document, CZM_TalvoPage& page)
{
    CZM_DrelmV4ProjectReader reader(*this, document, {}, top);
    reader.ReadPageInto(&page, nullptr);
    CZM_ShapeSupply supply;
    shapes_ = &supply;
    const bool parsed = CZM_XmlStreamReader::Read(path, reader);
    shapes_ = nullptr;
    return reader.FinishPageInto(parsed);
}

void CZM_TalvoDrelmV4::ReadObjectQueue::push_back(ReadObjectEntry entry)
{
    entries_.push_back(std::move(entry));
}

bool CZM_TalvoDrelmV4::ReadProject(const std::filesystem::path& path, CZM_TalvoDocument& document)
{
    CZM_DrelmV4ProjectReader reader(*this, document, " (" + path.stem().string() + ")");
    // A page of many shapes takes them made ahead: their fresh memory is faulted in, and the
    // heap grown, on the supply's thread while this one parses.
    CZM_ShapeSupply supply;
    shapes_ = &supply;
    const bool parsed = CZM_XmlStreamReader::Read(path, reader);
    shapes_ = nullptr;
    return reader.Finish(parsed);
}
