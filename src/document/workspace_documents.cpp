/*
 * Keeps the records of open documents in one program-wide list and looks them up by id. Create
 * enters a record with one empty document, and Find hands back that same record later. Within a
 * record the current document is a plain pointer into the owned list, so the methods that add,
 * remove or select set it, while a reorder leaves it alone.
 */
#include "document/workspace_documents.h"

#include <algorithm>

namespace {

std::vector<std::unique_ptr<CZM_TalvoWorkspaceDocuments>>& Registry()
{
    // Records are held by pointer, so the addresses given out by Create and Find stay good when
    // the vector grows.
    static std::vector<std::unique_ptr<CZM_TalvoWorkspaceDocuments>> records;
    return records;
}

}  // namespace

CZM_TalvoWorkspaceDocuments* CZM_TalvoWorkspaceDocuments::Create(int id)
{
    if (Find(id))
        return nullptr;
    auto& record = Registry().emplace_back(std::make_unique<CZM_TalvoWorkspaceDocuments>(Key(), id));
    (void)record->AddDocument(std::make_unique<CZM_TalvoDocument>());
    return record.get();
}

CZM_TalvoWorkspaceDocuments* CZM_TalvoWorkspaceDocuments::Find(int id)
{
    for (const auto& record : Registry())
        if (record->id_ == id)
            return record.get();
    return nullptr;
}

bool CZM_TalvoWorkspaceDocuments::AddDocument(std::unique_ptr<CZM_TalvoDocument> document)
{
    if (!document)
        return false;
    current_ = document.get();
    documents_.push_back(std::move(document));
    return true;
}

bool CZM_TalvoWorkspaceDocuments::RemoveDocument(int documentNumber)
{
    const auto found = std::find_if(documents_.begin(), documents_.end(), [documentNumber](const auto& d) {
        return d->GetDocumentNumber() == documentNumber;
    });
    if (found == documents_.end())
        return false;
    // Taken before the erase, which invalidates the iterator. Of three documents, removing index 2
    // makes index 1 current, whichever was current before; removing the sole document leaves the
    // current one null.
    const int index = static_cast<int>(found - documents_.begin());
    documents_.erase(found);
    current_ = GetDocumentAt(std::max(index - 1, 0));
    return true;
}

CZM_TalvoDocument* CZM_TalvoWorkspaceDocuments::SelectDocument(int index)
{
    CZM_TalvoDocument* document = GetDocumentAt(index);
    if (document)
        current_ = document;
    return document;
}

CZM_TalvoDocument* CZM_TalvoWorkspaceDocuments::GetDocumentAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return documents_[static_cast<std::size_t>(index)].get();
}

bool CZM_TalvoWorkspaceDocuments::MoveDocument(int from, int to)
{
    if (from == to)
        return false;
    from = std::max(from, 0);
    to = std::max(to, 0);
    const int count = GetCount();
    int target = -1;
    if (from < to) {
        // The drop position counts the document being moved, so a move to the right lands one
        // place lower once it is taken out: in A, B, C, from 0 to 2 gives target 1 and the order
        // B, A, C.
        if (to > 0 && from < count)
            target = std::min(to, count) - 1;
    } else if (from < count && to < count) {
        target = to;
    }
    if (target >= 0 && target != from) {
        std::unique_ptr<CZM_TalvoDocument> document = std::move(documents_[static_cast<std::size_t>(from)]);
        documents_.erase(documents_.begin() + from);
        documents_.insert(documents_.begin() + target, std::move(document));
    }
    return true;
}

void CZM_TalvoWorkspaceDocuments::GetInsertionPoint(double& x, double& y) const
{
    if (!current_)
        return;
    const CZM_PointD point = current_->GetInsertionPoint();
    x = point.x;
    y = point.y;
}

void CZM_TalvoWorkspaceDocuments::SetInsertionPoint(double x, double y)
{
    if (current_)
        current_->SetInsertionPoint(x, y);
}
