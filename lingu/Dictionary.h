// Dictionary: an open user dictionary: its file and the engine user list that
// mirrors it while it is open.
//
// User dictionary file (".dic"), numbers big-endian:
//
//   OFFSET SIZE DESCRIPTION
//   0      2    magic length, 6
//   2      6    magic "WBDKG2" (no NUL)
//   8      2    language id; 1024 is read as 255 (no language)
//   10     1    negative: bit 0 set for an exclusion dictionary (written 0 or 1)
//   11     ...  records to the end: u16 length (at most 64 bytes), then the word
//               in the engine character set (UTF-8, cut at a whole character;
//               a record that is no UTF-8 is ISO-8859-15, the set of earlier
//               files), '=' hyphen marks in place
//
// Example, a positive German dictionary holding "Haus" and "Gar=ten":
//   00 06 57 42 44 4b 47 32 04 07 00 00 04 48 61 75 73 00 07 47 61 72 3d 74 65 6e
//
// Legacy files (".dcn" negative, ".dcp" positive) are records alone, without
// the header; they are read the same way. Files are written whole to a new
// file that replaces the old one only once it is on disk.
#pragma once

#include "lingu/DictionaryImpl.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class LinguBaseImpl;

inline constexpr uint8_t DIC_NEGATIVE = 0x80;
inline constexpr uint8_t DIC_MODIFIED = 0x40;
inline constexpr uint16_t DIC_RECORD_MAX = 64;

class QK_EXPORT Dictionary {
public:
    Dictionary(const DirEntry& file, uint8_t negative, uint16_t language, LinguBaseImpl* impl);
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary();

    // Reads the file into the engine list; false (and marked modified) when
    // it cannot be opened or its first record is over-long or cut short.
    bool ReadDictionary();
    // Writes the engine list when modified; false when not modified or when
    // it could not be written (the old file then stays as it was).
    bool SaveDictionary();
    // `convert`: the word is a platform text (else engine bytes, as in files).
    bool AddWord(const String& word, uint8_t convert);
    bool DelWord(const String& word);
    bool OpenRead();
    String GetNextWord();
    bool CloseRead();

    [[nodiscard]] const DirEntry& GetFile() const { return m_file; }
    [[nodiscard]] uint16_t GetLanguage() const { return m_language; }
    void SetLanguage(uint16_t language) { m_language = language; }
    [[nodiscard]] uint16_t GetWordCount() const { return m_wordCount; }
    [[nodiscard]] bool IsNegative() const { return m_flags & DIC_NEGATIVE; }
    [[nodiscard]] bool IsModified() const { return m_flags & DIC_MODIFIED; }
    void SetModified() { m_flags |= DIC_MODIFIED; }
    [[nodiscard]] int16_t GetLastResult() const { return m_result; }
    [[nodiscard]] int16_t GetErrorDetail() const { return m_errorDetail; }
    [[nodiscard]] void* GetHMBuffer() { return m_impl->GetBlock(); }

    // The header check of a listed file: extension "dic", readable, first
    // record the magic; gives its language (1024 -> 255) and negative flag.
    static bool CheckFile(const DirEntry& file, uint16_t& language, uint8_t& negative);
    // Writes a file holding the header alone (atomically); false on failure.
    static bool WriteHeaderFile(const DirEntry& file, uint16_t language, uint8_t negative);

private:
    int16_t callUser(const char* word, int16_t length, uint8_t language, uint32_t function);
    // The word at the block's word field with its marks put back, converted
    // to the platform set when `toPlatform`.
    String deliveredWord(bool toPlatform);

    DirEntry m_file;
    String m_text; // not used
    std::unique_ptr<DictionaryImpl> m_impl;
    LinguBaseImpl* m_linguImpl;
    uint16_t m_language;
    uint16_t m_hmLanguage;
    uint16_t m_wordCount = 0;
    int16_t m_result = 0;
    int16_t m_errorDetail = 0;
    uint8_t m_flags = 0;
};

} // namespace qk
