// The mail model: copies, receivers, the preamble's flag word, shared
// address books and the hints a mail broadcasts.
#include "mail/IncomingMail.h"
#include "mail/MailAddressBook.h"
#include "mail/MailHint.h"
#include "mail/OutgoingMail.h"
#include "platform/framework/ZfxListener.h"
#include "platform/tools/QkMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qk {
namespace {

// The copy constructor takes the subject, message id, folder, receivers and always-show-dialog
// value. It leaves the date text and references empty and the open and sent flags off.
TEST(MailModel, CopiesTakeTheDocumentedFields)
{
    OutgoingMail a;
    a.SetSubject("s");
    a.SetDateText("text");
    a.SetReferences("<r>");
    a.SetMessageId("<m>");
    a.SetOpen(true);
    a.SetSent(true);
    a.SetFolder(2);
    a.AddReceiver("x@y", MAILRCV_CC);
    a.SetAlwaysShowDialog(1);
    OutgoingMail copy(a);
    EXPECT_EQ(copy.GetSubject(), "s");
    EXPECT_EQ(copy.GetMessageId(), "<m>");
    EXPECT_EQ(copy.GetFolder(), 2);
    EXPECT_EQ(copy.GetReceiverName(0), "x@y");
    EXPECT_EQ(copy.GetAlwaysShowDialog(), 1u);
    EXPECT_EQ(copy.GetDateText(), "");
    EXPECT_EQ(copy.GetReferences(), "");
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_FALSE(copy.IsSent());

    OutgoingMail target;
    target.SetDateText("mine");
    target.SetReferences("<old>");
    target.AddReceiver("gone", MAILRCV_TO);
    // Unlike the copy, assignment replaces the target's receiver list with a's single receiver, so
    // "gone" is not kept.
    target = a;
    EXPECT_EQ(target.GetDateText(), "mine"); // kept by assignment
    EXPECT_EQ(target.GetReferences(), "");   // fresh implementation record
    EXPECT_EQ(target.GetReceiverCount(), 1);

    // The always-show-dialog value does not survive the trip through an IncomingMail back to an
    // OutgoingMail, so it reads 0 although a had 1.
    IncomingMail in(nullptr, nullptr, a);
    EXPECT_EQ(OutgoingMail(in).GetAlwaysShowDialog(), 0u);
}

TEST(MailModel, ReceiverParts)
{
    OutgoingMail m;
    m.AddReceiver("a", MAILRCV_TO);
    m.AddReceiver("b", MAILRCV_NONE);
    m.AddReceiver("c", MAILRCV_CC);
    OutgoingMail keepRecipients(m), keepShown(m);
    // With true, ClearReceiverPart removes the MAILRCV_NONE receiver and keeps "a" and "c". With
    // false, it removes the receivers that have a mail role, leaving only "b", so HasMailReceiver
    // turns false.
    keepRecipients.ClearReceiverPart(true);
    ASSERT_EQ(keepRecipients.GetReceiverCount(), 2);
    EXPECT_EQ(keepRecipients.GetReceiverName(1), "c");
    keepShown.ClearReceiverPart(false);
    ASSERT_EQ(keepShown.GetReceiverCount(), 1);
    EXPECT_EQ(keepShown.GetReceiverName(0), "b");
    EXPECT_FALSE(keepShown.HasMailReceiver());
    EXPECT_TRUE(m.HasMailReceiver());
    // An index past the end gives an empty name and the MAILRCV_TO role. A mail without
    // attachments gives an empty file name.
    EXPECT_EQ(m.GetReceiverName(9), "");
    EXPECT_EQ(m.GetReceiverRole(9), MAILRCV_TO);
    EXPECT_EQ(m.GetAttachFile(0), "");
}

TEST(MailModel, PreambleFlagWord)
{
    // Each row gives the flag word expected for a priority and folder. The top byte is 0x02 in
    // every row. Priorities 0, 1 and 2 each set a different bit of the next byte, and priority 7
    // sets none of them. Among these rows, only folder 1 sets the lowest bit.
    struct Case {
        int priority;
        MailFolder folder;
        uint32_t flags;
    } cases[] = {
        {0, 1, 0x02010001},
        {1, 0, 0x02020000},
        {2, 1, 0x02040001},
        {7, 2, 0x02000000},
    };
    for (const Case& c : cases) {
        OutgoingMail m;
        m.SetPriority(MailPriority(c.priority));
        m.SetFolder(c.folder);
        QkMemoryStream s;
        m.Save(s, true);
        uint32_t flags = 0;
        // The flag word is read from byte offset 4 of the saved stream, in the host's byte order.
        std::memcpy(&flags, s.Data() + 4, 4);
        EXPECT_EQ(flags, c.flags) << c.priority << " " << c.folder;
    }
}

TEST(MailModel, AddressBooksShareOneRecord)
{
    MailAddressBook a;
    {
        // The copy b shares a's record, so the share count is 2 while both exist. The list set
        // through b is still seen by a after b is destroyed and the count is back to 1.
        MailAddressBook b(a);
        MailAddressList list;
        list.push_back(std::make_unique<MailAddressEntry>(MailAddressEntry{"n", "a@x", "", 3}));
        b.SetAddressList(std::move(list));
        EXPECT_EQ(a.GetShareCount(), 2);
    }
    EXPECT_EQ(a.GetShareCount(), 1);
    ASSERT_EQ(a.GetAddressCount(), 1);
    EXPECT_EQ(a.GetAddress(0), "a@x");
    EXPECT_EQ(a.GetLocation(0), 3);
    // An index past the end of the list gives an empty name.
    EXPECT_EQ(a.GetName(1), "");
}

class HintRecorder : public ZfxListener {
public:
    // Only MailHint actions are recorded, in the order they arrive; other hints are ignored.
    void Notify(ZfxBroadcaster&, const ZfxHint& hint) override
    {
        if (hint.IsA(MailHint::StaticType()))
            actions.push_back(static_cast<const MailHint&>(hint).GetAction());
    }
    std::vector<MailAction> actions;
};

TEST(MailModel, HintsOnKillAndDestruction)
{
    HintRecorder recorder;
    {
        // BroadcastKill marks the mail deleted and sends MAILACTION_DELETED. Destroying the mail
        // at the end of the block sends MAILACTION_DYING after it. Kill on this mail returns 1.
        auto m = std::make_unique<IncomingMail>(nullptr, nullptr, false);
        recorder.StartListening(*m);
        m->BroadcastKill();
        EXPECT_TRUE(m->IsDeleted());
        EXPECT_EQ(m->Kill(), 1); // no file, no server
    }
    EXPECT_EQ(recorder.actions, (std::vector<MailAction>{MAILACTION_DELETED, MAILACTION_DYING}));
}

} // namespace
} // namespace qk
