// HmEntryPoints: the C entry points of libhm364.so, looked up by name by the
// wrapper (names and argument types in HmAbi.h). Each is a thin switch over
// the block's function code that forwards to EngineLanguage or UserList; no
// exception leaves the library (an allocation failure answers HM_ERROR).
//
// The reference-engine (thesaurus) calls forward to ReferenceEngine; REidxlst
// and REstrtab exist to be resolved, never called.
#include "platform/hm364/EngineLanguage.h"
#include "platform/hm364/EngineText.h"
#include "platform/hm364/HmAbi.h"
#include "platform/hm364/ReferenceEngine.h"
#include "platform/hm364/UserList.h"

#include "platform/tools/Export.h"

#include <cstring>
#include <new>
#include <string>

using namespace qk::hm;

namespace {

int16_t ulFail(void* block, uint16_t detail)
{
    Put<uint32_t>(block, UL_DETAIL, detail);
    return HM_ERROR;
}

int16_t userList(const char* word, int16_t length, uint8_t language, void* block)
{
    const uint32_t fn = Get<uint32_t>(block, UL_FUNCTION);
    auto* list = Get<UserList*>(block, UL_ENGINE);
    if (fn == HM_UL_INIT) {
        if (!list)
            Put<UserList*>(block, UL_ENGINE, new UserList);
        Put<char>(block, UL_MARKER, HM_USER_MARKER);
        return HM_USR_DONE;
    }
    if (!list)
        return ulFail(block, HM_ERR_NOT_INIT);
    switch (fn) {
    case HM_UL_TERMINATE:
        delete list;
        Put<UserList*>(block, UL_ENGINE, nullptr);
        return HM_USR_DONE;
    case HM_UL_ADD:
    case HM_UL_DELETE: {
        if (!word || length <= 0)
            return ulFail(block, HM_ERR_BAD_CALL);
        const std::string w =
            UserWordToEngine(std::string_view(word, strnlen(word, static_cast<size_t>(length))));
        if (fn == HM_UL_DELETE)
            return list->Remove(w, language) ? HM_USR_DONE : ulFail(block, HM_ERR_BAD_CALL);
        uint32_t marks[2] = {Get<uint32_t>(block, UL_MARKS), Get<uint32_t>(block, UL_MARKS + 4)};
        const bool negative = Get<uint32_t>(block, UL_NEGATIVE) != 0;
        return list->Add(w, language, marks, negative) ? HM_USR_DONE
                                                       : ulFail(block, HM_ERR_BAD_CALL);
    }
    case HM_UL_OPEN_READ: list->Rewind(); return HM_USR_DONE;
    case HM_UL_NEXT: {
        std::string w;
        uint32_t marks[2] = {0, 0};
        if (!list->Next(w, marks))
            return ulFail(block, 0);
        PutText(block, UL_WORD, UL_WORD_SIZE, w.data(), w.size());
        Put(block, UL_MARKS, marks[0]);
        Put(block, UL_MARKS + 4, marks[1]);
        return HM_USR_DONE;
    }
    case HM_UL_CLOSE_READ: return HM_USR_DONE;
    default: return ulFail(block, HM_ERR_BAD_CALL);
    }
}

int16_t spell(const char* word, void* block)
{
    const uint32_t fn = Get<uint32_t>(block, CB_FUNCTION);
    if (fn == HM_FN_VERIFY) { // the call of every word checked
        if (EngineLanguage* lang = EngineLanguage::FromBlock(block))
            return lang->Verify(block, word ? word : "");
    }
    if (fn == HM_FN_INIT)
        return EngineLanguage::Initialise(block);
    if (fn == HM_FN_TERMINATE)
        return EngineLanguage::Terminate(block);
    EngineLanguage* lang = EngineLanguage::FromBlock(block);
    if (!lang) {
        Put<uint32_t>(block, CB_DETAIL, HM_ERR_NOT_INIT);
        return HM_ERROR;
    }
    switch (fn) {
    case HM_FN_VERIFY: return lang->Verify(block, word ? word : "");
    case HM_FN_SUGGEST: return lang->Suggest(block);
    case HM_FN_HYPHENATE: return lang->Hyphenate(block, word ? word : "");
    default: Put<uint32_t>(block, CB_DETAIL, HM_ERR_BAD_CALL); return HM_ERROR;
    }
}

// Runs `body`; an allocation failure becomes HM_ERROR with `detailOffset` set.
template <typename Body> int32_t guarded(void* block, size_t detailOffset, Body body)
{
    if (!block)
        return HM_ERROR;
    try {
        return body();
    } catch (const std::bad_alloc&) {
        Put<uint32_t>(block, detailOffset, HM_ERR_NO_MEMORY);
    } catch (...) {
        Put<uint32_t>(block, detailOffset, HM_ERR_BAD_CALL);
    }
    return HM_ERROR;
}

} // namespace

QK_EXTERN_C int32_t ICspl(const char* word, void* block)
{
    return guarded(block, CB_DETAIL, [&] { return spell(word, block); });
}

QK_EXTERN_C int32_t IPusr(const char* word, int16_t length, uint8_t language, void* block)
{
    return guarded(block, UL_DETAIL, [&] { return userList(word, length, language, block); });
}

// Removes every `marker` from `word` and records, for each stripped character
// position k (characters, at most 64), whether a marker stood before it.
QK_EXTERN_C void IPstrip(char* word, uint32_t* markerBits, char marker)
{
    if (!word || !markerBits)
        return;
    markerBits[0] = markerBits[1] = 0;
    if (marker == '\0')
        return;
    size_t out = 0;
    unsigned chars = 0;
    for (size_t in = 0; word[in] != '\0'; ++in) {
        const auto c = static_cast<unsigned char>(word[in]);
        if (word[in] == marker) {
            SetMaskBit(markerBits, chars);
            continue;
        }
        if ((c & 0xC0) != 0x80 || c == ENGINE_MARKER_BYTE)
            ++chars; // the first byte of a character
        word[out++] = word[in];
    }
    word[out] = '\0';
}

// Puts one `marker` back before each character whose mask bit is set. The
// buffer must hold strlen(word) + 65 bytes (at most one marker per position).
QK_EXTERN_C void IPinsert(char* word, const uint32_t* markerBits, char marker)
{
    if (!word || !markerBits || marker == '\0')
        return;
    const std::string w(word);
    std::string out;
    unsigned k = 0;
    for (size_t i = 0; i <= w.size(); ++i) {
        const auto c = i < w.size() ? static_cast<unsigned char>(w[i]) : 0;
        const bool starts = i == w.size() || (c & 0xC0) != 0x80 || c == ENGINE_MARKER_BYTE;
        if (starts && MaskBit(markerBits, k++))
            out += marker;
        if (i < w.size())
            out += w[i];
    }
    std::memcpy(word, out.c_str(), out.size() + 1);
}

// Converts `length` bytes of `source` (1: platform UTF-8 to the engine's
// UTF-8 in NFC; 0: back) into `destination`, which may be `source` itself,
// NUL-terminated and cut at a whole character to fit `destinationSize`
// (0: length + 1).
QK_EXTERN_C void SLfchcnv(const char* source, uint16_t length, char* destination,
                          uint16_t direction, uint16_t destinationSize)
{
    if (!source || !destination)
        return;
    const size_t cap = destinationSize ? destinationSize : static_cast<size_t>(length) + 1;
    const std::string_view in(source, length);
    // Most words read the same in both sets: copied as they are.
    std::string converted;
    std::string_view out = in;
    if (direction == HM_TO_ENGINE ? !IsEngineForm(in) : !IsPlainUtf8(in)) {
        converted = direction == HM_TO_ENGINE ? Utf8ToEngine(in) : EngineToUtf8(in);
        out = converted;
    }
    if (out.size() >= cap) {
        size_t n = cap - 1;
        while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80 &&
               static_cast<unsigned char>(out[n]) != ENGINE_MARKER_BYTE)
            --n; // do not split a UTF-8 sequence
        out = out.substr(0, n);
    }
    std::memmove(destination, out.data(), out.size());
    destination[out.size()] = '\0';
}

// --- Reference engine --------------------------------------------------

namespace {

// Runs a reference call; an exception (allocation) answers HM_ERROR.
template <typename Body> int32_t guardedRE(Body body)
{
    try {
        return body();
    } catch (...) {
        return HM_ERROR;
    }
}

} // namespace

QK_EXTERN_C int32_t REmemory(void** handleField, void* owner, uint16_t recordClass,
                             uint16_t operation, int32_t)
{
    return guardedRE(
        [&] { return ReferenceEngine::Memory(handleField, owner, recordClass, operation); });
}
QK_EXTERN_C int32_t REapp(void* session, uint16_t kind, uint16_t operation)
{
    return guardedRE([&] { return ReferenceEngine::App(session, kind, operation); });
}
QK_EXTERN_C int32_t REdb(void* database, uint16_t kind, uint16_t operation)
{
    return guardedRE([&] { return ReferenceEngine::Database(database, kind, operation); });
}
QK_EXTERN_C int32_t REentlst(void* list, uint16_t kind, uint16_t operation)
{
    return guardedRE([&] { return ReferenceEngine::EntryList(list, kind, operation); });
}
QK_EXTERN_C int32_t REentry(void* reader, uint16_t kind, uint16_t operation)
{
    return guardedRE([&] { return ReferenceEngine::Entry(reader, kind, operation); });
}
QK_EXTERN_C int32_t REetpar1(void* parser, uint16_t kind, uint16_t operation)
{
    return guardedRE([&] { return ReferenceEngine::ParseEntry(parser, kind, operation); });
}
QK_EXTERN_C int32_t REetpar2(void* parser, uint16_t kind, uint16_t operation)
{
    return guardedRE([&] { return ReferenceEngine::ParseMeanings(parser, kind, operation); });
}
QK_EXTERN_C int32_t REidxlst()
{
    return HM_ERROR;
}
QK_EXTERN_C int32_t REstrtab()
{
    return HM_ERROR;
}
