// Mail messages over GMime, checked against python3 email (tests/mime_peer.py)
// on a corpus made by python3 email and mpack, against munpack for the
// decoded attachments, and built messages read back by python3 email.
#include "LocalServer.h"

#include "platform/netkit/NetkitMessage.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <glib.h>

using namespace qk;
using netkit_test::LocalServer;
using qk::netkit::NetkitMessage;
using qk::test::TempDir;

namespace {

// Folder of the fixed .eml inputs below the source tree named by QK_TEST_SRC_DIR.
const std::string CORPUS = std::string(QK_TEST_SRC_DIR) + "/tests/data/mime/";

// Runs the Python peer script on the file with its stdout captured in peer.txt inside tmp; any
// nonzero exit becomes the text "peer failed", which cannot equal OurView's output.
std::string PeerView(const std::string& file, const TempDir& tmp)
{
    const std::string out = tmp.Path() + "/peer.txt";
    if (LocalServer::RunToEnd(
            {"/usr/bin/python3", std::string(QK_TEST_SRC_DIR) + "/tests/mime_peer.py", file}, "",
            out) != 0)
        return "peer failed";
    return qk::test::ReadFile(out);
}

// Reads from offset 0 however far earlier reads went, sizing the buffer by GetSize and trimming it
// to what Read delivered.
std::string StreamText(QkStream& s)
{
    std::string out(static_cast<size_t>(s.GetSize()), '\0');
    s.Seek(0);
    out.resize(s.Read(out.data(), out.size()));
    return out;
}

// Reduces a Content-Type to the bare type: it drops everything from ';', removes spaces and tabs
// and lowercases ASCII, e.g. " Text/HTML; charset=utf-8" gives "text/html"; an empty value becomes
// text/plain.
std::string TypeOf(const INetCoreMIMEMessage& m)
{
    std::string t = m.GetContentType();
    t = t.substr(0, t.find(';'));
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\t'; }),
            t.end());
    std::transform(t.begin(), t.end(), t.begin(), [](char c) { return g_ascii_tolower(c); });
    return t.empty() ? "text/plain" : t;
}

// Expects the parameter in the form filename="NAME" and strips the 10-character prefix and the
// closing quote, e.g. filename="a.bin" (16 characters) gives substr(10, 5) = "a.bin"; 11
// characters or fewer give an empty name.
std::string FileName(const INetCoreMIMEMessage& m)
{
    const std::string p = m.GetContentDispositionParam(); // filename="..."
    return p.size() > 11 ? p.substr(10, p.size() - 11) : std::string();
}

// Our view in the peer's form: children copied out one by one, as the mail
// library does.
void Describe(const NetkitMessage& m, QkMemoryStream& content, const std::string& path,
              std::string& out)
{
    const std::string type = TypeOf(m);
    // A node counts as a container when it has children or a multipart/ or message/ type; only
    // leaves get a SHA-256 of their decoded content, and containers show "-".
    const bool container =
        m.GetChildCount() > 0 || type.rfind("multipart/", 0) == 0 || type.rfind("message/", 0) == 0;
    std::string hash = "-";
    if (!container) {
        const std::string bytes = StreamText(content);
        gchar* sum = g_compute_checksum_for_data(
            G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
        hash = sum;
        g_free(sum);
    }
    out += "node\t" + path + "\t" + type + "\t" + FileName(m) + "\t" + hash + "\n";
    // Each child goes into a fresh message with its own memory stream, and its path extends the
    // parent's with its index, e.g. "0.1" for the root's second child.
    for (uint32_t i = 0; i < m.GetChildCount(); ++i) {
        NetkitMessage child;
        QkMemoryStream childContent;
        child.SetDocumentStream(&childContent);
        ASSERT_TRUE(m.CopyChild(i, child));
        Describe(child, childContent, path + "." + std::to_string(i), out);
    }
}

// Parses with Parse's second argument false, then writes one header line for each of the six
// headers that is non-empty, in fixed order, followed by the node tree from root path "0".
std::string OurView(const std::string& bytes)
{
    NetkitMessage m;
    QkMemoryStream content;
    m.SetDocumentStream(&content);
    if (!m.Parse(bytes, false))
        return "parse failed";
    std::string out;
    const std::pair<const char*, const String*> headers[] = {{"Subject", &m.GetSubject()},
                                                             {"From", &m.GetFrom()},
                                                             {"To", &m.GetTo()},
                                                             {"Cc", &m.GetCc()},
                                                             {"Reply-To", &m.GetReplyTo()},
                                                             {"Message-ID", &m.GetMessageId()}};
    for (const auto& [name, value] : headers)
        if (!value->empty())
            out += std::string("header\t") + name + "\t" + std::string(*value) + "\n";
    Describe(m, content, "0", out);
    return out;
}

// Each corpus file must give identical text from our parse and from the Python peer, so decoded
// headers, the tree of types, the filenames and the leaf hashes all have to agree.
TEST(MessageTest, CorpusReadsAsPythonEmailReadsIt)
{
    TempDir tmp;
    for (const char* name :
         {"python-mixed.eml", "python-alternative.eml", "python-latin1.eml", "mpack.eml"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OurView(qk::test::ReadFile(CORPUS + name)), PeerView(CORPUS + name, tmp));
    }
}

TEST(MessageTest, AttachmentsMatchMunpack)
{
    TempDir tmp;
    for (const char* name : {"mpack.eml"}) { // munpack reads no RFC 2231 names
        SCOPED_TRACE(name);
        // The shell gets the folder and the message file as $0 and $1, so neither path is spliced
        // into the command text; the unpacker writes its files into that folder.
        const std::string dir = tmp.Path() + "/" + name + ".d";
        std::filesystem::create_directory(dir);
        ASSERT_EQ(LocalServer::RunToEnd(
                      {"/bin/sh", "-c", "cd \"$0\" && munpack -q -t \"$1\"", dir, CORPUS + name},
                      "", tmp.Path() + "/munpack.txt"),
                  0);
        NetkitMessage m;
        ASSERT_TRUE(m.Parse(qk::test::ReadFile(CORPUS + name), false));
        size_t compared = 0;
        for (uint32_t i = 0; i < m.GetChildCount(); ++i) {
            NetkitMessage part;
            QkMemoryStream content;
            part.SetDocumentStream(&content);
            ASSERT_TRUE(m.CopyChild(i, part));
            // Only top-level parts that have a filename and were also written by the unpacker are
            // compared; the EXPECT_GE below requires at least one.
            const std::string file = dir + "/" + FileName(part);
            if (FileName(part).empty() || !std::filesystem::exists(file))
                continue;
            EXPECT_EQ(StreamText(content), qk::test::ReadFile(file)) << file;
            ++compared;
        }
        EXPECT_GE(compared, 1u);
    }
}

TEST(MessageTest, HeaderTextsAsTheMailLibraryUsesThem)
{
    NetkitMessage m;
    ASSERT_TRUE(m.Parse(qk::test::ReadFile(CORPUS + "python-mixed.eml"), true));
    EXPECT_EQ(std::string(m.GetReceiptPriority()), "1#2");
    Date date;
    Time time;
    ASSERT_TRUE(m.GetDateTime(date, time)); // 23:30 +0100 is 22:30 UTC
    // The expected values come from converting the header's UTC instant to the local zone with
    // GLib, so the check holds in any time zone; GetTime() / 1000000 takes the hour out of Time's
    // value.
    GDateTime* utc = g_date_time_new_utc(2026, 12, 14, 22, 30, 0);
    GDateTime* local = g_date_time_to_local(utc);
    EXPECT_EQ(date.GetDay(), g_date_time_get_day_of_month(local));
    EXPECT_EQ(time.GetTime() / 1000000, uint32_t(g_date_time_get_hour(local)));
    g_date_time_unref(local);
    g_date_time_unref(utc);

    NetkitMessage latin;
    QkMemoryStream body;
    latin.SetDocumentStream(&body);
    ASSERT_TRUE(latin.Parse(qk::test::ReadFile(CORPUS + "python-latin1.eml"), false));
    EXPECT_EQ(std::string(latin.GetContentType()), "text/plain; charset=\"iso-8859-1\"")
        << "the raw header value";
    EXPECT_EQ(std::string(latin.GetSubject()), "Grüße") << "encoded words decoded to UTF-8";
    EXPECT_EQ(std::string(latin.GetReceiptPriority()), "0#3");
    EXPECT_EQ(StreamText(body), "Gr\xfc\xdf"
                                "e in Latin-1\n")
        << "the body keeps its own set";

    // Empty, non-date and out-of-range values must make GetDateTime fail and leave the Date
    // argument at its preset value.
    for (const char* bad : {"", "yesterday", "Mon, 45 Foo 2026 99:99:99"}) {
        NetkitMessage d;
        d.SetDate(String(bad));
        Date untouched(20000101);
        EXPECT_FALSE(d.GetDateTime(untouched, time)) << bad;
        EXPECT_EQ(untouched.GetDate(), 20000101u);
    }
    // A default-constructed message has no children, so copying child 0 out of it fails.
    NetkitMessage notMail;
    EXPECT_FALSE(notMail.CopyChild(0, m));
}

TEST(MessageTest, BuiltMessagesReadBackInPythonEmail)
{
    TempDir tmp;
    QkMemoryStream text;
    // A line starting with '.' and bytes outside UTF-8 in the text part check that the built
    // message carries both through unchanged to a standard reader.
    const std::string body = "Gr\xfc\xdf"
                             "e\r\n.dot line\r\n";
    text.Write(body.data(), body.size());
    // Both streams are rewound after writing, so the build reads them from their first byte.
    text.Seek(0);
    QkMemoryStream attachment;
    const std::string bin(3000, '\x01');
    attachment.Write(bin.data(), bin.size());
    attachment.Seek(0);

    NetkitMessage textPart;
    textPart.SetContentType(String("text/plain; charset=ISO-8859-1"));
    textPart.SetDocumentStream(&text);
    NetkitMessage filePart;
    filePart.SetContentType(String("application/octet-stream"));
    // The filename holds non-ASCII characters, which the peer must read back as the same name
    // (checked below on node 0.1).
    filePart.SetContentDisposition(String("filename=\"Bericht für Köln.bin\""));
    filePart.SetDocumentStream(&attachment);

    NetkitMessage mail;
    mail.SetFrom(String("Jörg <joerg@example.org>"));
    mail.SetTo(String("a@example.org,b@example.org"));
    mail.SetBcc(String("secret@example.org"));
    mail.SetSubject(String("Grüße"));
    mail.SetReceiptPriority(String("1#2"));
    mail.SetMessageKind(INETMSG_KIND_MIXED);
    ASSERT_TRUE(mail.AttachChild(textPart));
    ASSERT_TRUE(mail.AttachChild(filePart));
    // A message cannot be attached to itself; AttachChild refuses and answers false.
    EXPECT_FALSE(mail.AttachChild(mail));

    std::string bytes;
    ASSERT_TRUE(mail.Build(bytes));
    EXPECT_EQ(bytes.find("secret@example.org"), std::string::npos) << "Bcc is envelope only";
    // The envelope takes To split at the comma, then Bcc, and the sender is the bare address from
    // From's display form.
    EXPECT_EQ(mail.EnvelopeRecipients(),
              (std::vector<std::string>{"a@example.org", "b@example.org", "secret@example.org"}));
    EXPECT_EQ(mail.EnvelopeSender(), "joerg@example.org");
    qk::test::WriteFile(tmp.Path() + "/built.eml", bytes);
    const std::string peer = PeerView(tmp.Path() + "/built.eml", tmp);
    EXPECT_NE(peer.find("header\tSubject\tGrüße\n"), std::string::npos) << peer;
    EXPECT_NE(peer.find("node\t0.1\tapplication/octet-stream\tBericht für Köln.bin\t"),
              std::string::npos)
        << peer;
    // Besides the two spot checks, the peer's whole reading of the built bytes must equal our own
    // parse of them.
    EXPECT_EQ(OurView(bytes), peer);

    // Parsed again with the second argument true, the value set by SetReceiptPriority must survive
    // the build.
    NetkitMessage back;
    ASSERT_TRUE(back.Parse(bytes, true));
    EXPECT_EQ(std::string(back.GetReceiptPriority()), "1#2");
}

} // namespace
