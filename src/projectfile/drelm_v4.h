// CZM_TalvoDrelmV4: the codec of the current (version 4) project format, a UTF-8 XML text: the
// root `xml` element holds `zorvek_file`, which holds the project notes, the preview picture, the
// help and the `talvo4_data` element with the mat settings and the pages. Each page holds its
// tiles, its selection and its object tree, one element per object.
//
// Outlines: every outline is one `path_list` element with one `path` element per path, the nodes
// of a path packed into one point text. The stored coordinates carry offsets derived from seeds
// drawn afresh on every write and stored beside them; the reader removes them again.
//
// Saving is all or nothing: the file is assembled in memory and written aside and renamed only
// when every object could be stored.
#pragma once

#include "foundation/xml/xml_node.h"
#include "geometry/paths/path_node_run.h"
#include "projectfile/drelm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

class CZM_DrawContext;
class CZM_ShapeSupply;
class CZM_TalvoDocument;
class CZM_TalvoFont;
class CZM_TalvoGradient;
class CZM_TalvoObject;
class CZM_TalvoObjectGlyph;
class CZM_TalvoObjectGroupPath;
class CZM_TalvoObjectGroupText;
class CZM_TalvoObjectHiliteBox;
class CZM_TalvoPage;
class CZM_TalvoPath;
class CZM_TalvoPatternFill;
struct CZM_TalvoLatticeSettings;
struct CZM_TalvoLineFillSettings;
struct CZM_TalvoRhinestoneSettings;
struct CZM_TalvoPierceSettings;
struct CZM_StyleAnswers;
class CZM_TalvoPathList;
class CZM_TalvoSelection;
class CZM_XmlWriter;
class CZM_TalvoObjectImage;
struct CZM_Matrix;
struct CZM_TalvoProjectInfo;
class CZM_TalvoTilingData;
enum class CZM_DisplayUnits : int;
enum class CZM_MatOrientation : int;

/// The em box that travels with an object's outline (1 x 1 for a new object).
struct ZM_EmSize {
    double width = 1.0;
    double height = 1.0;
};

/// Save flags.
enum class CZM_DrelmSaveFlags : std::uint32_t {
    None = 0,
    ThumbnailPreview = 1,  // the preview shows the first page instead of the empty mat
    NoNotes = 2,  // neither the project notes nor the help
    NoPreview = 4,
};

/// Load flags.
enum class CZM_DrelmLoadFlags : std::uint32_t {
    None = 0,
    Insert = 1,  // into the open document
    KeepPagesApart = 2,  // with Insert: every page of the file becomes a page of its own
    ReplaceLoneEmptyPage = 8,  // with Insert: a file page may take the place of a lone empty page
};

/// Draws a page into a 240 x 240 surface for the preview; installed by the rendering layer.
using CZM_PageThumbnailRenderer = std::function<bool(CZM_TalvoDocument&, int pageIndex, CZM_DrawContext&)>;
/// The company and model of the current cutter, when one is chosen; installed by the cutting layer.
using CZM_CutterNamesSource = std::function<bool(std::string& company, std::string& model)>;

class CZM_TalvoDrelmV4 : public CZM_TalvoDrelm {
public:
    static constexpr std::int32_t kVersionMajor = 4;
    static constexpr std::int32_t kVersionMinor = 57;
    static constexpr int kPreviewSize = 240;

    static void SetPageThumbnailRenderer(CZM_PageThumbnailRenderer renderer);
    static void SetCutterNamesSource(CZM_CutterNamesSource source);

    /// A negative variant means the default, 1.
    explicit CZM_TalvoDrelmV4(std::int32_t variant = -1);

    /// Starts the draws that vary from save to save (the offsets of the point texts and the mat
    /// codes) from `seed`, so that two saves of one document write the same bytes.
    void SeedDraws(std::uint32_t seed) { seeds_.emplace(seed); }

    /// Writes the whole project aside and renames it over the path. False with code 6 when it
    /// cannot be written, code 8 when an object cannot be stored and code 11 when objects nest
    /// deeper than a page may hold; the old file is untouched.
    [[nodiscard]] bool Save(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t saveFlags) override;
    /// Reads a project, or with the insert flag adds its pages to the open document. False with
    /// code 1 for a file that is not XML, 2 without a data element and 8 for an object kind this
    /// program cannot build; a damaged point text loads and is noted in the state.
    [[nodiscard]] bool Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t loadFlags) override;

    // ---- Document level
    /// The word the files hold for display units ("in", "mm", "cm"), and the units of such a
    /// word; none for a word no file holds.
    static std::string_view UnitsWord(CZM_DisplayUnits units);
    static std::optional<CZM_DisplayUnits> UnitsOfWord(std::string_view word);
    /// The same for the mat's orientation ("horizontal", "vertical").
    static std::string_view OrientationWord(CZM_MatOrientation orientation);
    static std::optional<CZM_MatOrientation> OrientationOfWord(std::string_view word);
    void WriteProjectNotes(const CZM_TalvoProjectInfo& info, CZM_XmlWriter& writer);
    bool ReadProjectNotes(CZM_TalvoProjectInfo& info, const CZM_XmlNode& element);
    /// Nothing for a project without help.
    void WriteProjectHelp(const CZM_TalvoProjectInfo& info, CZM_XmlWriter& writer);
    bool ReadProjectHelp(CZM_TalvoProjectInfo& info, const CZM_XmlNode& element);
    void WriteData(CZM_TalvoDocument& document, CZM_XmlWriter& writer);
    /// The mat settings of a `talvo4_data` element, read before its pages; a new document is
    /// reset first.
    void ReadDataSettings(CZM_TalvoDocument& document, const CZM_XmlNode& element);
    /// What follows the pages: a document without pages gets an empty one, and the counters of
    /// new page and object ids pass every id read.
    void FinishData(CZM_TalvoDocument& document);

    // ---- Pages
    void WritePages(CZM_TalvoDocument& document, CZM_XmlWriter& writer);
    /// Places the pages of one `pages` element, all read, in the document (or, inserting, their
    /// objects on its current page) and makes the element's current page the document's.
    void PlacePages(CZM_TalvoDocument& document, std::vector<std::unique_ptr<CZM_TalvoPage>> pages,
                    int current);
    /// One `page` element; also the entry of the undo and autosave writers.
    void WritePage(CZM_TalvoPage& page, CZM_XmlWriter& writer);
    /// The element in three parts, for a writer that keeps the objects' parts from one write to
    /// the next: everything before the objects, each object with WriteObject, and the end.
    void WritePageStart(CZM_TalvoPage& page, CZM_XmlWriter& writer);
    void WritePageEnd(CZM_XmlWriter& writer);
    bool ReadPage(CZM_TalvoPage& page, const CZM_XmlNode& element);
    /// A new page of the document read from its element, without using up the document's page
    /// names; null when it cannot be read. An element a record reader has read already, as it
    /// ended, gives the page built then.
    std::unique_ptr<CZM_TalvoPage> ReadNewPage(CZM_TalvoDocument& document, const CZM_XmlNode& element);
    /// The first `page` element inside the first `top` element of a file that holds one page
    /// apart (a recovery page file), parsed element by element as a project is, so that the
    /// file never stands in memory as one tree. Null when the file is damaged or holds no page
    /// that reads.
    /// `readTop`, when given, is handed the top element as it starts.
    std::unique_ptr<CZM_TalvoPage> ReadPageFile(const std::filesystem::path& path, std::string_view top,
                                                CZM_TalvoDocument& document,
                                                const std::function<void(const CZM_XmlNode&)>& readTop = {});
    /// The same read into `page`, which stays its caller's, as ReadPage reads an element into it.
    /// False when the file is damaged or holds no page that reads; the page may then hold part
    /// of what it read.
    [[nodiscard]] bool ReadPageFileInto(const std::filesystem::path& path, std::string_view top,
                                        CZM_TalvoDocument& document, CZM_TalvoPage& page);
    void WriteSelection(const CZM_TalvoSelection& selection, CZM_XmlWriter& writer);
    /// A page's `selection` element built whole, each of its `select` entries as
    /// ReadSelectionEntry reads it.
    bool ReadSelection(CZM_TalvoPage& page, const CZM_XmlNode& element);
    /// One `select` entry: its id joins the page's selection records, for the object of that id
    /// read after it. The project reader hands over each entry as it ends.
    void ReadSelectionEntry(const CZM_XmlNode& entry);
    void WriteTiles(CZM_TalvoPage& page, CZM_XmlWriter& writer);
    bool ReadTiles(CZM_TalvoPage& page, const CZM_XmlNode& element);
    bool ReadTile(CZM_TalvoTilingData& tiling, const CZM_XmlNode& element);

    // ---- Objects
    /// The element of the object's kind. A kind this codec cannot store, or an object deeper
    /// than kMaxObjectNesting levels, writes nothing and marks the write as failed (WriteFailed).
    void WriteObject(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    /// A group, a folder or a plain container with its children.
    void WriteContainer(const CZM_TalvoObject& container, CZM_XmlWriter& writer);
    void WriteXmlShape(const CZM_TalvoObject& shape, CZM_XmlWriter& writer);
    /// The attributes every object's element starts with; the style answers given, or the
    /// object's own.
    void WriteObjectAttributes(const CZM_TalvoObject& object, CZM_XmlWriter& writer,
                               const CZM_StyleAnswers* answers = nullptr);
    void WriteLayerAttributes(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    /// Stateless: the write of a recovery page calls it on its own thread.
    static void WriteTransform(const CZM_Matrix& matrix, CZM_XmlWriter& writer);
    bool WriteFailed() const { return writeFailed_; }
    /// Takes what went wrong in `part`, a codec that wrote a range of the same file's objects on
    /// another thread, and the pictures its text names: the file then fails as if this codec had
    /// written them.
    void TakeWriteOutcome(CZM_TalvoDrelmV4& part);

    /// WriteObject's element of a group, a folder, a plain container or a text in pieces, for a
    /// writer that makes a large one over time: WriteContainerStart writes all before its
    /// children (the container lying `depth` levels below the page's root, 0 for a top-level
    /// object), each child is written after SetWriteDepth(depth + 1) with WriteObject or in
    /// pieces itself, and WriteContainerEnd writes the rest. The pieces together are
    /// WriteObject's bytes. False, with nothing written, for compound paths, whose children are
    /// no objects of their own; an object nested too deep is refused as WriteObject refuses it.
    /// `answers`, when given, are the container's style answers, gathered beforehand (a text
    /// answers for itself). WritesChildrenAsObjects: the containers whose children are written
    /// as objects that hold a flag and a transform of their own each, as WriteObject writes them
    /// on a page; a text's glyphs are written with their cells inside them.
    static bool WritesChildrenAsObjects(const CZM_TalvoObject& object);
    static bool WritesInPieces(const CZM_TalvoObject& object);
    bool WriteContainerStart(const CZM_TalvoObject& object, int depth, CZM_XmlWriter& writer,
                             const CZM_StyleAnswers* answers = nullptr);
    void WriteContainerEnd(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    void SetWriteDepth(int depth) { writeDepth_ = depth; }

    /// Reads every child element of an `objects` element into a new child of the parent. False
    /// (code 8) when one names an object kind this program cannot build, or (code 11) when
    /// objects nest deeper than kMaxObjectNesting levels.
    bool ReadObjectList(CZM_TalvoObject& parent, const CZM_XmlNode& element);
    /// A new object of the class the element name chooses, read; null when it cannot be built.
    /// An element the project reader has read already, as it ended, gives the object built then.
    std::unique_ptr<CZM_TalvoObject> CreateObjectForElement(std::string_view name,
                                                            const CZM_XmlNode& element);
    /// A new, unread object of the class the element name (and its attributes) choose.
    std::unique_ptr<CZM_TalvoObject> NewObjectForElement(std::string_view name, const CZM_XmlNode& element);
    /// Reads a new object from its element and links it to the page's selection; null when it
    /// cannot be built.
    std::unique_ptr<CZM_TalvoObject> ReadNewObject(std::unique_ptr<CZM_TalvoObject> object,
                                                   const CZM_XmlNode& element);
    bool ReadObject(CZM_TalvoObject& object, const CZM_XmlNode& element);
    bool ReadObjectGroup(CZM_TalvoObject& object, const CZM_XmlNode& element);
    bool ReadGroup(CZM_TalvoObject& group, const CZM_XmlNode& element);
    bool ReadShape(CZM_TalvoObject& shape, const CZM_XmlNode& element);
    bool ReadGroupFolder(CZM_TalvoObject& folder, const CZM_XmlNode& element);
    /// A score reads as a score, with the dash its element names, if any: the writer marks a
    /// score by its cut type alone, and a cut drawn dashed by its dash alone.
    bool ReadObjectAttributes(CZM_TalvoObject& object, const CZM_XmlNode& element);
    /// Gives `copy`, a new object, the weld, cut type and tool that ReadObjectAttributes gives it
    /// from what WriteObjectAttributes writes of `source`: of the
    /// values a copy of no fill, stroke, style or shadow carries over, all but the clip type,
    /// which the element does not hold.
    static void CopyWrittenCutSettings(const CZM_TalvoObject& source, CZM_TalvoObject& copy);
    /// Gives `copy`, a new object, the stroke that ReadObjectAttributes gives it from what
    /// WriteObjectAttributes writes of `source`, as far as a copy of the stroke carries it over: its
    /// kind, colour, alpha, width, miter, pen frame, caps, joins and dash style (the pen colour is
    /// not written).
    static void CopyWrittenStroke(const CZM_TalvoObject& source, CZM_TalvoObject& copy);
    bool ReadLayerAttributes(CZM_TalvoObject& object, const CZM_XmlNode& element);
    /// Whether a text attribute reads back as the text written: printable ASCII, which the
    /// writer escapes and the parser takes back whole.
    static bool ReadsBackWhole(std::string_view text);
    /// Whether ReadLayerAttributes gives back the names WriteLayerAttributes writes of `source`
    /// as they are (ReadsBackWhole).
    static bool WritesNamesWhole(const CZM_TalvoObject& source);
    /// Gives `copy`, a new object, what ReadLayerAttributes gives it from what
    /// WriteLayerAttributes writes of `source`, whose names it writes whole: its names,
    /// layer colour, visibility, lock and expansion.
    static void CopyWrittenLayerAttributes(const CZM_TalvoObject& source, CZM_TalvoObject& copy);
    bool ReadTransform(CZM_TalvoObject& object, const CZM_XmlNode& element);
    /// The `transform` attributes into a matrix; nine -1 read as the identity.
    static bool ReadMatrix(CZM_Matrix& matrix, const CZM_XmlNode& element);

    // ---- Texts and glyphs (drelm_v4_text.cpp)
    /// A text and one `glyph` element per character (a text on a path also writes the glyphs
    /// still waiting for their path).
    void WriteGroupText(const CZM_TalvoObjectGroupText& text, CZM_XmlWriter& writer);
    /// WriteGroupText's bytes before the glyphs (with the text's style answers when gathered
    /// beforehand), and after them.
    void WriteTextStart(const CZM_TalvoObjectGroupText& text, CZM_XmlWriter& writer,
                        const CZM_StyleAnswers* answers = nullptr);
    void WriteTextEnd(const CZM_TalvoObjectGroupText& text, CZM_XmlWriter& writer);
    /// False (dropped) for a text other than on a path that yields no glyph, unless the load
    /// mode keeps empty texts.
    bool ReadGroupText(CZM_TalvoObjectGroupText& text, const CZM_XmlNode& element);
    void WriteGlyph(const CZM_TalvoObjectGlyph& glyph, CZM_XmlWriter& writer);
    bool ReadGlyph(CZM_TalvoObjectGlyph& glyph, const CZM_XmlNode& element);
    /// `transform_glypho` into the glyph's original transform; absent cells stay.
    bool ReadGlyphTransform(CZM_TalvoObjectGlyph& glyph, const CZM_XmlNode& element);
    /// `transform_pathr` into the glyph's turn about its baseline; absent cells stay.
    bool ReadGlyphPathTransform(CZM_TalvoObjectGlyph& glyph, const CZM_XmlNode& element);
    bool ReadHiliteBox(CZM_TalvoObjectHiliteBox& box, const CZM_XmlNode& element);
    void WriteFont(const CZM_TalvoFont& font, CZM_XmlWriter& writer);
    /// The font by name from the program's font manager (falling back to Arial, Helvetica or
    /// the second font); without a manager only the style flags are read.
    bool ReadFont(CZM_TalvoFont& font, const CZM_XmlNode& element);
    /// A text on a path with its path object.
    void WriteGroupPath(const CZM_TalvoObjectGroupPath& group, CZM_XmlWriter& writer);
    bool ReadGroupPath(CZM_TalvoObjectGroupPath& group, const CZM_XmlNode& element);

    // ---- Fills (drelm_v4_fills.cpp)
    /// The `gradient_fill` element with its `stop` children; nothing when the object has no
    /// gradient fill.
    void WriteGradientFill(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    /// Fills a new gradient: type, points, matrix and stops (the stops are always replaced, so an
    /// element without stops gives a gradient without stops). Damaged numbers keep the gradient's
    /// values. Always true.
    bool ReadGradientFill(CZM_TalvoGradient& gradient, const CZM_XmlNode& element);
    /// Reads the element into a new gradient and gives the object a copy of it.
    void ReadFillGradientInto(CZM_TalvoObject& object, const CZM_XmlNode& element);
    /// The `pattern_fill` element; nothing when the object has no pattern fill of its own. A
    /// project save embeds the stored picture, the undo and autosave page files name its files.
    void WritePatternFill(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    /// Fills a new description: the picture from the embedded data, else the stored file, else
    /// the source file (a description without a picture when none holds it), then the placement.
    /// Always true.
    bool ReadPatternFill(CZM_TalvoPatternFill& fill, const CZM_XmlNode& element);
    /// The older layout, with raw pixels in `img_data`.
    bool ReadPatternFillRaw(CZM_TalvoPatternFill& fill, const CZM_XmlNode& element);
    /// Reads the element into a new description and gives the object a copy of it.
    void ReadPatternFillInto(CZM_TalvoObject& object, const CZM_XmlNode& element);
    /// The `rhinestone` element: the template's settings with its stone by name; nothing without
    /// them. Reading finds the stone in set 0, or takes the set's first stone.
    void WriteRhinestone(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    bool ReadRhinestone(CZM_TalvoRhinestoneSettings& settings, const CZM_XmlNode& element);
    /// The `lattice` element: the mesh's settings; nothing without them.
    void WriteLattice(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    bool ReadLattice(CZM_TalvoLatticeSettings& settings, const CZM_XmlNode& element);
    /// The `linefill` and `pierce` elements: the decorations' settings, nothing without them.
    void WriteLineFill(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    bool ReadLineFill(CZM_TalvoLineFillSettings& settings, const CZM_XmlNode& element);
    void WritePierce(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    bool ReadPierce(CZM_TalvoPierceSettings& settings, const CZM_XmlNode& element);
    /// Every decoration and fill element the object has, in the order of the format.
    void WriteFillsAndDecorations(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    /// Reads a decoration or fill child into the object (decorations unbuilt); false for any
    /// other element name.
    bool ReadFillOrDecoration(CZM_TalvoObject& object, const CZM_XmlNode& element, std::string_view name);
    /// Builds the decorations read into the object, once its outline is placed. While a page is
    /// read nothing is built here: its objects only reach their places when the page's geometry
    /// is refreshed at its end, so the page builds them all then.
    void BuildReadDecorations(CZM_TalvoObject& object);
    /// Builds them at once, where the object's outline stands now.
    void BuildDecorationsNow(CZM_TalvoObject& object);
    /// BuildReadDecorations on every object of the tree below (and with) `top`.
    void BuildReadDecorationsBelow(CZM_TalvoObject& top);

    // ---- Images (drelm_v4_image.cpp)
    /// The `image` element: a project save embeds the stored picture, the undo and autosave
    /// page files name its stored files.
    void WriteImage(const CZM_TalvoObjectImage& image, CZM_XmlWriter& writer);
    /// Rebuilds the picture from the embedded data, else the stored file, else the source file,
    /// else a 1 x 1 placeholder. False (code BadPicture) when embedded data is no picture and
    /// nothing else holds it.
    bool ReadImage(CZM_TalvoObjectImage& image, const CZM_XmlNode& element);
    /// The older layout, with raw pixels in `img_data` and the outline in `outlines`.
    bool ReadImageRaw(CZM_TalvoObjectImage& image, const CZM_XmlNode& element);

    /// Writes the `path_list` element of an outline, its original points in point texts.
    void WritePathList(const CZM_TalvoPathList& paths, const ZM_EmSize& em, CZM_XmlWriter& writer);
    /// Reads the em size and every `path` child into the list. Damage ends only the path it is
    /// in (noted in the state), and a path left unfinished is kept; always true.
    bool ReadPathList(CZM_TalvoPathList& paths, ZM_EmSize& em, const CZM_XmlNode& element);
    /// Reads one `path` element; the new path, or null when it holds no point text or a
    /// malformed one.
    CZM_TalvoPath* ReadPath(CZM_TalvoPathList& paths, const CZM_XmlNode& element, std::uint32_t listSeed);
    /// Builds the nodes of one point text into the list; the path the last "M" started, or null.
    CZM_TalvoPath* ParsePathPoints(CZM_TalvoPathList& paths, std::string_view text, std::uint32_t listSeed,
                                   std::uint32_t pathSeed, std::uint32_t pathNumber);

    /// The point text of a path's nodes, with the offsets of the seeds added.
    static std::string FormatPointText(const CZM_TalvoPath& path, std::uint32_t listSeed,
                                       std::uint32_t pathSeed, std::uint32_t pathNumber);
    /// The same text handed to `take` in pieces of some tens of kilobytes, so that a path of
    /// millions of nodes is never held whole.
    static void FormatPointText(const CZM_TalvoPath& path, std::uint32_t listSeed, std::uint32_t pathSeed,
                                std::uint32_t pathNumber, const std::function<void(std::string_view)>& take);

private:
    friend class CZM_DrelmV4ProjectReader;
    friend class CZM_DrelmV4RecordReader;

    /// An object the project reader has read from an element now left empty in the file's tree,
    /// or the objects of a whole `objects` list, whose own elements are gone; or a page a record
    /// reader has read from its emptied element.
    struct ReadObjectEntry {
        CZM_XmlNode element;
        std::unique_ptr<CZM_TalvoObject> object;  // null: the element gives no object
        std::vector<std::unique_ptr<CZM_TalvoObject>> list;  // of an `objects` element, in order
        std::unique_ptr<CZM_TalvoPage> page;  // of a `page` element in a record
    };

    /// The objects read already inside one object or page, in file order, taken from the front.
    /// Most elements read none, so it allocates nothing until the first is added (a deque would
    /// allocate its map and a block for every element opened).
    class ReadObjectQueue {
    public:
        bool empty() const { return next_ == entries_.size(); }
        ReadObjectEntry& front() { return entries_[next_]; }
        void pop_front() { ++next_; }
        void push_back(ReadObjectEntry entry);

    private:
        std::vector<ReadObjectEntry> entries_;
        std::size_t next_ = 0;  // the front; the entries before it have been taken
    };

    /// The entry read already of the element, when the reader read it, passed in readObjects_:
    /// the caller moves out what it takes at once, before anything is read into the queue again.
    ReadObjectEntry* TakeReadEntry(const CZM_XmlNode& element)
    {
        if (readObjects_ == nullptr || readObjects_->empty()
            || !readObjects_->front().element.IsSameElement(element))
            return nullptr;
        ReadObjectEntry& entry = readObjects_->front();
        readObjects_->pop_front();  // the entry stays where it is until the queue grows
        return &entry;
    }

    struct PointPair {
        double x = 0.0;
        double y = 0.0;
    };

    /// The number pair under the cursor; false (damage noted) for a malformed one.
    bool ReadPointPair(PointPair& pair);
    bool ReadPointNumber(double& value);
    /// Ends the path being read at its "Z": closed with a closing node on the first point, unless
    /// its ends already meet (within 0.5 units), as a path closed for that reason is kept.
    static void CloseReadPath(CZM_TalvoPathList& paths);
    void NoteDamage() { State().damage = CZM_DrelmDamage::PointText; }
    std::uint32_t DrawSeed(std::uint32_t limit);
    /// The draws, started from the system's randomness on the first one unless SeedDraws chose
    /// their start: most writes (an undo step's exact outlines) draw nothing.
    std::minstd_rand& Draws();

    /// The PNG bytes of the preview, or empty (code 5) when none could be made.
    std::vector<std::uint8_t> MakePreview(CZM_TalvoDocument& document, std::uint32_t saveFlags);
    /// Marks the save as failed because of an object kind that cannot be stored.
    void RefuseObject();
    void WriteObjectOfKind(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    // The pieces of the containers' elements around their children.
    void WriteContainerHead(const CZM_TalvoObject& object, CZM_XmlWriter& writer,
                            const CZM_StyleAnswers* answers = nullptr);
    void WriteObjectGroupStart(const CZM_TalvoObject& object, CZM_XmlWriter& writer,
                               const CZM_StyleAnswers* answers = nullptr);
    static void WriteObjectGroupEnd(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    void WriteGroupStart(const CZM_TalvoObject& group, CZM_XmlWriter& writer,
                         const CZM_StyleAnswers* answers = nullptr);
    static void WriteGroupEnd(CZM_XmlWriter& writer);
    void WriteGroupFolderStart(const CZM_TalvoObject& folder, CZM_XmlWriter& writer,
                               const CZM_StyleAnswers* answers = nullptr);
    static void WriteGroupFolderEnd(CZM_XmlWriter& writer);
    /// Reads the project file element by element, as the load mode of the state says.
    bool ReadProject(const std::filesystem::path& path, CZM_TalvoDocument& document);
    /// Reads the children of an `objects`, `shape` or `group` element of a container.
    bool ReadContainerChildren(CZM_TalvoObject& container, const CZM_XmlNode& element);
    /// Adds an object read from an `objects` list to the list's parent.
    static void AddListedObject(CZM_TalvoObject& parent, std::unique_ptr<CZM_TalvoObject> object);

    std::optional<std::minstd_rand> seeds_;  // started by Draws or SeedDraws
    bool writeFailed_ = false;
    bool writeTooDeep_ = false;
    bool writePictureUnreadable_ = false;
    int writeDepth_ = 0;  // nesting of the object being written
    bool readingPage_ = false;  // decorations wait for the page's geometry
    bool decorationsWaiting_ = false;  // an object of the page being read waits for its decorations
    // The shape being read lies in a page's layers and plain groups only, whose refresh at the
    // page's end maps its outline by its matrix: a plain shape is then not mapped as it ends.
    bool outlineMappedByPage_ = false;
    // The objects being read hand on their properties alone (CZM_RecordReading::propertiesOnly).
    bool readingPropertiesOnly_ = false;
    int depth_ = 0;  // nesting of the object being read
    // The objects read already of the object or page being read now, in file order; owned by
    // the project reader.
    ReadObjectQueue* readObjects_ = nullptr;
    // The plain shapes of a project being read, made ahead beside the reader; owned by
    // ReadProject.
    CZM_ShapeSupply* shapes_ = nullptr;
    std::string_view cursor_;  // the rest of the point text being parsed
    // The slots of the nodes of the path being parsed, taken at once; what a damaged text left
    // unused goes back at the next path's take, or with the codec.
    CZM_PathNodeRun pathNodes_;
    // Node slots taken since the shape supply was last asked to reserve chunks for as many.
    std::size_t nodesUnreserved_ = 0;
};
