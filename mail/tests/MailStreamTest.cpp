// The mail stream: golden files written from the documented layout by
// make_golden_vmd.py, round trips with real attachments, damaged streams.
#include "mail/Mail.h"
#include "mail/OutgoingMail.h"
#include "platform/netkit/INetCoreMIMEMessage.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qk {
namespace {

// Reads a file from the test source tree's data folder, so that the golden files can be compared
// byte for byte with what Save writes.
std::string Golden(const char* name)
{
    return test::ReadFile(std::string(QK_TEST_SRC_DIR) + "/data/" + name);
}

// Copies the whole content of the stream into a string; the length comes from Size, so zero bytes
// inside the stream are kept.
std::string Bytes(const QkMemoryStream& s)
{
    return std::string(reinterpret_cast<const char*>(s.Data()), s.Size());
}

// Gives the test access to SetFlag, so a mail can be marked read before saving; the read flag then
// appears in the golden bytes and in IsRead after loading.
class TestMail : public OutgoingMail {
public:
    void MarkRead() { SetFlag(MAILFLAG_READ, true); }
};

// The mail make_golden_vmd.py describes; `attachment` is a file holding
// "hello, attachment\n" with the extension txt.
void FillGolden(OutgoingMail& m, const std::string& attachment)
{
    m.SetSubject("Grüße aus Köln");
    m.SetBody("Line one\nLine two\n");
    m.SetReplyAddress("reply@example.org");
    m.SetSender("Sender <sender@example.org>");
    m.SetDateText("gestern");
    m.SetPriority(MAILPRIO_LOW);
    m.SetReceiptRequested(true);
    // The date and time are raw numbers, and the load test reads the same numbers back through
    // GetDate and GetTime.
    m.SetDate(Date(20261215));
    m.SetTime(Time(10300000));
    m.SetMessageId("<id-1@example.org>");
    m.SetReferences("<ref-0@example.org>");
    m.AddReceiver("a@example.org", MAILRCV_TO);
    m.AddReceiver("b@example.org", MAILRCV_CC);
    m.AddReceiver("c@example.org", MAILRCV_BCC);
    // A receiver with the role MAILRCV_NONE is still stored, so the loaded mail reports four
    // receivers and the last one has that role.
    m.AddReceiver("Shown", MAILRCV_NONE);
    m.AttachFile(attachment, "note");
    // This path does not exist; the golden load test expects this attachment to come back with an
    // empty name and an empty file.
    m.AttachFile("/nonexistent/file.bin", "gone");
}

TEST(MailStream, SaveWritesTheGoldenBytes)
{
    test::TempDir dir;
    std::string file = dir.Write("note.txt", "hello, attachment\n");
    TestMail m;
    FillGolden(m, file);
    // The folder and the read flag are set only in this test, so the golden file reflects them
    // while TruncatedStreams saves without them.
    m.SetFolder(1);
    m.MarkRead();
    QkMemoryStream out;
    ASSERT_TRUE(m.Save(out, true));
    EXPECT_EQ(Bytes(out), Golden("golden-v2.vmd"));
}

TEST(MailStream, LoadReadsTheGoldenFile)
{
    QkFileStream in(std::string(QK_TEST_SRC_DIR) + "/data/golden-v2.vmd", STREAM_READ);
    // Load is called only after SkipPreamble has moved the stream past the file's preamble;
    // VersionZero loads its file with no such step.
    ASSERT_TRUE(Mail::SkipPreamble(in));
    Mail m;
    ASSERT_TRUE(m.Load(in, true));
    EXPECT_TRUE(m.IsRead());
    EXPECT_EQ(m.GetSubject(), "Grüße aus Köln");
    EXPECT_EQ(m.GetBody(), "Line one\nLine two\n");
    EXPECT_EQ(m.GetReplyAddress(), "reply@example.org");
    EXPECT_EQ(m.GetSender(), "Sender <sender@example.org>");
    EXPECT_EQ(m.GetDateText(), "gestern");
    EXPECT_EQ(m.GetPriority(), MAILPRIO_LOW);
    EXPECT_TRUE(m.IsReceiptRequested());
    EXPECT_EQ(m.GetDate().GetDate(), 20261215u);
    EXPECT_EQ(m.GetTime().GetTime(), 10300000u);
    EXPECT_EQ(m.GetMessageId(), "<id-1@example.org>");
    EXPECT_EQ(m.GetReferences(), "<ref-0@example.org>");
    ASSERT_EQ(m.GetReceiverCount(), 4);
    EXPECT_EQ(m.GetReceiverName(2), "c@example.org");
    EXPECT_EQ(m.GetReceiverRole(2), MAILRCV_BCC);
    EXPECT_EQ(m.GetReceiverRole(3), MAILRCV_NONE);
    ASSERT_EQ(m.GetAttachCount(), 2);
    EXPECT_EQ(m.GetAttachName(0), "note");
    // A loaded attachment is written to a new file, so only the extension of the original is
    // checked, not the path.
    EXPECT_EQ(std::filesystem::path(m.GetAttachFile(0)).extension(), ".txt");
    EXPECT_EQ(test::ReadFile(m.GetAttachFile(0)), "hello, attachment\n");
    EXPECT_EQ(m.GetAttachName(1), ""); // a missing file comes back empty, without name
    EXPECT_EQ(test::ReadFile(m.GetAttachFile(1)), "");
    EXPECT_TRUE(m.IsCompletelyLoaded());
}

TEST(MailStream, VersionZeroHasNoReferences)
{
    QkFileStream in(std::string(QK_TEST_SRC_DIR) + "/data/golden-v0.vmd", STREAM_READ);
    Mail m;
    // With false, Load reads the fields and receivers but not the attachment data, so no
    // attachments are listed and IsCompletelyLoaded reports false.
    ASSERT_TRUE(m.Load(in, false));
    EXPECT_FALSE(m.IsRead());
    EXPECT_EQ(m.GetReferences(), "");
    EXPECT_EQ(m.GetMessageId(), "<id-1@example.org>");
    ASSERT_EQ(m.GetReceiverCount(), 4);
    EXPECT_EQ(m.GetAttachCount(), 0); // passed over without bComplete
    EXPECT_FALSE(m.IsCompletelyLoaded());
    // The skipped attachment bytes are still consumed, which leaves the read position at the end
    // of the file.
    EXPECT_EQ(in.Tell(), in.GetSize()); // attachments passed over
}

TEST(MailStream, RealAttachmentsArePrivateSharedAndRemovedWithTheLastMail)
{
    // A photograph (plasma-workspace-wallpapers) and a PDF from the system's
    // documentation, when the image keeps documentation.
    const std::string photo = "/usr/share/wallpapers/Path/contents/images/640x480.jpg";
    const std::string pdf = "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf";
    // The photograph must exist, or the test stops here; the PDF is attached only when it is
    // present, so the attachment count is either 2 or 3.
    ASSERT_TRUE(std::filesystem::exists(photo));
    OutgoingMail m;
    m.AttachFile(photo, "a;b photo"); // ';' in a display name survives
    m.AttachFile(photo, "copy");
    if (std::filesystem::exists(pdf))
        m.AttachFile(pdf, "spec");
    QkMemoryStream s;
    ASSERT_TRUE(m.Save(s, false));
    std::string first;
    {
        auto loaded = std::make_unique<Mail>();
        // Save leaves the position at the end of the written data, so the stream is rewound before
        // loading.
        s.Seek(0);
        ASSERT_TRUE(loaded->Load(s, true));
        ASSERT_EQ(loaded->GetAttachCount(), m.GetAttachCount());
        EXPECT_EQ(loaded->GetAttachName(0), "a;b photo");
        first = loaded->GetAttachFile(0);
        EXPECT_EQ(std::filesystem::path(first).extension(), ".jpg");
        // Two attachments from the same source file are loaded into two separate files.
        EXPECT_NE(first, loaded->GetAttachFile(1)); // same name, two files
        for (uint16_t i = 0; i < m.GetAttachCount(); ++i)
            EXPECT_EQ(test::ReadFile(loaded->GetAttachFile(i)), test::ReadFile(m.GetAttachFile(i)));
        if (loaded->GetAttachCount() > 2) {
            EXPECT_EQ(std::filesystem::path(loaded->GetAttachFile(2)).extension(), ".pdf");
        }
        // Masking with perms::all drops any special bits, so the check is that only the owner may
        // read and write the loaded file.
        EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The copy shares the attachment files; resetting the original leaves them in place, and
        // they are removed only when the copy goes out of scope at the closing brace.
        Mail copy(*loaded);
        loaded.reset();
        EXPECT_TRUE(std::filesystem::exists(first)); // the copy still holds it
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(photo)); // the caller's files are never removed
}

TEST(MailStream, HostileExtensionsDoNotReachFileNames)
{
    // Each value becomes the text after ';' in the attachment label; only "ok9" is expected as a
    // file extension, and every other value (path parts, an overlong one, an empty one) gives
    // ".tmp".
    for (std::string ext : {"../../x", "a/b", "toolongext", "", "ok9"}) {
        QkMemoryStream s;
        OutgoingMail empty;
        empty.Save(s, false);
        // Rewrite the attachment count and add one attachment by hand.
        std::string bytes = Bytes(s);
        // An empty mail's stream ends in a two-byte attachment count of zero; dropping those two
        // bytes lets the test append its own count and attachment.
        bytes.resize(bytes.size() - 2); // the attachment count
        std::string label = "n;" + ext;
        // This appends a count of one, then the label as a two-byte length and its bytes, then a
        // four-byte data length of 2 followed by the data "xy"; since the high length byte is
        // zero, labels must stay under 256 bytes.
        bytes += std::string("\x01\x00", 2);
        bytes += char(label.size()) + std::string(1, '\0') + label;
        bytes += std::string("\x02\x00\x00\x00xy", 6);
        QkMemoryStream in(bytes.data(), bytes.size());
        Mail m;
        ASSERT_TRUE(m.Load(in, true)) << ext;
        ASSERT_EQ(m.GetAttachCount(), 1);
        std::filesystem::path p(m.GetAttachFile(0));
        EXPECT_EQ(p.extension(), ext == "ok9" ? ".ok9" : ".tmp") << ext;
        EXPECT_EQ(test::ReadFile(p.string()), "xy");
    }
}

TEST(MailStream, TruncatedStreamsKeepWhatWasRead)
{
    test::TempDir dir;
    OutgoingMail m;
    FillGolden(m, dir.Write("note.txt", "hello, attachment\n"));
    QkMemoryStream full;
    m.Save(full, false);
    std::string bytes = Bytes(full);
    // The stream is cut every 7 bytes, from an empty stream up to just below the full size; each
    // of these loads must fail.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        QkMemoryStream in(bytes.data(), cut);
        Mail back;
        EXPECT_FALSE(back.Load(in, true)) << cut;
        // A failed Load keeps the fields it has already read, so the test expects the subject to
        // be present once more than 20 bytes were given.
        if (cut > 20) {
            EXPECT_EQ(back.GetSubject(), "Grüße aus Köln") << cut;
        }
    }
}

TEST(MailStream, AlternativePartsComeBackAsAMessageAndSaveAgain)
{
    // A mail stream whose alternative section holds a text and an HTML part
    // and one part that was not there.
    OutgoingMail empty;
    QkMemoryStream head;
    empty.Save(head, false);
    std::string bytes = Bytes(head);
    // This builds a string from a one-byte length, a zero high byte and the text itself, matching
    // the two-byte length prefix of strings in the stream.
    auto text = [](const std::string& t) {
        return std::string(1, char(t.size())) + std::string(1, '\0') + t;
    };
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string html = "<p>Gr\xc3\xbc\xc3\x9f</p>\n";
    // After the empty mail's bytes come a count of 3 and three parts, each written as a type and
    // then a four-byte length and data; the part with an empty type has no length or data after
    // it.
    bytes += std::string("\x03\x00", 2) + text("text/plain; charset=utf-8") + u32(6) + "plain\n" +
             text("") + text("text/html") + u32(uint32_t(html.size())) + html;
    QkMemoryStream in(bytes.data(), bytes.size());
    Mail m;
    ASSERT_TRUE(m.Load(in, true));
    ASSERT_TRUE(m.IsAlternative()); // the internet library beside libmailcore made it
    // The part with the empty type is not kept, which leaves two alternatives.
    ASSERT_EQ(m.GetAlternativeCount(), 2);
    EXPECT_EQ(m.GetAlternativeType(1), "text/html");
    EXPECT_EQ(test::ReadFile(m.GetAlternativeFile(1)), html);
    EXPECT_EQ(m.GetAlternativeMessage()->GetChildCount(), 2u);

    Mail copy(m); // shares the message and its files
    std::string file = m.GetAlternativeFile(0);
    // Replacing the original with an empty mail leaves the part files in place, because the copy
    // still holds the shared message.
    m = Mail();
    EXPECT_TRUE(std::filesystem::exists(file));
    QkMemoryStream again;
    ASSERT_TRUE(copy.Save(again, false));
    // Saving again writes a count of 2 and only the two present parts, without the empty entry.
    std::string expected = Bytes(head) + std::string("\x02\x00", 2) +
                           text("text/plain; charset=utf-8") + u32(6) + "plain\n" +
                           text("text/html") + u32(uint32_t(html.size())) + html;
    EXPECT_EQ(Bytes(again), expected);
}

} // namespace
} // namespace qk
