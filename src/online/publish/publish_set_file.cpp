/*
 * Writes a publish set as XML, reads one back, and keeps two pieces of state between calls: the
 * current file and the refused file name. Two free functions handle the XML, while the class
 * methods add the path checks, the scope check and that state. Opening goes through load, scope
 * check, parse into a temporary set and hand-over, in that order. Saving writes first and then
 * loads the result again to run the same scope check on it.
 */
#include "online/publish/publish_set_file.h"

#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "online/publish/publish_file_scope.h"
#include "online/publish/publish_set.h"

bool WritePublishSetFile(const CZM_TalvoPublishSet& set, const CZM_FilePath& path)
{
    CZM_XmlWriter writer;
    if (!writer.Open(path.GetFsPath(), CZM_XmlWriterOptions {}, true))
        return false;
    // The element start and its attributes are put together by hand as text, so the closing ">"
    // and the end tag below must be kept in step with this call.
    writer.WriteElementStart("talvo_publish", false);
    writer.WriteText("version_major=\"").WriteULong(1).WriteText("\" ");
    writer.WriteText("version_minor=\"").WriteULong(1).WriteText("\" ");
    writer.WriteText(">\n");
    set.WriteXml(writer);
    writer.WriteText("</talvo_publish>\n");
    return writer.Close();
}

bool ReadPublishSetFile(CZM_TalvoPublishSet& set, const CZM_XmlReader& reader)
{
    CZM_XmlNode root;
    CZM_XmlNodeList children;
    if (!reader.GetRoot(root) || !root.GetChildren(children))
        return false;
    bool found = false;
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        CZM_String name;
        if (!children.GetItem(i, child) || !child.GetName(name) || name.str() != "talvo_publish")
            continue;
        found = true;
        CZM_XmlAttributes attributes;
        CZM_XmlNode value;
        // A version attribute that is absent leaves the set's own number standing, which is why
        // Open copies the editor set's version into the fresh set first.
        int major = set.GetVersionMajor();
        int minor = set.GetVersionMinor();
        if (child.GetAttributes(attributes)) {
            if (attributes.Get("version_major", value))
                major = value.GetInt(0);
            CZM_XmlNode minorValue;
            if (attributes.Get("version_minor", minorValue))
                minor = minorValue.GetInt(0);
        }
        set.SetVersion(major, minor);
        CZM_XmlNodeList inner;
        if (!child.GetChildren(inner))
            continue;
        for (int j = 0; j < inner.GetCount(); ++j) {
            CZM_XmlNode data;
            CZM_String dataName;
            // Only the first data element is read, and its result decides the call. A
            // talvo_publish element without one still counts as found, so the call returns true
            // with no content read.
            if (inner.GetItem(j, data) && data.GetName(dataName) && dataName.str() == "talvo_publish_data")
                return set.ReadXml(data);
        }
    }
    return found;
}

std::string CZM_TalvoPublishSetFile::GetProposedName() const
{
    // HasCurrentFile also asks the disk, so a current file deleted since the last save gives the
    // untitled name again.
    return HasCurrentFile() ? currentFile_.GetFileName() : std::string(kUntitledName);
}

void CZM_TalvoPublishSetFile::New(CZM_TalvoPublishSet& set)
{
    set.Clear();
    currentFile_.Release();
}

CZM_PublishSetFileResult CZM_TalvoPublishSetFile::Open(CZM_TalvoPublishSet& set, const CZM_FilePath& path)
{
    if (path.IsEmpty() || !path.Exists())
        return CZM_PublishSetFileResult::Missing;
    CZM_XmlReader reader;
    if (!reader.LoadFile(path.GetFsPath()))
        return CZM_PublishSetFileResult::NotXml;
    refusedFile_.clear();
    // The names are checked before ReadXml sees them. If there is no root the check is skipped,
    // and ReadPublishSetFile then fails on the same GetRoot, giving NotPublishSet.
    if (CZM_XmlNode root; reader.GetRoot(root)) {
        if (std::optional<std::string> refused
            = CZM_PublishFileScope::ForSetFile(path.GetFsPath()).FindRefused(root)) {
            refusedFile_ = std::move(*refused);
            return CZM_PublishSetFileResult::OutsideFolder;
        }
    }
    CZM_TalvoPublishSet fresh;
    fresh.SetVersion(set.GetVersionMajor(), set.GetVersionMinor());
    if (!ReadPublishSetFile(fresh, reader))
        return CZM_PublishSetFileResult::NotPublishSet;
    set.TakeContentFrom(fresh);
    currentFile_.Release();
    return CZM_PublishSetFileResult::Ok;
}

// Save takes a const set and does not call this, so a save command has to call it beforehand.
void CZM_TalvoPublishSetFile::PrepareForSave(CZM_TalvoPublishSet& set)
{
    set.SetBundle(false);
    set.MarkAllIndividualPurchase();
}

CZM_PublishSetFileResult CZM_TalvoPublishSetFile::Save(const CZM_TalvoPublishSet& set,
                                                       const CZM_FilePath& path)
{
    if (!WritePublishSetFile(set, path))
        return CZM_PublishSetFileResult::WriteFailed;
    currentFile_ = path;
    // The file is checked as Open will check it, so that the user hears now, not when it fails.
    refusedFile_.clear();
    CZM_XmlReader reader;
    CZM_XmlNode root;
    if (reader.LoadFile(path.GetFsPath()) && reader.GetRoot(root)) {
        // A refused name does not change the result: the file is written and Save still answers
        // Ok, so the caller has to look at GetRefusedFile as well.
        refusedFile_ = CZM_PublishFileScope::ForSetFile(path.GetFsPath()).FindRefused(root).value_or("");
    }
    return CZM_PublishSetFileResult::Ok;
}
