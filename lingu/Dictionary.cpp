// Dictionary: the file format is in the header. Invariants:
//   1. The engine list (the block) holds the dictionary's words while the
//      object lives; the file is only read at construction and written by
//      SaveDictionary.
//   2. Word buffers are DIC_RECORD_MAX + 1 bytes: a record of the full length
//      still gets its terminating NUL.
//   3. SaveDictionary never truncates the file it replaces: it writes a new
//      file beside it, syncs it and renames it over the old one.
#include "lingu/Dictionary.h"

#include "lingu/HMImpl.h"
#include "lingu/HMTools.h"
#include "lingu/LanguageTable.h"
#include "lingu/LinguBaseImpl.h"
#include "platform/tools/BinaryReader.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/ReplaceFile.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace qk {

using namespace hm;

namespace {

constexpr char MAGIC[] = "WBDKG2";
constexpr uint16_t MAGIC_LENGTH = 6;
constexpr uint16_t LANGUAGE_ALIAS_NONE = 1024; // stored by old writers for "no language"

using WordBuffer = std::array<char, DIC_RECORD_MAX + 1>;

enum class Record { Ok, End, TooLong, Truncated };

// One record: u16 length, then that many bytes into `buf` (NUL-terminated).
Record readRecord(BinaryReader& in, WordBuffer& buf, size_t& length)
{
    buf[0] = '\0';
    length = 0;
    if (in.Remaining() == 0)
        return Record::End;
    uint16_t n = 0;
    if (!in.Read(n))
        return Record::Truncated;
    if (n > DIC_RECORD_MAX)
        return Record::TooLong;
    if (!in.ReadBytes(buf.data(), n))
        return Record::Truncated;
    buf[n] = '\0';
    length = n;
    return Record::Ok;
}

// Ends `text` (NUL-terminated) after at most `max` bytes, at a whole
// character: the engine's text is UTF-8, whose marker byte 0xFF stands alone.
void cutWhole(char* text, size_t max)
{
    size_t n = std::strlen(text);
    if (n <= max)
        return;
    n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text[n] = '\0';
}

bool openForReading(QkFileStream& s, const DirEntry& file)
{
    if (!s.Open(file.GetFull(), STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE) ||
        s.GetError() != ERRCODE_NONE)
        return false;
    s.SetNumberFormat(NumberFormat::BIGENDIAN);
    return true;
}

void writeHeader(QkStream& s, uint16_t language, uint8_t negative)
{
    s << MAGIC_LENGTH;
    s.Write(MAGIC, MAGIC_LENGTH);
    s << language << static_cast<uint8_t>(negative ? 1 : 0);
}

// Writes the file's new content through `body` (big-endian) and replaces
// `file` with it in one step; the old file is untouched on any failure.
template <typename Body> bool replaceFile(const DirEntry& file, Body body)
{
    QkMemoryStream s;
    s.SetNumberFormat(NumberFormat::BIGENDIAN);
    body(s);
    if (s.GetError() != ERRCODE_NONE)
        return false;
    const std::vector<uint8_t>& bytes = s.Bytes();
    return ReplaceFile(file.GetFull(),
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

Dictionary::Dictionary(const DirEntry& file, uint8_t negative, uint16_t language,
                       LinguBaseImpl* impl)
    : m_file(file), m_impl(std::make_unique<DictionaryImpl>()), m_linguImpl(impl),
      m_language(language), m_hmLanguage(GetHMLanguage(language)),
      m_flags(negative ? DIC_NEGATIVE : 0)
{
    void* block = m_impl->GetBlock();
    Put<uint32_t>(block, UL_SIZE1, 0x800);
    Put<uint32_t>(block, UL_SIZE2, 0x800);
    Put<uint32_t>(block, UL_ONE, 1);
    callUser("", 0, 0, HM_UL_INIT);
    ReadDictionary(); // marks the dictionary modified when the file gave nothing usable
}

Dictionary::~Dictionary()
{
    callUser("", 0, 0, HM_UL_TERMINATE);
}

int16_t Dictionary::callUser(const char* word, int16_t length, uint8_t language, uint32_t function)
{
    void* block = m_impl->GetBlock();
    Put<uint32_t>(block, UL_FUNCTION, function);
    m_result = m_linguImpl->GetHM().IPusr(word, length, language, block);
    if (m_result == HM_ERROR)
        m_errorDetail = static_cast<int16_t>(Get<uint32_t>(block, UL_DETAIL) & 0xFFFF);
    return m_result;
}

bool Dictionary::ReadDictionary()
{
    QkFileStream s;
    if (!openForReading(s, m_file)) {
        m_flags |= DIC_MODIFIED;
        return false;
    }
    BinaryReader in(s);
    WordBuffer buf;
    size_t len = 0;
    Record r = readRecord(in, buf, len);
    if (r == Record::TooLong || r == Record::Truncated) {
        m_flags |= DIC_MODIFIED;
        return false;
    }
    if (r == Record::Ok && std::strcmp(buf.data(), MAGIC) == 0) {
        uint16_t language = 0;
        uint8_t negative = 0;
        if (in.Read(language) && in.Read(negative)) {
            m_language = language == LANGUAGE_ALIAS_NONE ? LANGUAGE_NONE : language;
            m_flags =
                static_cast<uint8_t>((m_flags & ~DIC_NEGATIVE) | (negative & 1 ? DIC_NEGATIVE : 0));
        }
        r = readRecord(in, buf, len);
    }
    m_wordCount = 0;
    // A header-less (legacy) file's first record is its first word.
    while (r == Record::Ok) {
        if (len > 0)
            AddWord(String(std::string_view(buf.data(), std::strlen(buf.data()))), 0);
        r = readRecord(in, buf, len);
    }
    // The words came from the file: nothing to write back.
    m_flags &= static_cast<uint8_t>(~DIC_MODIFIED);
    return true;
}

bool Dictionary::SaveDictionary()
{
    if (!IsModified())
        return false;
    if (!OpenRead())
        return false;
    bool wrote = false;
    const bool ok = replaceFile(m_file, [&](QkStream& s) {
        writeHeader(s, m_language, IsNegative());
        for (;;) {
            const int16_t rc = callUser("", 0, 0, HM_UL_NEXT);
            if (rc == HM_ERROR)
                break;
            const String w = deliveredWord(false);
            s << static_cast<uint16_t>(w.size());
            s.Write(w.data(), w.size());
            if (rc != HM_USR_DONE)
                break;
        }
        wrote = true;
    });
    CloseRead();
    if (!ok || !wrote)
        return false;
    m_flags &= static_cast<uint8_t>(~DIC_MODIFIED);
    return true;
}

String Dictionary::deliveredWord(bool toPlatform)
{
    void* block = m_impl->GetBlock();
    // Room for the word and one marker per position (IPinsert's contract).
    std::array<char, 2 * DIC_RECORD_MAX + 2> buf{};
    const size_t n = std::min<size_t>(TextLength(block, UL_WORD, UL_WORD_SIZE), DIC_RECORD_MAX);
    std::memcpy(buf.data(), TextAt(block, UL_WORD), n);
    uint32_t marks[2] = {Get<uint32_t>(block, UL_MARKS), Get<uint32_t>(block, UL_MARKS + 4)};
    if (marks[0] || marks[1])
        m_linguImpl->GetHM().IPinsert(buf.data(), marks, Get<char>(block, UL_MARKER));
    // A word never grows past a record: longer ones are cut at DIC_RECORD_MAX.
    cutWhole(buf.data(), DIC_RECORD_MAX);
    if (!toPlatform)
        return String(buf.data());
    return String(Convert(buf.data(), HM_TO_PLATFORM, m_linguImpl->GetHM()));
}

bool Dictionary::AddWord(const String& word, uint8_t convert)
{
    void* block = m_impl->GetBlock();
    Put<uint32_t>(block, UL_NEGATIVE, IsNegative() ? 1 : 0);
    std::array<char, HMImpl::CONVERT_BUFFER_SIZE> text{};
    const char* src =
        convert ? Convert(word.c_str(), HM_TO_ENGINE, m_linguImpl->GetHM()) : word.c_str();
    std::strncpy(text.data(), src, text.size() - 1);
    cutWhole(text.data(), DIC_RECORD_MAX);
    m_linguImpl->GetHM().IPstrip(
        text.data(),
        static_cast<uint32_t*>(static_cast<void*>(static_cast<char*>(block) + UL_MARKS)),
        Get<char>(block, UL_MARKER));
    const auto len = static_cast<int16_t>(std::strlen(text.data()));
    if (callUser(text.data(), len, static_cast<uint8_t>(m_hmLanguage), HM_UL_ADD) == HM_ERROR)
        return false;
    m_flags |= DIC_MODIFIED;
    ++m_wordCount;
    return true;
}

bool Dictionary::DelWord(const String& word)
{
    void* block = m_impl->GetBlock();
    std::array<char, HMImpl::CONVERT_BUFFER_SIZE> text{};
    std::strncpy(text.data(), Convert(word.c_str(), HM_TO_ENGINE, m_linguImpl->GetHM()),
                 text.size() - 1);
    cutWhole(text.data(), DIC_RECORD_MAX);
    m_linguImpl->GetHM().IPstrip(
        text.data(),
        static_cast<uint32_t*>(static_cast<void*>(static_cast<char*>(block) + UL_MARKS)),
        Get<char>(block, UL_MARKER));
    const auto len = static_cast<int16_t>(std::strlen(text.data()));
    if (callUser(text.data(), len, static_cast<uint8_t>(m_hmLanguage), HM_UL_DELETE) == HM_ERROR)
        return false;
    m_flags |= DIC_MODIFIED;
    if (m_wordCount > 0)
        --m_wordCount;
    return true;
}

bool Dictionary::OpenRead()
{
    void* block = m_impl->GetBlock();
    Put<uint32_t>(block, UL_READ_A, 117);
    Put<uint32_t>(block, UL_READ_B, 102);
    Put<uint16_t>(block, UL_READ_KEY2, static_cast<uint16_t>(Get<uint32_t>(block, UL_READ_KEY)));
    if (callUser("", 0, 0, HM_UL_OPEN_READ) != HM_USR_DONE)
        return false;
    Put<uint32_t>(block, UL_FUNCTION, HM_UL_NEXT);
    return true;
}

String Dictionary::GetNextWord()
{
    if (callUser("", 0, 0, HM_UL_NEXT) != HM_USR_DONE)
        return String();
    return deliveredWord(true);
}

bool Dictionary::CloseRead()
{
    return callUser("", 0, 0, HM_UL_CLOSE_READ) == HM_USR_DONE;
}

bool Dictionary::CheckFile(const DirEntry& file, uint16_t& language, uint8_t& negative)
{
    if (file.GetExtension().Lower() != "dic")
        return false;
    QkFileStream s;
    if (!openForReading(s, file))
        return false;
    BinaryReader in(s);
    WordBuffer buf;
    size_t len = 0;
    if (readRecord(in, buf, len) != Record::Ok || std::strcmp(buf.data(), MAGIC) != 0)
        return false;
    uint16_t lang = 0;
    uint8_t neg = 0;
    if (!in.Read(lang) || !in.Read(neg))
        return false;
    language = lang == LANGUAGE_ALIAS_NONE ? LANGUAGE_NONE : lang;
    negative = neg & 1;
    return true;
}

bool Dictionary::WriteHeaderFile(const DirEntry& file, uint16_t language, uint8_t negative)
{
    return replaceFile(file, [&](QkStream& s) { writeHeader(s, language, negative); });
}

} // namespace qk
