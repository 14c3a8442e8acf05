// NetkitMessage: mail messages over GMime 3.
//
// Received bytes are parsed by GMime; the header texts are taken out decoded
// (UTF-8), the content headers raw, and the parsed body is kept so that
// children can be copied out on demand. A message to send is built from the
// texts, its document stream and its attached children when it is written.
// Decoded content is the part's bytes; only text sent as lines gets local
// line ends (LF), as python3 email and munpack give it.
//
// Invariants:
//  1. m_object is null or holds one reference to the parsed body.
//  2. Bcc is never written into built bytes; it is only an envelope list.
//  3. A document stream is written from its position at the call and put
//     back there afterwards, so its reader starts with the content.
#include "platform/netkit/NetkitMessage.h"

#include "platform/netkit/NetkitGlobal.h"
#include "platform/tools/Assert.h"
#include "platform/tools/MailText.h"
#include "platform/tools/MimeCharset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qk::netkit {

namespace {

// Bytes reserved at most for a part's decoded content before it is written.
constexpr gint64 MAX_ROOM = 64 * 1024 * 1024;

struct GObjectDeleter {
    void operator()(void* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

String HeaderText(GMimeObject* object, const char* name)
{
    const char* value = g_mime_object_get_header(object, name);
    return value ? String(value) : String();
}

// The fields of that name unfolded, the first only or all joined by ',';
// raw 8-bit text read as the mail library reads it (UTF-8 when valid, else
// windows-1252), before GMime decodes encoded words. A field given twice
// counts the first time, as python3 email reads it; only receivers add up.
String FieldText(GMimeObject* object, const char* name, bool all)
{
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    const int count = headers ? g_mime_header_list_get_count(headers) : 0;
    std::string out;
    for (int i = 0; i < count; ++i) {
        GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
        if (!header || g_ascii_strcasecmp(g_mime_header_get_name(header), name) != 0)
            continue;
        const char* raw = g_mime_header_get_raw_value(header);
        if (!raw)
            raw = g_mime_header_get_value(header);
        std::string value;
        for (const char* p = raw ? raw : ""; *p; ++p) {
            if (*p != '\r' && *p != '\n')
                value += *p;
        }
        if (!out.empty())
            out += ',';
        out += Trim(value, WHITESPACE);
        if (!all)
            break;
    }
    return MimeCharset::Decode8Bit(out);
}

// An unstructured field decoded to UTF-8.
String DecodedText(GMimeObject* object, const char* name)
{
    const String raw = FieldText(object, name, false);
    if (raw.empty())
        return raw;
    char* text = g_mime_utils_header_decode_text(nullptr, raw.c_str());
    String out = text ? String(text) : raw;
    g_free(text);
    return out;
}

// The mailboxes of a list (groups give their members) appended to `out`,
// each as "Name <address>" with the name decoded and quoted as the mail
// library writes it, so every one reads back as itself; joined by ','.
void AppendMailboxes(InternetAddressList* list, std::string& out)
{
    const int n = list ? internet_address_list_length(list) : 0;
    for (int i = 0; i < n; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
            AppendMailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), out);
            continue;
        }
        if (!INTERNET_ADDRESS_IS_MAILBOX(a))
            continue;
        const char* name = internet_address_get_name(a);
        const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
        const String one = MailText::FormatMailbox(name ? name : "", addr ? addr : "");
        if (one.empty())
            continue;
        if (!out.empty())
            out += ',';
        out += one;
    }
}

String AddressText(InternetAddressList* list)
{
    std::string out;
    AppendMailboxes(list, out);
    return String(out);
}

// The date with a zone name or military letter replaced by its numeric
// offset as RFC 5322 reads it (GMime takes the letters with RFC 822's wrong
// signs, and names only in capitals); a trailing comment goes.
std::string NumericZoneDate(std::string date)
{
    for (;;) {
        while (!date.empty() && (date.back() == ' ' || date.back() == '\t'))
            date.pop_back();
        if (date.empty() || date.back() != ')' || date.rfind('(') == std::string::npos)
            break;
        date.erase(date.rfind('('));
    }
    const size_t blank = date.find_last_of(" \t");
    const std::string zone = blank == std::string::npos ? std::string() : date.substr(blank + 1);
    if (zone.empty() || !std::all_of(zone.begin(), zone.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }))
        return date;
    const long offset = MailText::ZoneOffset(zone);
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char numeric[32];
    std::snprintf(numeric, sizeof numeric, "%c%02ld%02ld", offset < 0 ? '-' : '+',
                  (minutes / 60) % 100, minutes % 60);
    return date.substr(0, blank + 1) + numeric;
}

void CollectMailboxes(InternetAddressList* list, std::vector<std::string>& out)
{
    const int n = list ? internet_address_list_length(list) : 0;
    for (int i = 0; i < n; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
            if (addr && *addr)
                out.emplace_back(addr);
        } else if (INTERNET_ADDRESS_IS_GROUP(a)) {
            CollectMailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), out);
        }
    }
}

GPtr<InternetAddressList> ParseAddresses(const String& text)
{
    if (text.empty())
        return nullptr;
    return GPtr<InternetAddressList>(internet_address_list_parse(nullptr, text.c_str()));
}

std::string StreamBytes(GMimeStream* stream)
{
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

GMimeFormatOptions* CrlfOptions()
{
    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    return options;
}

// The message's "r#p" text from its receipt and priority headers.
String ReceiptPriority(GMimeObject* object)
{
    const bool receipt = g_mime_object_get_header(object, "Disposition-Notification-To") ||
                         g_mime_object_get_header(object, "Return-Receipt-To");
    char priority = '3';
    if (const char* x = g_mime_object_get_header(object, "X-Priority")) {
        while (*x == ' ' || *x == '\t')
            ++x;
        if (*x >= '1' && *x <= '5')
            priority = *x;
    } else if (const char* imp = g_mime_object_get_header(object, "Importance")) {
        if (g_ascii_strncasecmp(imp, "high", 4) == 0)
            priority = '1';
        else if (g_ascii_strncasecmp(imp, "low", 3) == 0)
            priority = '5';
    }
    return String(std::string(receipt ? "1" : "0") + "#" + priority);
}

// A text part sent as lines (7bit, 8bit, quoted-printable) has its line ends
// in wire form; its content gets local ones, as other mail readers give it.
// Base64 text is content already and is left as it was encoded.
bool IsLocalText(GMimePart* part)
{
    GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(part));
    return type && g_mime_content_type_is_type(type, "text", "*") &&
           g_mime_part_get_content_encoding(part) != GMIME_CONTENT_ENCODING_BASE64;
}

// "\r\n" becomes "\n" in place; a lone '\r' stays. One pass over the
// bytes (GMime's line filter goes byte by byte through a stream).
void ToLocalLineEnds(GByteArray* bytes)
{
    if (!bytes || bytes->len == 0)
        return;
    char* const data = reinterpret_cast<char*>(bytes->data);
    const size_t size = bytes->len;
    char* cr = static_cast<char*>(std::memchr(data, '\r', size));
    if (!cr)
        return;
    size_t to = static_cast<size_t>(cr - data);
    for (size_t from = to; from < size;) {
        const char* next =
            static_cast<const char*>(std::memchr(data + from + 1, '\r', size - from - 1));
        // The run from this '\r' up to the next one (or the end).
        const size_t end = next ? static_cast<size_t>(next - data) : size;
        const size_t skip = from + 1 < size && data[from + 1] == '\n' ? 1 : 0;
        std::memmove(data + to, data + from + skip, end - from - skip);
        to += end - from - skip;
        from = end;
    }
    g_byte_array_set_size(bytes, static_cast<guint>(to));
}

} // namespace

NetkitMessage::NetkitMessage()
{
    NetkitGlobal::ObjectCreated();
}

NetkitMessage::~NetkitMessage()
{
    Clear();
    NetkitGlobal::ObjectDestroyed();
}

void NetkitMessage::Clear()
{
    if (m_object)
        g_object_unref(m_object);
    m_object = nullptr;
    for (String* s : {&m_bcc, &m_cc, &m_date, &m_from, &m_messageId, &m_subject, &m_to, &m_replyTo,
                      &m_receiptPriority, &m_contentType, &m_contentDisposition, &m_fileParam})
        s->clear();
    m_children.clear();
    m_kind = 0;
}

bool NetkitMessage::Parse(const std::string& bytes, bool headerOnly)
{
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        return false;
    LoadMessage(message.get(), headerOnly);
    return true;
}

void NetkitMessage::LoadMessage(GMimeMessage* message, bool headerOnly)
{
    QkStream* stream = m_stream;
    Clear();
    m_stream = stream;
    auto* object = GMIME_OBJECT(message);
    auto addresses = [object](const char* name, bool all) {
        return AddressText(ParseAddresses(FieldText(object, name, all)).get());
    };
    m_from = addresses("From", false);
    m_to = addresses("To", true);
    m_cc = addresses("Cc", true);
    m_bcc = addresses("Bcc", true);
    m_replyTo = addresses("Reply-To", false);
    if (m_replyTo.empty())
        m_replyTo = addresses("Sender", false);
    m_subject = DecodedText(object, "Subject");
    m_date = HeaderText(object, "Date");
    m_messageId = HeaderText(object, "Message-ID");
    m_receiptPriority = ReceiptPriority(object);
    GMimeObject* body = g_mime_message_get_mime_part(message);
    if (!body) {
        return;
    }
    LoadPart(body);
    QK_ASSERT(!m_object, "NetkitMessage::LoadMessage", "m_object holds one reference (1)");
    m_object = GMIME_OBJECT(g_object_ref(body));
    if (!headerOnly)
        LoadContent(body);
}

void NetkitMessage::LoadPart(GMimeObject* part)
{
    m_contentType = HeaderText(part, "Content-Type");
    m_contentDisposition = HeaderText(part, "Content-Disposition");
    m_fileParam.clear();
    if (GMIME_IS_PART(part)) {
        if (const char* name = g_mime_part_get_filename(GMIME_PART(part)))
            m_fileParam = String(std::string("filename=\"") + name + "\"");
    }
}

void NetkitMessage::LoadContent(GMimeObject* object)
{
    if (!m_stream)
        return;
    GMimeDataWrapper* content =
        GMIME_IS_PART(object) ? g_mime_part_get_content(GMIME_PART(object)) : nullptr;
    // Room for the content at once: decoded, it is at most about as long as
    // it is on the wire.
    const gint64 wire =
        content ? g_mime_stream_length(g_mime_data_wrapper_get_stream(content)) : gint64{-1};
    GPtr<GMimeStream> out(g_mime_stream_mem_new_with_byte_array(
        g_byte_array_sized_new(static_cast<guint>(std::clamp<gint64>(wire, 0, MAX_ROOM)))));
    if (GMIME_IS_PART(object)) {
        if (content) {
            g_mime_data_wrapper_write_to_stream(content, out.get());
            if (IsLocalText(GMIME_PART(object)))
                ToLocalLineEnds(g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get())));
        }
    } else if (GMIME_IS_MESSAGE_PART(object)) {
        if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object)))
            g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, out.get());
    } else {
        g_mime_object_write_content_to_stream(object, nullptr, out.get());
    }
    const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    const uint64_t start = m_stream->Tell();
    m_stream->Write(bytes->data, bytes->len);
    m_stream->Seek(start); // invariant 3
    QK_ASSERT(m_stream->GetError() || m_stream->Tell() == start, "NetkitMessage::LoadContent",
              "the document stream is put back where it was (3)");
}

uint32_t NetkitMessage::GetChildCount() const
{
    if (!m_object)
        return static_cast<uint32_t>(m_children.size());
    if (GMIME_IS_MULTIPART(m_object))
        return static_cast<uint32_t>(g_mime_multipart_get_count(GMIME_MULTIPART(m_object)));
    if (GMIME_IS_MESSAGE_PART(m_object))
        return g_mime_message_part_get_message(GMIME_MESSAGE_PART(m_object)) ? 1 : 0;
    return 0;
}

GMimeObject* NetkitMessage::ChildObject(uint32_t n) const
{
    if (n >= GetChildCount() || !m_object)
        return nullptr;
    if (GMIME_IS_MULTIPART(m_object))
        return g_mime_multipart_get_part(GMIME_MULTIPART(m_object), static_cast<int>(n));
    return GMIME_OBJECT(g_mime_message_part_get_message(GMIME_MESSAGE_PART(m_object)));
}

bool NetkitMessage::CopyChild(uint32_t n, INetCoreMIMEMessage& target) const
{
    auto* out = dynamic_cast<NetkitMessage*>(&target);
    GMimeObject* child = ChildObject(n);
    if (!out || !child || out == this)
        return false;
    if (GMIME_IS_MESSAGE(child)) {
        out->LoadMessage(GMIME_MESSAGE(child), false);
        return true;
    }
    QkStream* stream = out->m_stream;
    out->Clear();
    out->m_stream = stream;
    out->LoadPart(child);
    QK_ASSERT(!out->m_object, "NetkitMessage::CopyChild", "m_object holds one reference (1)");
    out->m_object = GMIME_OBJECT(g_object_ref(child));
    out->LoadContent(child);
    return true;
}

bool NetkitMessage::AttachChild(INetCoreMIMEMessage& child)
{
    if (&child == this || !dynamic_cast<NetkitMessage*>(&child))
        return false;
    m_children.push_back(&child);
    return true;
}

bool NetkitMessage::GetDateTime(Date& date, Time& time) const
{
    if (m_date.empty())
        return false;
    GDateTime* parsed = g_mime_utils_header_decode_date(NumericZoneDate(m_date).c_str());
    if (!parsed)
        return false;
    GDateTime* local = g_date_time_to_local(parsed);
    g_date_time_unref(parsed);
    if (!local)
        return false;
    date = Date(static_cast<uint16_t>(g_date_time_get_day_of_month(local)),
                static_cast<uint16_t>(g_date_time_get_month(local)),
                static_cast<uint16_t>(g_date_time_get_year(local)));
    time = Time(static_cast<uint32_t>(g_date_time_get_hour(local)),
                static_cast<uint32_t>(g_date_time_get_minute(local)),
                static_cast<uint32_t>(g_date_time_get_second(local)));
    g_date_time_unref(local);
    return true;
}

std::string NetkitMessage::EnvelopeSender() const
{
    std::vector<std::string> from;
    CollectMailboxes(ParseAddresses(m_from).get(), from);
    return from.empty() ? std::string() : from.front();
}

std::vector<std::string> NetkitMessage::EnvelopeRecipients() const
{
    std::vector<std::string> out;
    for (const String* list : {&m_to, &m_cc, &m_bcc})
        CollectMailboxes(ParseAddresses(*list).get(), out);
    return out;
}

GMimeObject* NetkitMessage::BuildLeaf() const
{
    const std::string type = m_contentType.empty() ? "text/plain; charset=utf-8" : m_contentType;
    GPtr<GMimeContentType> contentType(g_mime_content_type_parse(nullptr, type.c_str()));
    GMimePart* part = g_mime_part_new();
    if (contentType)
        g_mime_object_set_content_type(GMIME_OBJECT(part), contentType.get());
    std::string bytes;
    if (m_stream) {
        const uint64_t start = m_stream->Tell();
        char buffer[16384];
        for (;;) {
            const size_t got = m_stream->Read(buffer, sizeof buffer);
            bytes.append(buffer, got);
            if (got < sizeof buffer)
                break;
        }
        m_stream->Seek(start);
        QK_ASSERT(m_stream->GetError() || m_stream->Tell() == start, "NetkitMessage::BuildLeaf",
                  "the document stream is put back where it was (3)");
    }
    GPtr<GMimeStream> content(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    GPtr<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(content.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.get());
    if (!m_contentDisposition.empty()) {
        // "filename=..." alone (no disposition word) is an attachment's name.
        const std::string& d = m_contentDisposition;
        const size_t eq = d.find('=');
        const size_t semi = d.find(';');
        if (eq != std::string::npos && (semi == std::string::npos || eq < semi))
            g_mime_object_set_header(GMIME_OBJECT(part), "Content-Disposition",
                                     ("attachment; " + d).c_str(), nullptr);
        else
            g_mime_object_set_header(GMIME_OBJECT(part), "Content-Disposition", d.c_str(), nullptr);
    }
    g_mime_part_set_content_encoding(
        part, g_mime_part_get_best_content_encoding(part, GMIME_ENCODING_CONSTRAINT_7BIT));
    return GMIME_OBJECT(part);
}

GMimeObject* NetkitMessage::BuildBody() const
{
    if (m_children.empty() && m_object && !m_stream)
        return GMIME_OBJECT(g_object_ref(m_object)); // a received body sent on as it is
    if (m_children.empty() && m_kind == 0)
        return BuildLeaf();
    auto* multipart = g_mime_multipart_new_with_subtype(
        m_kind == INETMSG_KIND_ALTERNATIVE ? "alternative" : "mixed");
    for (INetCoreMIMEMessage* child : m_children) {
        GMimeObject* part = static_cast<NetkitMessage*>(child)->BuildBody();
        g_mime_multipart_add(multipart, part);
        g_object_unref(part);
    }
    return GMIME_OBJECT(multipart);
}

bool NetkitMessage::Build(std::string& bytes) const
{
    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    auto* object = GMIME_OBJECT(message.get());
    const auto addTo = [](InternetAddressList* list, const String& text) {
        if (auto parsed = ParseAddresses(text))
            internet_address_list_append(list, parsed.get());
    };
    addTo(g_mime_message_get_from(message.get()), m_from);
    addTo(g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_TO), m_to);
    addTo(g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_CC), m_cc);
    addTo(g_mime_message_get_reply_to(message.get()), m_replyTo);
    g_mime_message_set_subject(message.get(), m_subject.c_str(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    if (!m_date.empty())
        g_mime_object_set_header(object, "Date", m_date.c_str(), nullptr);
    if (!m_messageId.empty()) {
        g_mime_object_set_header(object, "Message-ID", m_messageId.c_str(), nullptr);
    } else {
        char* id = g_mime_utils_generate_message_id(g_get_host_name());
        g_mime_message_set_message_id(message.get(), id);
        g_free(id);
    }
    // "r#p" (see the interface): receipt and priority headers.
    if (m_receiptPriority.size() >= 3 && m_receiptPriority[1] == '#') {
        if (m_receiptPriority[0] == '1' && !m_from.empty())
            g_mime_object_set_header(object, "Disposition-Notification-To", m_from.c_str(),
                                     nullptr);
        const char p = m_receiptPriority[2];
        if (p >= '1' && p <= '5' && p != '3')
            g_mime_object_set_header(object, "X-Priority", std::string(1, p).c_str(), nullptr);
    }
    GMimeObject* body = BuildBody();
    g_mime_message_set_mime_part(message.get(), body);
    g_object_unref(body);

    QK_ASSERT(!internet_address_list_length(
                  g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_BCC)) &&
                  !g_mime_object_get_header(object, "Bcc"),
              "NetkitMessage::Build", "Bcc is never written into built bytes (2)");
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    GMimeFormatOptions* options = CrlfOptions();
    const ssize_t written = g_mime_object_write_to_stream(object, options, out.get());
    g_mime_format_options_free(options);
    if (written < 0)
        return false;
    bytes = StreamBytes(out.get());
    return true;
}

} // namespace qk::netkit
