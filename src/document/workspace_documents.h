// CZM_TalvoWorkspaceDocuments: the open documents of a main window, in tab order, and the current
// one. Records sit in one program-wide registry keyed by id, so code without a pointer to the
// main window (text editing, object operations) finds the current document's insertion point.
//
// Ownership: the registry owns its records for the life of the program; a record owns its
// documents. Main thread only.
#pragma once

#include "document/document.h"

#include <memory>
#include <vector>

class CZM_TalvoWorkspaceDocuments {
public:
    /// A new record with one empty current document; null when the id is taken.
    static CZM_TalvoWorkspaceDocuments* Create(int id);
    static CZM_TalvoWorkspaceDocuments* Find(int id);

    int GetId() const { return id_; }
    CZM_TalvoDocument* GetCurrent() const { return current_; }
    int GetCount() const { return static_cast<int>(documents_.size()); }

    /// Takes the document and makes it current; null: false.
    bool AddDocument(std::unique_ptr<CZM_TalvoDocument> document);
    /// Destroys the document with that number; the one before it (or the new first) becomes
    /// current.
    bool RemoveDocument(int documentNumber);
    CZM_TalvoDocument* SelectDocument(int index);
    CZM_TalvoDocument* GetDocumentAt(int index) const;
    /// Moves the document at `from` before the one standing at drop position `to`.
    bool MoveDocument(int from, int to);
    /// The current document's insertion point; the outputs stay untouched without one.
    void GetInsertionPoint(double& x, double& y) const;
    void SetInsertionPoint(double x, double y);

    /// Records are made only by Create.
    class Key {
        friend class CZM_TalvoWorkspaceDocuments;
        Key() = default;
    };
    CZM_TalvoWorkspaceDocuments(Key, int id)
        : id_(id)
    { }

private:
    CZM_TalvoDocument* current_ = nullptr;
    std::vector<std::unique_ptr<CZM_TalvoDocument>> documents_;
    int id_;
};
