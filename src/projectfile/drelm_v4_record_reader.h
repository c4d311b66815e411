// CZM_DrelmV4RecordReader: reads the objects and pages one record of a streamed file holds (an
// undo step's item, CZM_XmlStreamReader::Inner) as their elements end, as a project file is read:
// each object's element is emptied once its object is built, and the children of a group are
// dropped as the group takes them, so a record holding a group of 100,000 shapes never stands in
// memory as one tree. The record's own reader then meets the emptied elements where it always
// did and, while ReadRecord runs, the codec hands it what was read from them
// (CZM_TalvoDrelmV4::CreateObjectForElement, ReadNewPage) instead of reading them again.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

class CZM_DrelmV4ProjectReader;
class CZM_TalvoDocument;
class CZM_TalvoDrelmV4;
class CZM_XmlStreamHandler;

/// What a record holds, and so what of it is read as the file is parsed.
enum class CZM_RecordContents {
    Whole,  // nothing read ahead: the record is built whole for its reader
    Bare,  // its children are built bare, their attributes alone (the id of an object taken out)
    Object,  // its first child is an object element
    ObjectIn,  // the first child of its first child of one name is an object element
    Page,  // its first `page` child is a page element
};

/// What a record holds, with the name of the child that holds its object for ObjectIn.
struct CZM_RecordReading {
    CZM_RecordContents contents = CZM_RecordContents::Whole;
    std::string_view holder;
    // The record's reader takes only the properties of the objects it holds, never their
    // outlines: a shape's shadow, which an object given those properties grows for itself, is
    // left ungrown.
    bool propertiesOnly = false;
};

class CZM_DrelmV4RecordReader {
public:
    /// Pages read are made by `document`, without using up its page names.
    CZM_DrelmV4RecordReader(CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document);
    ~CZM_DrelmV4RecordReader();
    CZM_DrelmV4RecordReader(const CZM_DrelmV4RecordReader&) = delete;
    CZM_DrelmV4RecordReader& operator=(const CZM_DrelmV4RecordReader&) = delete;

    /// The handler for what the record that has just started holds; null for Whole. Whatever
    /// else the record holds is neither built nor read, but checked all the same. What an
    /// earlier record left unread is let go. A handler that cannot read an object or a page ends
    /// the parse, the codec's error saying why.
    CZM_XmlStreamHandler* Follow(const CZM_RecordReading& reading);
    /// Runs `read`, the record's own reader, once the record has ended: the codec takes what was
    /// read of the record last followed from the elements it left empty. What `read` does not
    /// take is let go afterwards. Answers what `read` answers.
    bool ReadRecord(const std::function<bool()>& read);

private:
    std::unique_ptr<CZM_DrelmV4ProjectReader> reader_;
};
