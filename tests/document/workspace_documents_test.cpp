/*
 * Checks the records that CZM_TalvoWorkspaceDocuments keeps per id and the list of documents in
 * each: which one is current and how moves reorder them. Create makes a record and Find returns
 * that same one later, so state set through one pointer shows through the other. Records outlive a
 * test, so every test asks UnusedId for an id before it calls Create.
 */
#include "document/workspace_documents.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Numbers(const CZM_TalvoWorkspaceDocuments& record)
{
    std::vector<int> numbers;
    for (int i = 0; i < record.GetCount(); ++i)
        numbers.push_back(record.GetDocumentAt(i)->GetDocumentNumber());
    return numbers;
}

/// An id that no record holds yet, from `from` on: records last as long as the program, so a
/// repeated run takes fresh ones.
int UnusedId(int from)
{
    while (CZM_TalvoWorkspaceDocuments::Find(from) != nullptr)
        ++from;
    return from;
}

}  // namespace

TEST(WorkspaceDocuments, OneRecordPerIdWithItsFirstDocument)
{
    const int id = UnusedId(101);
    CZM_TalvoWorkspaceDocuments* record = CZM_TalvoWorkspaceDocuments::Create(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(CZM_TalvoWorkspaceDocuments::Create(id), nullptr);
    EXPECT_EQ(CZM_TalvoWorkspaceDocuments::Find(id), record);
    EXPECT_EQ(record->GetCount(), 1);
    EXPECT_NE(record->GetCurrent(), nullptr);
    record->SetInsertionPoint(1.5, 2.5);
    double x = 0;
    double y = 0;
    CZM_TalvoWorkspaceDocuments::Find(id)->GetInsertionPoint(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.5);
}

TEST(WorkspaceDocuments, RemovingMakesTheNeighbourCurrent)
{
    // Create returns null for an id in use, so the dereference relies on UnusedId.
    CZM_TalvoWorkspaceDocuments& record = *CZM_TalvoWorkspaceDocuments::Create(UnusedId(102));
    const int a = record.GetCurrent()->GetDocumentNumber();
    ASSERT_TRUE(record.AddDocument(std::make_unique<CZM_TalvoDocument>()));
    // AddDocument makes the added document current; otherwise this would read a's number again.
    const int b = record.GetCurrent()->GetDocumentNumber();
    ASSERT_TRUE(record.AddDocument(std::make_unique<CZM_TalvoDocument>()));
    const int c = record.GetCurrent()->GetDocumentNumber();
    record.SelectDocument(1);
    EXPECT_EQ(record.SelectDocument(-1), nullptr);
    EXPECT_EQ(record.SelectDocument(3), nullptr);

    // The current document b has neighbours on both sides, and the earlier one, a, takes over.
    // When a goes there is none before it, so c follows.
    ASSERT_TRUE(record.RemoveDocument(b));
    EXPECT_EQ(record.GetCurrent()->GetDocumentNumber(), a);
    ASSERT_TRUE(record.RemoveDocument(a));
    EXPECT_EQ(record.GetCurrent()->GetDocumentNumber(), c);
    EXPECT_FALSE(record.RemoveDocument(a));
    ASSERT_TRUE(record.RemoveDocument(c));
    EXPECT_EQ(record.GetCurrent(), nullptr);
    // 7 is a marker: with no document left, the call must leave x as it was.
    double x = 7;
    double y = 7;
    record.GetInsertionPoint(x, y);
    EXPECT_EQ(x, 7);
}

TEST(WorkspaceDocuments, MoveDropsBeforeTheTargetPosition)
{
    struct Case {
        int from, to;
        std::vector<int> order;  // indexes into the list before the move
    };
    // Target positions count in the list before the move. From 0 to 2 drops the first document in
    // front of the third, giving 1, 0, 2; target 3, the list's length, means the end.
    for (const Case& c : {Case {0, 2, {1, 0, 2}}, Case {2, 0, {2, 0, 1}}, Case {0, 3, {1, 2, 0}}}) {
        CZM_TalvoWorkspaceDocuments& record = *CZM_TalvoWorkspaceDocuments::Create(UnusedId(200));
        ASSERT_TRUE(record.AddDocument(std::make_unique<CZM_TalvoDocument>()));
        ASSERT_TRUE(record.AddDocument(std::make_unique<CZM_TalvoDocument>()));
        const std::vector<int> before = Numbers(record);
        EXPECT_TRUE(record.MoveDocument(c.from, c.to));
        std::vector<int> expected;
        // Looked up from the earlier list, so the cases need no fixed document numbers.
        for (int i : c.order)
            expected.push_back(before[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Numbers(record), expected) << c.from << " -> " << c.to;
    }
}
