// Received messages turned into mails, on a corpus made by python3 email and
// mpack: bodies equal python3 email's decoded payload, attachments equal
// the files munpack and ripmime extract, and names taken from mails stay
// inside the private folder.
#include "mail/MimeConversion.h"
#include "mail/Mail.h"
#include "mail/MailTempFolder.h"
#include "mail/OutgoingMail.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/NetkitMailer.h"
#include "platform/netkit/NetkitMessage.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

using namespace qk;
using qk::test::TempDir;
namespace fs = std::filesystem;

namespace {

class MimeConversionTest : public ::testing::Test {
protected:
    // The corpus is generated once for the whole suite by a Python script into a temporary folder;
    // if the script exits with a non-zero code, setup fails and shows its error output.
    static void SetUpTestSuite()
    {
        s_corpus = new TempDir();
        const qk::test::ProgramResult run = qk::test::RunProgram(
            {"/usr/bin/python3", QK_TEST_SRC_DIR "/make_mime_corpus.py", s_corpus->Path()});
        ASSERT_EQ(run.exitCode, 0) << run.error;
    }
    static void TearDownTestSuite()
    {
        delete s_corpus;
        s_corpus = nullptr;
    }

    // The holder owns both the stream the message writes its document to and the message itself,
    // and the stream is attached before Parse. The holder is shared so that a mail can keep the
    // message alive after the test drops its own reference.
    std::shared_ptr<MimeMessageHolder> Load(const std::string& bytes)
    {
        auto holder = std::make_shared<MimeMessageHolder>();
        holder->stream = std::make_unique<QkMemoryStream>();
        auto message = std::make_unique<netkit::NetkitMessage>();
        message->SetDocumentStream(holder->stream.get());
        EXPECT_TRUE(message->Parse(bytes, false));
        holder->message = std::move(message);
        return holder;
    }
    std::shared_ptr<MimeMessageHolder> LoadCorpus(const std::string& name)
    {
        return Load(qk::test::ReadFile(s_corpus->Path() + "/" + name + ".eml"));
    }
    // Every LF becomes CR LF, so that python's decoded payload can be compared with the body we
    // extract; for example, "a\nb" becomes "a\r\nb".
    static std::string Crlf(const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    }
    // Each CR that comes directly before an LF is dropped, and any other CR stays; for example,
    // "a\r\nb\r" becomes "a\nb\r".
    static std::string Lf(const std::string& text)
    {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                out += text[i];
        return out;
    }
    // The files a peer decodes from a corpus message (munpack's without its
    // descriptions, ripmime's named parts), by content. ripmime keeps a text
    // part's wire line ends and the line end before the boundary (which
    // belongs to the boundary): that one goes, and CR LF become LF as in ours.
    static std::multiset<std::string> Unpacked(const std::string& peer, const std::string& name,
                                               const TempDir& dir)
    {
        const std::string eml = s_corpus->Path() + "/" + name + ".eml";
        const qk::test::ProgramResult run = qk::test::RunProgram(
            peer == "munpack" ? std::vector<std::string>{"munpack", "-q", "-C", dir.Path(), eml}
                              : std::vector<std::string>{"ripmime", "--no-nameless", "-i", eml,
                                                         "-d", dir.Path()});
        EXPECT_EQ(run.exitCode, 0) << peer << " " << eml << ": " << run.error;
        std::multiset<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.Path())) {
            if (!e.is_regular_file() || e.path().extension() == ".desc")
                continue;
            std::string bytes = qk::test::ReadFile(e.path().string());
            // Only ripmime's .txt files get the line-end treatment; all other files are compared
            // exactly as extracted.
            if (peer == "ripmime" && e.path().extension() == ".txt") {
                if (bytes.ends_with("\r\n"))
                    bytes.resize(bytes.size() - 2);
                bytes = Lf(bytes);
            }
            // Files are collected as a multiset of their contents, so file names do not matter and
            // identical files are counted separately.
            out.insert(bytes);
        }
        return out;
    }

    static TempDir* s_corpus;
    // A mailer with default proxy settings and the default timeout, which is passed to every
    // ExtractMailFromMessage call.
    netkit::NetkitMailer m_mailer{netkit::ProxySettings{}, INetSession::TIMEOUT_DEFAULT_MS};
};

TempDir* MimeConversionTest::s_corpus = nullptr;

TEST_F(MimeConversionTest, BodiesAndAttachmentsMatchThePeers)
{
    const struct {
        const char* name;
        uint16_t attachments;
    } cases[] = {{"image", 1}, {"duplicates", 4}, {"hostile", 5}, {"mpack", 1}};
    const std::string folder = MailTempFolder::GetPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutgoingMail mail;
        // With true as the third argument, the body and attachments are extracted;
        // HeaderFieldsReceiversAndPriority passes false and gets an empty body and no attachments.
        ExtractMailFromMessage(LoadCorpus(c.name), &m_mailer, true, mail);
        const std::string body = qk::test::ReadFile(s_corpus->Path() + "/" + c.name + ".body");
        EXPECT_EQ(mail.GetBody(), Crlf(body));
        ASSERT_EQ(mail.GetAttachCount(), c.attachments);
        std::multiset<std::string> ours;
        for (uint16_t n = 0; n < mail.GetAttachCount(); ++n) {
            const std::string file = mail.GetAttachFile(n);
            // Each attachment file must sit directly in the shared temporary folder, including the
            // ones from the message with hostile names.
            EXPECT_EQ(fs::path(file).parent_path().string(), folder) << file;
            ours.insert(qk::test::ReadFile(file));
        }
        for (const char* peer : {"munpack", "ripmime"}) {
            TempDir unpacked;
            const std::multiset<std::string> theirs = Unpacked(peer, c.name, unpacked);
            // munpack has to extract at least one file, while ripmime may extract none.
            EXPECT_TRUE(!theirs.empty() || std::string(peer) == "ripmime")
                << "munpack found nothing";
            // Each file a peer extracts must appear among our attachments as often as it appears
            // among the peer's; any extra files of ours are not checked.
            for (const std::string& file : theirs)
                EXPECT_EQ(ours.count(file), theirs.count(file))
                    << "a file of " << peer << " is not among the attachments";
        }
    }
}

TEST_F(MimeConversionTest, HeaderFieldsReceiversAndPriority)
{
    OutgoingMail mail;
    ExtractMailFromMessage(LoadCorpus("image"), &m_mailer, false, mail);
    EXPECT_EQ(mail.GetSubject(), "text and image");
    EXPECT_EQ(mail.GetSender(), "Ann Sender <ann@example.org>");
    EXPECT_EQ(mail.GetMessageId(), "<text-and-image@example.org>");
    EXPECT_EQ(mail.GetBody(), "");
    EXPECT_EQ(mail.GetAttachCount(), 0);
    // Dividing the packed date by 10000 leaves the year, as with 20261215 / 10000 = 2026.
    EXPECT_EQ(mail.GetDate().GetDate() / 10000, 2026u);
    // A quoted display name with a comma stays one receiver.
    ASSERT_EQ(mail.GetReceiverCount(), 3);
    EXPECT_EQ(mail.GetReceiverName(0), "\"Doe, John\" <john@example.org>");
    EXPECT_EQ(mail.GetReceiverName(1), "bob@example.org");
    EXPECT_EQ(mail.GetReceiverName(2), "carol@example.org");
    EXPECT_EQ(mail.GetReceiverRole(2), MAILRCV_CC);
    EXPECT_TRUE(mail.IsReceiptRequested());
    EXPECT_EQ(mail.GetPriority(), MAILPRIO_HIGH);
}

TEST_F(MimeConversionTest, DuplicateNamesKeepBothFilesAndDisplayNames)
{
    OutgoingMail first, second;
    ExtractMailFromMessage(LoadCorpus("duplicates"), &m_mailer, true, first);
    // Extracting the same message twice must not reuse file names: two mails with four attachments
    // each give eight distinct paths.
    ExtractMailFromMessage(LoadCorpus("duplicates"), &m_mailer, true, second);
    std::set<std::string> files;
    for (const OutgoingMail* mail : {&first, &second}) {
        EXPECT_EQ(mail->GetAttachName(0), "report.pdf");
        EXPECT_EQ(mail->GetAttachName(1), "report.pdf");
        EXPECT_EQ(mail->GetAttachName(2), "Grüße.txt");
        EXPECT_EQ(fs::path(std::string(mail->GetAttachFile(3))).extension(), ".txt");
        for (uint16_t n = 0; n < 4; ++n)
            files.insert(mail->GetAttachFile(n));
    }
    EXPECT_EQ(files.size(), 8u) << "a file replaced another";
    // The first of the two files with the same name keeps the plain name, while the second gets a
    // different name that starts with the same letters.
    EXPECT_EQ(fs::path(std::string(first.GetAttachFile(0))).filename(), "report.pdf");
    EXPECT_EQ(fs::path(std::string(first.GetAttachFile(1))).filename().string().substr(0, 5),
              "repor");
    EXPECT_NE(qk::test::ReadFile(first.GetAttachFile(0)),
              qk::test::ReadFile(first.GetAttachFile(1)));
    // The files go with the last mail holding them.
    const std::string path = first.GetAttachFile(0);
    // Replacing the mail removes its files, since no other mail holds them.
    first = OutgoingMail();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MimeConversionTest, AlternativeLargeAndEnclosedMessages)
{
    {
        OutgoingMail mail;
        auto holder = LoadCorpus("alternative");
        // The weak pointer shows whether the holder still exists after the test's own reference is
        // dropped.
        std::weak_ptr<MimeMessageHolder> watch = holder;
        ExtractMailFromMessage(holder, &m_mailer, true, mail);
        holder.reset();
        EXPECT_EQ(mail.GetBody(), "");
        ASSERT_NE(mail.GetAlternativeMessage(), nullptr);
        EXPECT_EQ(mail.GetAlternativeMessage()->GetChildCount(), 2u);
        EXPECT_FALSE(watch.expired()) << "the mail keeps its alternative message";
        // Clearing the alternative message releases the last owner of the holder.
        mail.SetAlternativeMessage(nullptr);
        EXPECT_TRUE(watch.expired());
    }
    {
        OutgoingMail mail;
        ExtractMailFromMessage(LoadCorpus("large"), &m_mailer, true, mail);
        EXPECT_EQ(mail.GetBody(), "");
        ASSERT_EQ(mail.GetAttachCount(), 1);
        // The large part is delivered as an attachment rather than as the body.
        EXPECT_EQ(qk::test::ReadFile(mail.GetAttachFile(0)),
                  qk::test::ReadFile(s_corpus->Path() + "/large.body"));
    }
    {
        OutgoingMail mail;
        ExtractMailFromMessage(LoadCorpus("forward"), &m_mailer, true, mail);
        EXPECT_EQ(mail.GetBody(), "");
        ASSERT_NE(mail.GetAlternativeMessage(), nullptr);
        ASSERT_EQ(mail.GetAttachCount(), 1);
        // An enclosed message is stored as a mail stream file with the .vmd extension, and its
        // file name becomes the display name; it is read back like the golden file, with
        // SkipPreamble and then Load.
        const std::string vmd = mail.GetAttachFile(0);
        EXPECT_EQ(fs::path(vmd).extension(), ".vmd");
        EXPECT_EQ(std::string(mail.GetAttachName(0)), fs::path(vmd).filename().string());
        QkFileStream in(vmd, STREAM_READ);
        ASSERT_TRUE(Mail::SkipPreamble(in));
        Mail inner;
        ASSERT_TRUE(inner.Load(in, true));
        EXPECT_EQ(inner.GetSubject(), "inner mail");
        EXPECT_EQ(inner.GetBody(), "inner body\r\n");
        ASSERT_EQ(inner.GetAttachCount(), 1);
        EXPECT_EQ(inner.GetAttachName(0), "inner.bin");
        EXPECT_EQ(qk::test::ReadFile(inner.GetAttachFile(0)),
                  std::string("inner attachment\0\1", 18));
    }
}

TEST_F(MimeConversionTest, AMessageOnlyEnclosingAnotherGivesAnEmptyLine)
{
    // The whole content of this message is a single message/rfc822 part with no text of its own.
    const std::string raw = "From: a@example.org\r\nSubject: outer\r\n"
                            "Content-Type: message/rfc822\r\n\r\n"
                            "From: b@example.org\r\nSubject: inner\r\n\r\ninner text\r\n";
    OutgoingMail mail;
    ExtractMailFromMessage(Load(raw), &m_mailer, true, mail);
    EXPECT_EQ(mail.GetBody(), "\n");
    ASSERT_EQ(mail.GetAttachCount(), 1);
    EXPECT_EQ(fs::path(std::string(mail.GetAttachFile(0))).extension(), ".vmd");
}

TEST(AttachmentNames, SanitisedOrRefused)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"a\\b\\evil.txt", "evil.txt"},
        {"..", ""},
        {".", ""},
        {"dir/", ""},
        {"ctl\x01\x1f\x7fname.bin", "ctlname.bin"},
        {"trailing. . ", "trailing"},
        {"\x01\x02", ""},
        {"Grüße.txt", "Grüße.txt"},
    };
    // Path parts are dropped up to the last slash or backslash, control bytes are removed and
    // trailing dots and spaces are trimmed; a result that is empty or only dots gives an empty
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeAttachmentName(c.in), c.out) << c.in;
    // Long names are cut to 255 bytes at a character boundary, keeping the
    // extension.
    std::string longName;
    // Each "ä" is two bytes in UTF-8, so the name is 400 bytes plus ".pdf"; after the cut, the
    // four extension bytes plus whole two-byte characters always give an even length.
    for (int i = 0; i < 200; ++i)
        longName += "ä";
    const String cut = SanitizeAttachmentName(longName + ".pdf");
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.substr(cut.size() - 4), ".pdf");
    EXPECT_EQ(cut.size() % 2, 0u) << "a character was split";
}

TEST(AttachmentNames, ExtractFilenameNeedsQuotes)
{
    netkit::NetkitMessage part;
    const struct {
        const char* disposition;
        const char* name;
    } cases[] = {
        {"attachment; filename=\"a.txt\"", "a.txt"},
        {"attachment;  FILENAME = \"b c.txt\"; size=3", "b c.txt"},
        {"attachment; filename=plain.txt", ""},
        {"attachment; filename=\"\"", ""},
        {"inline", ""},
    };
    // Only a quoted filename parameter counts, matched in any case and with spaces around '='; an
    // unquoted value, an empty value or a disposition without a filename all give "".
    for (const auto& c : cases) {
        part.SetContentDisposition(c.disposition);
        EXPECT_EQ(ExtractFilename(part), c.name) << c.disposition;
    }
}

} // namespace
